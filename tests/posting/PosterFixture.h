#pragma once

#include "PostingTestEnvironment.h"

#include "ModalWindow.h"

#include "PlatformServices.h"
#include "SecretServiceKeychain.h"
#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

// One posting plug-in as the application loads it (from a folder of its own), against the
// service double, with secrets in the real keyring of the test session. Items the test
// stores or makes the plug-in store are removed again at the end; account and login names
// carry the process id, so tests running side by side never share an item.
class PosterFixture : public PostingTestEnvironment
{
protected:
    PosterFixture(const char* service, const char* pluginPath)
        : _service(QString::fromLatin1(service)), _pluginPath(QString::fromLatin1(pluginPath))
    {
    }

    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        keyring.emplace(secretService, authorizer, alerts); // the Secret Service, not the double
        useServiceDouble(_service);
        ZRURLConnection::setTimeoutCap(2.0);
        const QString file = QFileInfo(_pluginPath).fileName();
        ASSERT_TRUE(QFile::copy(_pluginPath, pluginFolder.filePath(file)));
        registry.reloadBundles({pluginFolder.path()});
        plugin = registry.classForPostingMethodName(_service);
        ASSERT_NE(plugin, nullptr);
    }

    void TearDown() override
    {
        for (const auto& [item, account] : _itemsToForget)
            secretService.remove(item, account);
        keyring.reset();
        PostingTestEnvironment::TearDown();
    }

    static QString unique() { return QString::number(QCoreApplication::applicationPid()); }

    // Stores a secret as the plug-in would, or marks an item the plug-in will store.
    void storeSecret(const QString& item, const QString& account, const QString& secret)
    {
        forgetAtEnd(item, account);
        ASSERT_EQ(secretService.store(item, account, secret), velmora::Keychain::Status::Ok);
    }
    void forgetAtEnd(const QString& item, const QString& account)
    {
        _itemsToForget.append({item, account});
    }
    velmora::Keychain::Lookup keychainItem(const QString& item, const QString& account)
    {
        return secretService.find(item, account);
    }

    template <typename Control> Control* control(const char* name) const
    {
        return plugin->setupView()->findChild<Control*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(name); }
    QComboBox* popUp(const char* name) const { return control<QComboBox>(name); }
    QCheckBox* checkBox(const char* name) const { return control<QCheckBox>(name); }
    void clickRefresh(const char* popUpName) const
    {
        plugin->setupView()
            ->findChild<QPushButton*>(QString::fromLatin1(popUpName) +
                                      QStringLiteral("RefreshButton"))
            ->click();
    }

    static QString selectedId(const QComboBox* popUp)
    {
        return popUp->itemData(popUp->currentIndex(), Qt::ToolTipRole).toString();
    }
    // "title=id" of every item.
    static QStringList titles(const QComboBox* popUp)
    {
        QStringList items;
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i) + u'=' + popUp->itemData(i, Qt::ToolTipRole).toString();
        return items;
    }
    static QString basic(const QString& credentials)
    {
        return QStringLiteral("Basic ") + QString::fromLatin1(credentials.toUtf8().toBase64());
    }
    QString hostOf(const QString& account) const
    {
        return QStringLiteral("%1.localhost:%2").arg(account).arg(service.port());
    }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests())
            if (request.method == method && request.path == path)
                found.append(request);
        return found;
    }

    velmora::SecretServiceKeychain secretService;
    std::optional<velmora::PlatformServices> keyring;
    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* plugin = nullptr;

private:
    QString _service;
    QString _pluginPath;
    QList<QPair<QString, QString>> _itemsToForget;
};
