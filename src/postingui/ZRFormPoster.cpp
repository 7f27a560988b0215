/*
 * Routes the plug-in's setup calls to one ZRSetupForm, which the base class creates through
 * createSetupView() when it is first needed.
 */
#include "ZRFormPoster.h"

#include "ZRSetupForm.h"

QWidget* ZRFormPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    addSetupRows(*form);
    return form;
}

ZRSetupForm& ZRFormPoster::form()
{
    // The cast holds because createSetupView() is final and makes a ZRSetupForm.
    return *static_cast<ZRSetupForm*>(setupView());
}

void ZRFormPoster::clearView()
{
    // Clearing does not create a view that nobody has opened.
    if (hasSetupView())
        form().clearControls();
}

void ZRFormPoster::loadFromDictionary(const QVariantMap& setup)
{
    form().load(setup, host());
}

QVariantMap ZRFormPoster::mutableDictionaryWithCurrentSetup()
{
    QVariantMap setup = form().save(host());
    // Inserted last, so it replaces any "type" a row has saved.
    setup.insert(QStringLiteral("type"), metadata().postName);
    return setup;
}

bool ZRFormPoster::validateDataConsistency()
{
    return form().isComplete();
}
