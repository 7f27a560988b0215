#include "QVSymbolicator.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const Dwfl_Callbacks* processCallbacks()
{
    static char* debuginfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo,
                                             nullptr, &debuginfoPath};
    return &callbacks;
}

QString demangled(const char* symbol)
{
    int status = -1;
    char* readable = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || !readable)
        return QString::fromUtf8(symbol);
    const QString name = QString::fromUtf8(readable);
    std::free(readable);
    return name;
}

} // namespace

void QVSymbolicator::DwflDeleter::operator()(Dwfl* dwfl) const
{
    dwfl_end(dwfl);
}

QVSymbolicator::QVSymbolicator() : _dwfl(dwfl_begin(processCallbacks())) {}
QVSymbolicator::QVSymbolicator(QVSymbolicator&&) noexcept = default;
QVSymbolicator& QVSymbolicator::operator=(QVSymbolicator&&) noexcept = default;
QVSymbolicator::~QVSymbolicator() = default;

QVSymbolicator QVSymbolicator::forCurrentProcess()
{
    QVSymbolicator symbolicator;
    if (Dwfl* dwfl = symbolicator._dwfl.get()) {
        dwfl_report_begin(dwfl);
        const int failed = dwfl_linux_proc_report(dwfl, ::getpid());
        dwfl_report_end(dwfl, nullptr, nullptr);
        if (failed)
            symbolicator._dwfl.reset();
    }
    return symbolicator;
}

QVSymbolicator QVSymbolicator::forSavedMemoryMap(const QByteArray& mapsText)
{
    QVSymbolicator symbolicator;
    Dwfl* dwfl = symbolicator._dwfl.get();
    if (!dwfl || mapsText.isEmpty())
        return symbolicator;
    QByteArray text = mapsText; // fmemopen wants a writable buffer
    FILE* maps = ::fmemopen(text.data(), static_cast<size_t>(text.size()), "r");
    if (!maps) {
        symbolicator._dwfl.reset();
        return symbolicator;
    }
    dwfl_report_begin(dwfl);
    const int failed = dwfl_linux_proc_maps_report(dwfl, maps);
    dwfl_report_end(dwfl, nullptr, nullptr);
    std::fclose(maps);
    if (failed)
        symbolicator._dwfl.reset();
    return symbolicator;
}

QString QVSymbolicator::symbolForAddress(const void* returnAddress) const
{
    const auto address = reinterpret_cast<Dwarf_Addr>(returnAddress);
    if (!_dwfl || address == 0)
        return {};
    // A return address points after the call; the call itself, one byte back, is inside
    // the calling function even when the call was the function's last instruction.
    const Dwarf_Addr call = address - 1;
    Dwfl_Module* module = dwfl_addrmodule(_dwfl.get(), call);
    if (!module)
        return {};
    const char* symbol = dwfl_module_addrname(module, call);
    return symbol ? demangled(symbol) : QString();
}

QStringList QVSymbolicator::symbolsForAddresses(const std::vector<void*>& returnAddresses) const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(returnAddresses.size()));
    for (const void* address : returnAddresses)
        names.append(symbolForAddress(address));
    return names;
}
