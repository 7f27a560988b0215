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
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

#include <functional>

// One plug-in as the application loads it (from a folder of its own, through the
// registry), against the service double, with the setup view's controls found by name.
class LoadedPosterFixture : public PostingTestEnvironment
{
protected:
    void loadPlugin(const QString& postName, const QString& pluginFile)
    {
        ZRURLConnection::setTimeoutCap(2.0);
        ASSERT_TRUE(
            QFile::copy(pluginFile, pluginFolder.filePath(QFileInfo(pluginFile).fileName())));
        registry.reloadBundles({pluginFolder.path()});
        poster = registry.classForPostingMethodName(postName);
        ASSERT_NE(poster, nullptr);
    }

    QLineEdit* field(const QString& name) const
    {
        return poster->setupView()->findChild<QLineEdit*>(name);
    }
    // The plug-in has its own copy of the pop-up class, so it is found as what Qt knows.
    QComboBox* popUp(const QString& name) const
    {
        return poster->setupView()->findChild<QComboBox*>(name);
    }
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
    QCheckBox* checkBox(const QString& name) const
    {
        return poster->setupView()->findChild<QCheckBox*>(name);
    }
    void clickRefresh(const QString& popUpName) const
    {
        poster->setupView()
            ->findChild<QPushButton*>(popUpName + QStringLiteral("RefreshButton"))
            ->click();
    }
    // "title=id" for every item of a pop-up.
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
    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path == path)
                found.append(request);
        }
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
        return "the recorded sample " + relativePath.toStdString() + " is not in " +
               ServiceDouble::fixturesFolder().toStdString();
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

    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* poster = nullptr;
};
