#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// HOME and every XDG folder a program uses (settings, data, cache, state, runtime) in one
// folder of the test's own, so that nothing of the user's desktop or of another test is
// read or written. The layout: HOME is the folder, the XDG folders are config, data,
// cache, state and runtime inside it.
class ScratchHome
{
public:
    ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool isValid() const { return _root.isValid(); }
    QString path() const { return _root.path(); }
    QString configHome() const { return path() + QStringLiteral("/config"); }
    QString dataHome() const { return path() + QStringLiteral("/data"); }
    QString runtimeDir() const { return path() + QStringLiteral("/runtime"); }

    // HOME and the XDG variables pointing here, over what the environment held.
    void addTo(QProcessEnvironment& environment) const;
    // The same for this process, before anything reads them.
    void applyToThisProcess() const;

private:
    QTemporaryDir _root;
};

// Points this process's HOME and XDG folders (all but the runtime folder, which the
// session keeps) into `folder`, in the layout above: for a test that wants a fresh home.
void useScratchHome(const QString& folder);
