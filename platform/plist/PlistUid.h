#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace velmora {

// An object reference inside a keyed archive: a UID node in a binary property list,
// a {"CF$UID": n} dictionary in an XML one.
struct PlistUid
{
    quint64 value = 0;

    friend bool operator==(const PlistUid&, const PlistUid&) = default;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::PlistUid)
