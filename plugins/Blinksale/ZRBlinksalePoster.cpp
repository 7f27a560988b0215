/*
 * Collects the settings for an invoice line and, when posting, turns them into one call on a
 * service built on demand. While the form is open, the login, password and account fields feed the
 * invoice pop-up, and login and account also name the keychain item. Posting uses none of these
 * fields: its values come from the setup and the keychain. It prepares the note first, lets the
 * user review it if asked, then reads the password and sends the line.
 */
#include "ZRBlinksalePoster.h"

#include "ZRBlinksaleService.h"
#include "ZRNotesReviewPrompt.h"
#include "ZRPostFormat.h"
#include "ZRSetupForm.h"

#include <QLineEdit>
#include <QRegularExpression>

ZRBlinksaleService ZRBlinksalePoster::service()
{
    return ZRBlinksaleService(host(), logPrefix(),
                              declaredSetting(QStringLiteral("BlinksaleServiceDomain")));
}

float ZRBlinksalePoster::priceValue(const QString& text)
{
    // Only a number at the start counts, after optional blanks and a sign: "12.50 per hour" gives
    // 12.5 and ".5" gives 0.5. The point is the only decimal sign, so "12,50" stops at the comma
    // and gives 12. Text that starts with anything else, and an empty field, give 0.
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*([+-]?([0-9]+([.][0-9]*)?|[.][0-9]+))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
}

void ZRBlinksalePoster::addSetupRows(ZRSetupForm& form)
{
    form.addTitleField(tr("Notes:"), QStringLiteral("_postTitleField"));
    form.addCheckBox(tr("Review before posting"), QStringLiteral("_reviewBeforePosting"),
                     {.key = QStringLiteral("review")});
    _postAddressField =
        form.addAccountField(QStringLiteral("_postAddressField"), QStringLiteral("Blinksale"));
    _postUsernameField = form.addTextField(tr("Login:"), QStringLiteral("_postUsernameField"),
                                           {.key = QStringLiteral("user")});
    // The item is named from the two fields at the time of the call, so it follows what the user
    // has typed there.
    _postPasswordField = form.addSecureTextField(
        tr("Password:"), QStringLiteral("_postPasswordField"), {.item = [this] {
            return ZRBlinksaleService::keychainItem(_postUsernameField->text(),
                                                    _postAddressField->text());
        }});
    // The setup stores the price as a number while the field shows text; shown and stored convert
    // between the two. The field may be left empty, which priceValue reads as 0.
    form.addTextField(
        tr("Price per hour:"), QStringLiteral("_pricePerHour"),
        {.key = QStringLiteral("pricehour"),
         .required = false,
         .initialText = QStringLiteral("0.00"),
         .shown =
             [](const QVariant& value) { return ZRBlinksaleService::unitPrice(value.toFloat()); },
         .stored = [](const QString& text) { return QVariant(priceValue(text)); }});
    form.addPopUp(tr("Invoice:"), QStringLiteral("_projectsPopupButton"),
                  {.key = QStringLiteral("project"), .entries = [this] {
                       return service().projectsForAccount(_postUsernameField->text(),
                                                           _postPasswordField->text(),
                                                           _postAddressField->text());
                   }});
}

bool ZRBlinksalePoster::postWithDictionary(const QVariantMap& setup)
{
    // Taken once, so that the note and the review prompt work with the same time even if the clock
    // moves on while the user edits.
    const QString timeString = host().currentTimeString();
    QString note =
        ZRPostFormat::noteFromTemplate(setup.value(QStringLiteral("title")).toString(), timeString);
    if (setup.value(QStringLiteral("review")).toBool())
        note = ZRNotesReviewPrompt::reviewNotes(note, timeString);
    const QString user = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString password =
        ZRBlinksaleService::keychainItem(user, account).read(host(), &readable);
    // A failed keychain read ends the post before any request is made with a password that was
    // never obtained.
    if (!readable)
        return false;
    return service().postUpdate(note, setup.value(QStringLiteral("pricehour")).toFloat(), account,
                                setup.value(QStringLiteral("project")).toString(), user, password,
                                host().currentTime());
}
