#pragma once

#include "ZRPluginMetadata.h"
#include "ZRPostingHost.h"
#include "ZRPostingPlugin.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The root object every posting plug-in derives from: it keeps the host and the metadata
// the application handed over, creates the setup view once, reads the settings the
// plug-in declares and logs with the plug-in's class name in front. A plug-in adds only
// its own fields, requests and formats.
class ZRPosterBase : public QObject, public ZRPostingPlugin
{
    Q_OBJECT
    Q_INTERFACES(ZRPostingPlugin)
public:
    explicit ZRPosterBase(QObject* parent = nullptr);
    ~ZRPosterBase() override;

    void attach(ZRPostingHost& host, const ZRPluginMetadata& metadata) override;
    // Creates the view with createSetupView() on the first call.
    QWidget* setupView() override;

    // The application's services; an inert host (no time, no keychain, every request
    // failing) until the application hands one over.
    ZRPostingHost& host() const;
    const ZRPluginMetadata& metadata() const { return _metadata; }

    // A setting the plug-in's metadata declares: the value in the user-defaults store
    // (trimmed), or the declared default while the user has set none. A key the
    // metadata does not declare answers the stored value only, and says so in the log.
    QString declaredSetting(const QString& key) const;

protected:
    virtual QWidget* createSetupView() = 0;
    bool hasSetupView() const { return !_view.isNull(); }

    // A log line beginning with the plug-in's class name and ": ".
    template <typename... Arguments> void log(const char* format, const Arguments&... arguments)
    {
        if (host().shouldLog())
            host().log(prefixed(format).constData(), arguments...);
    }
    QString logPrefix() const;

private:
    QByteArray prefixed(const char* format) const;

    ZRPostingHost* _host = nullptr;
    ZRPluginMetadata _metadata;
    QPointer<QWidget> _view;
};
