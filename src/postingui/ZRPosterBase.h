#pragma once

#include "ZRPostingHost.h"
#include "ZRPostingPlugin.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The root object every posting plug-in derives from: it keeps the host the
// application handed over, creates the setup view once and logs with the plug-in's
// class name in front. A plug-in adds only its own fields, requests and formats.
class ZRPosterBase : public QObject, public ZRPostingPlugin
{
    Q_OBJECT
    Q_INTERFACES(ZRPostingPlugin)
public:
    explicit ZRPosterBase(QObject* parent = nullptr);
    ~ZRPosterBase() override;

    void setHost(ZRPostingHost* host) override;
    // Creates the view with createSetupView() on the first call.
    QWidget* setupView() override;

    // The application's services; an inert host (no time, no keychain, every request
    // failing) until the application hands one over.
    ZRPostingHost& host() const;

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
    QPointer<QWidget> _view;
};
