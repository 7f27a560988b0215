#include "QVSymbolTable.h"

#include "LazyModule.h"

#include <elfutils/libdwfl.h>

#include <cstdio>
#include <unistd.h>

namespace {

const Dwfl_Callbacks* processCallbacks()
{
    static char* debuginfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo,
                                             nullptr, &debuginfoPath};
    return &callbacks;
}

Dwfl* forCurrentProcess()
{
    Dwfl* dwfl = dwfl_begin(processCallbacks());
    if (!dwfl)
        return nullptr;
    dwfl_report_begin(dwfl);
    const int failed = dwfl_linux_proc_report(dwfl, ::getpid());
    dwfl_report_end(dwfl, nullptr, nullptr);
    if (failed) {
        dwfl_end(dwfl);
        return nullptr;
    }
    return dwfl;
}

Dwfl* forSavedMemoryMap(const QByteArray& mapsText)
{
    if (mapsText.isEmpty())
        return nullptr;
    Dwfl* dwfl = dwfl_begin(processCallbacks());
    if (!dwfl)
        return nullptr;
    QByteArray text = mapsText; // fmemopen wants a writable buffer
    FILE* maps = ::fmemopen(text.data(), static_cast<size_t>(text.size()), "r");
    if (!maps) {
        dwfl_end(dwfl);
        return nullptr;
    }
    dwfl_report_begin(dwfl);
    const int failed = dwfl_linux_proc_maps_report(dwfl, maps);
    dwfl_report_end(dwfl, nullptr, nullptr);
    std::fclose(maps);
    if (failed) {
        dwfl_end(dwfl);
        return nullptr;
    }
    return dwfl;
}

void end(Dwfl* dwfl)
{
    dwfl_end(dwfl);
}

const char* symbolAt(Dwfl* dwfl, std::uintptr_t address)
{
    Dwfl_Module* module = dwfl_addrmodule(dwfl, Dwarf_Addr(address));
    return module ? dwfl_module_addrname(module, Dwarf_Addr(address)) : nullptr;
}

const QVSymbolTable table{forCurrentProcess, forSavedMemoryMap, end, symbolAt};

} // namespace

VELMORA_MODULE_ENTRY const QVSymbolTable* velmora_symbol_table()
{
    return &table;
}
