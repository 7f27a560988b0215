#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The settings Velmora reads but never writes, which `velmora defaults` lets the user
// set: for each key its kind, how a value is given on the command line, the value
// Velmora uses when the key is absent, and when a running Velmora notices a change.
// The general settings are listed here; a posting plug-in's settings (a service domain,
// say) come from the metadata of the plug-ins found, so a new plug-in brings its own.
class VelmoraDefaultsCatalog
{
public:
    enum class Kind { Minutes, Boolean, Integer, Names, HostName, Text };

    struct Entry
    {
        QString key;
        Kind kind;
        QString meaning;
        QVariant fallback;    // what Velmora uses when unset; invalid: every plug-in found
        bool readAtStartOnly; // a running Velmora keeps the value it started with
    };

    static QList<Entry> entries(); // the general settings, then the plug-ins' own
    // Null for a key this command does not handle; *error then says why (a setting that
    // Velmora keeps itself, a near miss of a known key, or no such setting).
    static std::optional<Entry> entryForKey(const QString& key, QString* error = nullptr);
    // The service domains the plug-ins found declare.
    static QStringList serviceDomainKeys();

    // The value to store for the words given after the key; null with *error when they
    // do not fit the entry's kind. *notes collects remarks that do not stop the write.
    static std::optional<QVariant> parse(const Entry& entry, const QStringList& words,
                                         QString* error, QStringList* notes = nullptr);
    // The stored value as the user would write it: one line each for a list of names.
    // *fits is false when the stored value is not of the entry's kind.
    static QStringList describe(const Entry& entry, const QVariant& value, bool* fits = nullptr);
    static QString kindDescription(Kind kind);
};
