/*
 * Declares the three fields that make up a Billings setup and, for each post, runs a temporary
 * export with the import command taken from the settings.
 */
#include "QVBillingsPoster.h"

#include "QVBillingsExport.h"
#include "ZRSetupForm.h"

void QVBillingsPoster::addSetupRows(ZRSetupForm& form)
{
    form.addTextField(tr("Name:"), QStringLiteral("_postNameField"),
                      {.key = QStringLiteral("name"), .placeholder = tr("the time record's name")});
    form.addTitleField(tr("Comment:"), QStringLiteral("_postCommentField"));
    form.addTextField(tr("Billings project:"), QStringLiteral("_projectNameField"),
                      {.key = QStringLiteral("projectName"),
                       .placeholder = tr("the project the record is filed under")});
}

bool QVBillingsPoster::postWithDictionary(const QVariantMap& setup)
{
    // The setting may be empty; the export then tells the user and returns false.
    return QVBillingsExport(host(), logPrefix(),
                            declaredSetting(QVBillingsExport::importCommandSettingKey()))
        .postWithSetup(setup);
}
