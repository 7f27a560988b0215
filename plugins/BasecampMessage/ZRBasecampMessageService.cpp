/*
 * Turns the current time and a setup's templates into a message on a project. The texts and the
 * API key are worked out first, then the project's blank message is fetched, filled and posted
 * back. A post therefore takes two requests, and the second is made only when the first gave a
 * document that could be filled.
 */
#include "ZRBasecampMessageService.h"

#include "ZRBasecampAccountFields.h"
#include "ZRBasecampTemplate.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"

namespace {
const QString TitlePath = QStringLiteral("post/title");
const QString BodyPath = QStringLiteral("post/body");
// Given to both filled elements in place of the attributes they came with: one that arrived marked
// nil="true" would still be declared empty beside its new text.
const ZRXMLElement::Attributes NotNil{{QStringLiteral("nil"), QStringLiteral("false")}};
} // namespace

ZRBasecampMessageService::ZRBasecampMessageService(ZRPostingHost& host, const QString& logPrefix)
    : _host(host), _account(host, logPrefix)
{
}

QByteArray ZRBasecampMessageService::messageDocument(const ZRBasecampTemplate& blankMessage,
                                                     const QString& title, const QString& body)
{
    // Both elements are checked before filling because a fill whose path matches nothing is
    // dropped silently when the template is written, and the message would go out without its
    // title or body.
    if (blankMessage.isNull() || !blankMessage.hasElementAtPath(TitlePath) ||
        !blankMessage.hasElementAtPath(BodyPath))
        return {};
    ZRBasecampTemplate message = blankMessage;
    message.setStringValue(TitlePath, title);
    message.setAttributes(TitlePath, NotNil);
    message.setStringValue(BodyPath, body);
    message.setAttributes(BodyPath, NotNil);
    return message.XMLData(QStringLiteral("request"));
}

bool ZRBasecampMessageService::postWithSetup(const QVariantMap& setup)
{
    // Read once, so that the title and the body show the same time even if the clock moves on in
    // between.
    const QString time = _host.currentTimeString();
    const QString title =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), time);
    const QString body =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("message")).toString(), time);
    bool readable = true;
    const QString apiKey = _account.apiKeyForSetup(setup, QStringLiteral("user"), &readable);
    // A keychain that cannot be used ends the post before any request is made. The user has been
    // told by then, so no alert is added here.
    if (!readable)
        return false;
    return postMessage(body, title, setup.value(QStringLiteral("address")).toString(),
                       setup.value(QStringLiteral("project")).toString(), apiKey,
                       _account.placeholderPassword(), !ZRBasecampAccountFields::dontUseSSL(setup));
}

bool ZRBasecampMessageService::postMessage(const QString& body, const QString& title,
                                           const QString& company, const QString& project,
                                           const QString& accountName, const QString& password,
                                           bool useSSL)
{
    Q_UNUSED(password)
    Q_UNUSED(useSSL)
    const QString projectPath =
        QStringLiteral("/projects/") + ZRBasecampAccount::pathSegment(project);
    const std::optional<QByteArray> blank =
        _account.dataFromPath(company, projectPath + QStringLiteral("/posts/new.xml"), accountName);
    // The fetch gives a body whatever the status, so an error page can get this far. Without a
    // post/title and a post/body it yields an empty document and takes the same way out as a
    // failed transfer.
    const QByteArray document =
        blank ? messageDocument(ZRBasecampTemplate::templateWithData(*blank), title, body)
              : QByteArray();
    if (document.isEmpty()) {
        _host.runAlert(postingErrorAlert());
        return false;
    }
    // The alert above covers only the fetching and filling; the outcome of this request is passed
    // on to the caller as it is.
    return _account.postToPath(document, company, projectPath + QStringLiteral("/posts.xml"),
                               accountName);
}

velmora::Alert ZRBasecampMessageService::postingErrorAlert()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("An error has occurred while posting.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = QStringLiteral("Check your Internet connection and try again later.");
    return alert;
}
