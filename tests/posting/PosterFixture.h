#pragma once

#include "ModalWindow.h"
#include "PostingTestEnvironment.h"
#include "SessionKeyring.h"

#include "PlatformServices.h"
#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <optional>

// One posting plug-in as the application loads it (copied into a folder of its own and
// found through the registry), with its service domain pointed at the service double and
// its secrets in the real keyring of the test's session. The setup view's controls are
// found by their names.
class PosterFixture : public PostingTestEnvironment
{
protected:
    // postName: the name the plug-in posts under; service: the name of its domain setting
    // ("<service>ServiceDomain") when it is not the post name.
    PosterFixture(const char* postName, const char* pluginPath, const char* service = nullptr)
        : _postName(QString::fromUtf8(postName)), _pluginPath(QString::fromUtf8(pluginPath)),
          _service(service ? QString::fromUtf8(service) : _postName)
    {
    }

    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        keyringInUse.emplace(keyring, authorizer, alerts);
        useServiceDouble(_service);
        ZRURLConnection::setTimeoutCap(2.0);
        const QString file = QFileInfo(_pluginPath).fileName();
        ASSERT_TRUE(QFile::copy(_pluginPath, pluginFolder.filePath(file)));
        registry.reloadBundles({pluginFolder.path()});
        plugin = registry.classForPostingMethodName(_postName);
        ASSERT_NE(plugin, nullptr) << _postName.toStdString();
    }

    void TearDown() override
    {
        keyringInUse.reset();
        PostingTestEnvironment::TearDown();
    }

    static QString unique() { return QString::number(QCoreApplication::applicationPid()); }

    // Stores a secret in the keyring as the plug-in would.
    void storeSecret(const QString& item, const QString& account, const QString& secret)
    {
        ASSERT_EQ(keyring.store(item, account, secret), velmora::Keychain::Status::Ok);
    }
    velmora::Keychain::Lookup keychainItem(const QString& item, const QString& account)
    {
        return keyring.find(item, account);
    }

    template <typename Control> Control* control(const QString& name) const
    {
        return plugin->setupView()->findChild<Control*>(name);
    }
    template <typename Control> Control* control(const char* name) const
    {
        return control<Control>(QString::fromLatin1(name));
    }
    QLineEdit* field(const QString& name) const { return control<QLineEdit>(name); }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(name); }
    // A plug-in has its own copy of the pop-up class, so it is found as what Qt knows.
    QComboBox* popUp(const QString& name) const { return control<QComboBox>(name); }
    QComboBox* popUp(const char* name) const { return control<QComboBox>(name); }
    QCheckBox* checkBox(const QString& name) const { return control<QCheckBox>(name); }
    QCheckBox* checkBox(const char* name) const { return control<QCheckBox>(name); }
    void clickRefresh(const QString& popUpName) const
    {
        control<QPushButton>(popUpName + QStringLiteral("RefreshButton"))->click();
    }
    void clickRefresh(const char* popUpName) const { clickRefresh(QString::fromLatin1(popUpName)); }

    static QString selectedId(const QComboBox* popUp)
    {
        return popUp->itemData(popUp->currentIndex(), Qt::ToolTipRole).toString();
    }
    // Replaces the items with (title, id) pairs, as a refresh would.
    static void fill(QComboBox* popUp, const QList<QPair<QString, QString>>& items)
    {
        popUp->clear();
        for (const auto& [title, id] : items) {
            popUp->addItem(title);
            popUp->setItemData(popUp->count() - 1, id, Qt::ToolTipRole);
        }
    }
    // "title=id" of every item.
    static QStringList titles(const QComboBox* popUp)
    {
        QStringList items;
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i) + u'=' + popUp->itemData(i, Qt::ToolTipRole).toString();
        return items;
    }

    // The host an account's requests go to on the double.
    QString accountHost(const QString& account = QStringLiteral("orbit")) const
    {
        return QStringLiteral("%1.localhost:%2").arg(account).arg(service.port());
    }

    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests())
            if (request.path == path)
                found.append(request);
        return found;
    }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : requestsTo(path))
            if (request.method == method)
                found.append(request);
        return found;
    }
    // The paths of the requests the double saw, in order.
    QStringList paths() const
    {
        QStringList found;
        for (const RecordedRequest& request : service.requests())
            found << request.path;
        return found;
    }
    // "METHOD path" of the requests the double saw, in order.
    QStringList methodsAndPaths() const
    {
        QStringList found;
        for (const RecordedRequest& request : service.requests())
            found << request.method + u' ' + request.path;
        return found;
    }
    // A query's value by key, both decoded.
    static QString queryValue(const RecordedRequest& request, const QString& key)
    {
        for (const auto& [name, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded)) {
            if (name == key)
                return value;
        }
        return {};
    }
    static QStringList queryKeys(const RecordedRequest& request)
    {
        QStringList keys;
        for (const auto& [key, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded))
            keys << key;
        return keys;
    }

    // A recorded service sample; empty when the shared samples are not beside this
    // clone, and the test then skips with missingSample() as its reason.
    static QByteArray recordedSample(const QString& relativePath)
    {
        return ServiceDouble::fixture(relativePath);
    }
    static std::string missingSample(const QString& relativePath)
    {
        return ServiceDouble::whyNoFixture(relativePath).toStdString();
    }

    SessionKeyring keyring;
    std::optional<velmora::PlatformServices> keyringInUse; // the keyring in place of the double
    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* plugin = nullptr;

private:
    QString _postName;
    QString _pluginPath;
    QString _service;
};
