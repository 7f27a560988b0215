#pragma once

#include "LoadedPosterFixture.h"

// A posting plug-in loaded as the application loads it, with its service domain pointed
// at the service double, for the tests that reach the plug-in only through its contract.
class PluginPosterFixture : public LoadedPosterFixture
{
protected:
    void loadServicePlugin(const QString& libraryPath, const QString& postName)
    {
        useServiceDouble(postName);
        loadPlugin(postName, libraryPath);
        plugin = poster;
    }

    template <typename Control> Control* control(const char* name) const
    {
        return plugin->setupView()->findChild<Control*>(QString::fromLatin1(name));
    }
    // The host an account's requests go to on the double.
    QString accountHost(const QString& account) const
    {
        return QStringLiteral("%1.localhost:%2").arg(account).arg(service.port());
    }

    ZRPostingPlugin* plugin = nullptr;
};
