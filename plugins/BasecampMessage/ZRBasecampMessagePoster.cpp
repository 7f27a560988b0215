#include "ZRBasecampMessagePoster.h"

#include "ZRBasecampMessageService.h"
#include "ZRSetupForm.h"

#include <QPlainTextEdit>

ZRBasecampMessagePoster::ZRBasecampMessagePoster()
    : ZRBasecampProjectPoster(QStringLiteral("Basecamp Message"), tr("Title:"))
{
}

void ZRBasecampMessagePoster::addOwnRows(ZRSetupForm* form)
{
    _postMessageField = form->addTextView(tr("Message:"), QStringLiteral("_postMessageField"));
    _postMessageField->setPlaceholderText(tr("%@ stands for the time"));
}

void ZRBasecampMessagePoster::loadOwnFields(const QVariantMap& setup)
{
    _postMessageField->setPlainText(setup.value(QStringLiteral("message")).toString());
}

void ZRBasecampMessagePoster::saveOwnFields(QVariantMap& setup)
{
    setup.insert(QStringLiteral("message"), _postMessageField->toPlainText());
}

bool ZRBasecampMessagePoster::ownFieldsFilled()
{
    return !_postMessageField->toPlainText().isEmpty();
}

bool ZRBasecampMessagePoster::postWithDictionary(const QVariantMap& setup)
{
    return ZRBasecampMessageService(host(), logPrefix()).postWithSetup(setup);
}
