#pragma once

#include "ZRPosterBase.h"

#include <QPointer>

#include <optional>

class QLineEdit;
class QVPaymoService;
class ZRIdPopUpButton;

// Posts a project's time to Paymo as one time entry, with a start and an end time, on a
// chosen task of a chosen project. Its post name, and the "type" of every setup it writes,
// is "Paymo"; the setup holds "title", "user", "api" (the API key, which works only
// together with the login), "project" and "task", and the password lives in the keychain.
class QVPaymoPoster : public ZRPosterBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Paymo.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;
    bool postWithDictionary(const QVariantMap& setup) override;

    // The token of a login, or none; and the logout that ends its session.
    std::optional<QString> loginWithUsername(const QString& login, const QString& password,
                                             const QString& apiKey);
    void logoutWithToken(const QString& token, const QString& apiKey);

public slots:
    void refreshProjects();
    void refreshTasks();

protected:
    QWidget* createSetupView() override;

private:
    QVPaymoService service();

    QPointer<QLineEdit> _titleField;
    QPointer<QLineEdit> _usernameField;
    QPointer<QLineEdit> _passwordField;
    QPointer<QLineEdit> _apiField;
    QPointer<ZRIdPopUpButton> _projectsPopupButton;
    QPointer<ZRIdPopUpButton> _tasksPopupButton;
};
