#pragma once

#include "PostingTestEnvironment.h"

#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

// One plug-in as the application loads it (copied into a plug-in folder of its own),
// with its service domain pointed at the service double and short time-outs.
class LoadedPosterFixture : public PostingTestEnvironment
{
protected:
    void loadPlugin(const QString& pluginFile, const QString& postName)
    {
        useServiceDouble(postName);
        ZRURLConnection::setTimeoutCap(2.0);
        ASSERT_TRUE(
            QFile::copy(pluginFile, pluginFolder.filePath(QFileInfo(pluginFile).fileName())));
        registry.reloadBundles({pluginFolder.path()});
        poster = registry.classForPostingMethodName(postName);
        ASSERT_NE(poster, nullptr);
        poster->setupView();
    }

    QLineEdit* field(const char* name) const
    {
        return poster->setupView()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QComboBox* popUp(const char* name) const
    {
        return poster->setupView()->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    QCheckBox* checkBox(const char* name) const
    {
        return poster->setupView()->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    void clickRefresh(const char* popUpName) const
    {
        poster->setupView()
            ->findChild<QPushButton*>(QString::fromLatin1(popUpName) +
                                      QStringLiteral("RefreshButton"))
            ->click();
    }
    static QString selectedId(QComboBox* popUp)
    {
        return popUp->itemData(popUp->currentIndex(), Qt::ToolTipRole).toString();
    }
    // "title=id" per item.
    static QStringList titles(QComboBox* popUp)
    {
        QStringList items;
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i) + u'=' + popUp->itemData(i, Qt::ToolTipRole).toString();
        return items;
    }

    // The requests the double saw for one path.
    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }
    QStringList paths() const
    {
        QStringList found;
        for (const RecordedRequest& request : service.requests())
            found << request.path;
        return found;
    }
    // A query's values by key, decoded.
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
        for (const auto& [key, value] : QUrlQuery(request.query).queryItems(QUrl::FullyEncoded))
            keys << key;
        return keys;
    }

    // Runs action on the next modal window once it shows.
    static void whenModalShows(std::function<void(QWidget*)> action)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                action(modal);
            }
        });
        poll->start(10);
    }

    // A recorded answer from the shared samples, or the reason to skip without them.
    static QString missingSample(const QString& relativePath)
    {
        if (QFile::exists(ServiceDouble::fixturesFolder() + u'/' + relativePath))
            return {};
        return QStringLiteral("the recorded sample %1 is not beside the project (%2)")
            .arg(relativePath, ServiceDouble::fixturesFolder());
    }

    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* poster = nullptr;
};
