#include "QVSymbolicator.h"

#include "LazyModule.h"
#include "QVSymbolTable.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The libdw functions, from their module; nullptr when it cannot be loaded (the log says
// why), and then no address gets a name.
const QVSymbolTable* symbolTable()
{
    static const QVSymbolTable* table = [] {
        const auto entry = reinterpret_cast<QVSymbolTable::Entry>(velmora::LazyModule::resolve(
            QVSymbolTable::moduleName, QVSymbolTable::entrySymbol, nullptr));
        return entry ? entry() : nullptr;
    }();
    return table;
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
    symbolTable()->end(dwfl);
}

QVSymbolicator::QVSymbolicator() = default;
QVSymbolicator::QVSymbolicator(QVSymbolicator&&) noexcept = default;
QVSymbolicator& QVSymbolicator::operator=(QVSymbolicator&&) noexcept = default;
QVSymbolicator::~QVSymbolicator() = default;

QVSymbolicator QVSymbolicator::forCurrentProcess()
{
    QVSymbolicator symbolicator;
    if (const QVSymbolTable* table = symbolTable())
        symbolicator._dwfl.reset(table->forCurrentProcess());
    return symbolicator;
}

QVSymbolicator QVSymbolicator::forSavedMemoryMap(const QByteArray& mapsText)
{
    QVSymbolicator symbolicator;
    if (const QVSymbolTable* table = symbolTable())
        symbolicator._dwfl.reset(table->forSavedMemoryMap(mapsText));
    return symbolicator;
}

QString QVSymbolicator::symbolForAddress(const void* returnAddress) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    if (!_dwfl || address == 0)
        return {};
    // A return address points after the call; the call itself, one byte back, is inside
    // the calling function even when the call was the function's last instruction.
    const char* symbol = symbolTable()->symbolAt(_dwfl.get(), address - 1);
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
