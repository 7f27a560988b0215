#pragma once

#include "PostingTestEnvironment.h"

#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

// One posting plug-in as the application loads it (from a folder of its own, through the
// registry), with its service domain pointed at the service double.
class PluginPosterFixture : public PostingTestEnvironment
{
protected:
    void loadPlugin(const QString& libraryPath, const QString& postName)
    {
        useServiceDouble(postName);
        ZRURLConnection::setTimeoutCap(2.0);
        ASSERT_TRUE(
            QFile::copy(libraryPath, pluginFolder.filePath(QFileInfo(libraryPath).fileName())));
        registry.reloadBundles({pluginFolder.path()});
        plugin = registry.classForPostingMethodName(postName);
        ASSERT_NE(plugin, nullptr);
    }

    template <typename Control = QLineEdit> Control* control(const char* name) const
    {
        return plugin->setupView()->findChild<Control*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(name); }
    QComboBox* popUp(const char* name) const { return control<QComboBox>(name); }
    static QString selectedId(QComboBox* popUp)
    {
        return popUp->itemData(popUp->currentIndex(), Qt::ToolTipRole).toString();
    }
    // Each item as "title=id".
    static QStringList titles(QComboBox* popUp)
    {
        QStringList items;
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i) + u'=' + popUp->itemData(i, Qt::ToolTipRole).toString();
        return items;
    }
    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }
    // The host an account's requests go to on the double.
    QString accountHost(const QString& account) const
    {
        return QStringLiteral("%1.localhost:%2").arg(account).arg(service.port());
    }

    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* plugin = nullptr;
};
