#pragma once

#include <QString>

// The names of the freedesktop Secret Service API on the session bus.
namespace velmora::secretservice {

inline const QString service = QStringLiteral("org.freedesktop.secrets");
inline const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
inline const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
inline const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
inline const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
inline const QString sessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
inline const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// The object path that stands for "none" in the service's answers.
inline const QString noObject = QStringLiteral("/");

} // namespace velmora::secretservice
