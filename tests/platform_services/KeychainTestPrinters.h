/*
 * Makes GoogleTest's failure messages show Qt strings, byte arrays and keychain statuses as
 * readable text. Each function sits in its argument type's namespace, because that is where
 * GoogleTest looks.
 */
#pragma once

#include "Keychain.h"

#include <QByteArray>
#include <QString>

#include <ostream>

// Lets GoogleTest print Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace velmora {

// Lets GoogleTest print statuses by name.
inline std::ostream& operator<<(std::ostream& out, Keychain::Status status)
{
    switch (status) {
    case Keychain::Status::Ok:
        return out << "Ok";
    case Keychain::Status::NotFound:
        return out << "NotFound";
    case Keychain::Status::Unavailable:
        return out << "Unavailable";
    case Keychain::Status::Failed:
        return out << "Failed";
    }
    // Reached only by a value outside the enumerators above; with no default label, compilers can
    // warn about an unhandled one.
    return out << "Status(" << int(status) << ")";
}

} // namespace velmora
