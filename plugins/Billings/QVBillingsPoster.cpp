#include "QVBillingsPoster.h"

#include "QVBillingsExport.h"
#include "ZRSetupForm.h"

#include <QLineEdit>

QWidget* QVBillingsPoster::createSetupView()
{
    auto* form = new ZRSetupForm;
    form->setObjectName(QStringLiteral("_view"));
    _postNameField = form->addTextField(tr("Name:"), QStringLiteral("_postNameField"),
                                        tr("the time record's name"));
    _postCommentField = form->addTextField(tr("Comment:"), QStringLiteral("_postCommentField"),
                                           tr("%@ stands for the time"));
    _projectNameField =
        form->addTextField(tr("Billings project:"), QStringLiteral("_projectNameField"),
                           tr("the project the record is filed under"));
    return form;
}

void QVBillingsPoster::clearView()
{
    if (!hasSetupView())
        return;
    static_cast<ZRSetupForm*>(setupView())->clearControls();
}

void QVBillingsPoster::loadFromDictionary(const QVariantMap& setup)
{
    setupView();
    _postNameField->setText(setup.value(QStringLiteral("name")).toString());
    _postCommentField->setText(setup.value(QStringLiteral("title")).toString());
    _projectNameField->setText(setup.value(QStringLiteral("projectName")).toString());
}

QVariantMap QVBillingsPoster::mutableDictionaryWithCurrentSetup()
{
    setupView();
    return {
        {QStringLiteral("type"), QStringLiteral("Billings")},
        {QStringLiteral("name"), _postNameField->text()},
        {QStringLiteral("title"), _postCommentField->text()},
        {QStringLiteral("projectName"), _projectNameField->text()},
    };
}

bool QVBillingsPoster::validateDataConsistency()
{
    setupView();
    return !_postNameField->text().isEmpty() && !_postCommentField->text().isEmpty() &&
           !_projectNameField->text().isEmpty();
}

bool QVBillingsPoster::postWithDictionary(const QVariantMap& setup)
{
    return QVBillingsExport(host(), logPrefix(),
                            declaredSetting(QVBillingsExport::importCommandSettingKey()))
        .postWithSetup(setup);
}
