#pragma once

#include <QString>
#include <QStringList>

// Marks a module's entry point: the one symbol the program looks up in it.
#define VELMORA_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace velmora {

// A part of the program kept in a shared library of its own, libvelmora<name>.so, because
// of the system libraries it brings (libcurl, libdw, polkit): it is opened the first time
// it is needed, not at start. Modules are looked for beside the program (a build tree),
// where the program's install put them, and in the build tree they were made in (the
// tests' programs live elsewhere in it).
class LazyModule
{
public:
    // The entry point `symbol` of module `name`, opened once and never closed; nullptr
    // when the module is missing or broken, with the reason in words in *error (and in
    // the system log, the first time).
    static void* resolve(const char* name, const char* symbol, QString* error);

    static QStringList folders();
};

} // namespace velmora
