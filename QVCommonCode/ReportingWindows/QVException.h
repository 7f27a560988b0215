#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <exception>

// An exception with a name, a reason and a dictionary of further information, which
// records the call stack where it is constructed. The exception reporter knows
// exceptions by name; a few names are never reported.
class QVException : public std::exception
{
public:
    QVException(const QString& name, const QString& reason, const QVariantMap& userInfo = {});

    const QString& name() const noexcept { return _name; }
    const QString& reason() const noexcept { return _reason; }
    const QVariantMap& userInfo() const noexcept { return _userInfo; }
    const char* what() const noexcept override { return _what.constData(); }

    // Innermost first, starting with the function that constructed the exception.
    void* const* callStackReturnAddresses() const noexcept { return _frames.data(); }
    std::size_t callStackDepth() const noexcept { return _depth; }

    static constexpr std::size_t MaximumDepth = 64;

private:
    QString _name;
    QString _reason;
    QVariantMap _userInfo;
    QByteArray _what;
    std::array<void*, MaximumDepth> _frames{};
    std::size_t _depth = 0;
};
