#pragma once

#include <QByteArray>

#include <cstdint>

struct Dwfl;

// The libdw side of QVSymbolicator, in the module libvelmorasymbols.so that is opened the
// first time a call stack is named (velmora::LazyModule): libdw, libelf and their
// compression libraries are not loaded before a report needs them.
struct QVSymbolTable
{
    // Each answers nullptr when the process's binaries cannot be listed.
    Dwfl* (*forCurrentProcess)();
    Dwfl* (*forSavedMemoryMap)(const QByteArray& mapsText);
    void (*end)(Dwfl* dwfl);
    // The mangled name of the symbol holding the address; nullptr when none does.
    const char* (*symbolAt)(Dwfl* dwfl, std::uintptr_t address);

    static constexpr const char* moduleName = "symbols";
    static constexpr const char* entrySymbol = "velmora_symbol_table";
    using Entry = const QVSymbolTable* (*)();
};
