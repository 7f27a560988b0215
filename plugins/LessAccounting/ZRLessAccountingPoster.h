#pragma once

#include "ZRListEntry.h"
#include "ZRPosterBase.h"

#include <QPointer>

class QLineEdit;
class ZRIdPopUpButton;
class ZRLessAccountingService;

// Posts a project's time to a LessAccounting account as a new line (description, hours
// and unit price) on a chosen invoice. Its post name, and the "type" of every setup it
// writes, is "LessAccounting"; the setup holds "title", "address" (the account name),
// "project" (the invoice id) and "pricehour" (a number), and the API key lives in the
// keychain.
class ZRLessAccountingPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "LessAccounting.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

    QList<ZRListEntry> projectsForAPIKey(const QString& apiKey, const QString& company);

public slots:
    void refreshProjects();

protected:
    QWidget* createSetupView() override;

private:
    ZRLessAccountingService service();
    float price() const;

    QPointer<QLineEdit> _postTitleField;
    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _postAPIKey;
    QPointer<QLineEdit> _pricePerHour;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
};
