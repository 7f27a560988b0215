/*
 * Adds the message body's text view to the rows the base class lays out, and hands a finished
 * setup to a service object made for that one post.
 */
#include "ZRBasecampMessagePoster.h"

#include "ZRBasecampMessageService.h"
#include "ZRSetupForm.h"

ZRBasecampMessagePoster::ZRBasecampMessagePoster() : ZRBasecampProjectPoster(tr("Title:")) {}

void ZRBasecampMessagePoster::addOwnRows(ZRSetupForm& form)
{
    form.addTextView(
        tr("Message:"), QStringLiteral("_postMessageField"),
        {.key = QStringLiteral("message"), .placeholder = tr("%@ stands for the time")});
}

bool ZRBasecampMessagePoster::postWithDictionary(const QVariantMap& setup)
{
    return ZRBasecampMessageService(host(), ZRBasecampAccount::ofPoster(*this, logPrefix()))
        .postWithSetup(setup);
}
