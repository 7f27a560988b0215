#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct Dwfl;

// Names the function that contains a code address, from the symbol tables (and the
// separate debug information, where installed) of the binaries loaded in a process.
// The process is either this one or an earlier one whose memory map was saved.
class QVSymbolicator
{
public:
    static QVSymbolicator forCurrentProcess();
    // mapsText: the contents of /proc/<pid>/maps as that process saw it.
    static QVSymbolicator forSavedMemoryMap(const QByteArray& mapsText);

    QVSymbolicator(QVSymbolicator&&) noexcept;
    QVSymbolicator& operator=(QVSymbolicator&&) noexcept;
    ~QVSymbolicator();

    // The demangled name of the function holding this return address; empty when no
    // symbol holds it.
    QString symbolForAddress(const void* returnAddress) const;
    // One name per address, in the same order.
    QStringList symbolsForAddresses(const std::vector<void*>& returnAddresses) const;

private:
    QVSymbolicator();

    struct DwflDeleter
    {
        void operator()(Dwfl* dwfl) const;
    };
    std::unique_ptr<Dwfl, DwflDeleter> _dwfl;
};
