#pragma once

#include <QVariantMap>
#include <QtPlugin>

class QWidget;
class ZRPluginMetadata;
class ZRPostingHost;

// What a posting plug-in offers the application. A plug-in is a Qt plug-in whose root
// object implements this interface and whose metadata names its post name under
// "ZRPostName" and declares the settings it reads (ZRPluginMetadata). The application
// loads the library only when the plug-in is first needed (its setup view, a post). The
// root object is the plug-in's single shared instance; it owns the setup view for the
// whole run. The defaults here are what a plug-in answers for an operation it does not
// provide (and what a missing plug-in answers).
class ZRPostingPlugin
{
public:
    virtual ~ZRPostingPlugin() = default;

    // Called once, right after loading, before any other operation: the host, and the
    // metadata the application read from the plug-in's library.
    virtual void attach(ZRPostingHost& host, const ZRPluginMetadata& metadata) = 0;

    // The setup view, created on the first call; the same view on every later call.
    virtual QWidget* setupView() { return nullptr; }
    // Empties the setup view (nothing before the first setupView()).
    virtual void clearView() {}
    // Fills the setup view from a posting setup: fields, the secret from the keychain,
    // then the service's lists with the stored ids selected again.
    virtual void loadFromDictionary(const QVariantMap& setup) { Q_UNUSED(setup) }
    // The posting setup the view describes, "type" included; stores the secret field in
    // the keychain as a side effect.
    virtual QVariantMap mutableDictionaryWithCurrentSetup() { return {}; }
    // True when every field the plug-in needs is filled in.
    virtual bool validateDataConsistency() { return false; }
    // Posts the clock's current time as the setup describes; true on success.
    virtual bool postWithDictionary(const QVariantMap& setup)
    {
        Q_UNUSED(setup)
        return false;
    }
};

#define ZRPostingPlugin_iid "org.velmora.ZRPostingPlugin/2.0"
Q_DECLARE_INTERFACE(ZRPostingPlugin, ZRPostingPlugin_iid)
