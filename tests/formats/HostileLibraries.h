#pragma once

#include <QByteArray>
#include <QVariantMap>

// Libraries made to break the program, for the tests and for the tool that puts them
// in a settings file for the real program.
namespace velmora::test {

// A library archive whose root holds a chain of folders levels deep, each the only child
// of the one above. Written bottom up: a tree that deep is never built in memory.
QByteArray nestedFoldersArchive(int levels);

// A settings file (XML) holding the library archive and the other values given.
QByteArray settingsWithLibrary(const QByteArray& archive, const QVariantMap& others);

} // namespace velmora::test
