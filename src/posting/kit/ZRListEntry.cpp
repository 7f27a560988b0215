/*
 * Turns two parallel XPath results into id and name pairs, and carries such pairs to and from
 * variant maps under two fixed keys.
 */
#include "ZRListEntry.h"

#include "ZRXMLDocument.h"

#include <algorithm>

QVariantMap ZRListEntry::dictionary() const
{
    return {{QStringLiteral("projectID"), identifier}, {QStringLiteral("projectName"), name}};
}

ZRListEntry ZRListEntry::fromDictionary(const QVariantMap& dictionary)
{
    // A missing key reads as an empty text, so a foreign map gives an entry with empty parts, not
    // an error.
    return {dictionary.value(QStringLiteral("projectID")).toString(),
            dictionary.value(QStringLiteral("projectName")).toString()};
}

QVariantList ZRListEntry::dictionaries(const QList<ZRListEntry>& entries)
{
    QVariantList list;
    for (const ZRListEntry& entry : entries)
        list.append(entry.dictionary());
    return list;
}

QList<ZRListEntry> ZRListEntry::entriesFromXPaths(const ZRXMLDocument& document,
                                                  const QString& identifierPath,
                                                  const QString& namePath)
{
    const QStringList identifiers = document.stringValuesForXPath(identifierPath);
    const QStringList names = document.stringValuesForXPath(namePath);
    QList<ZRListEntry> entries;
    // Three ids and two names give two entries. Pairing goes by index alone, so both paths must
    // match once per record to stay in step.
    const qsizetype count = std::min(identifiers.size(), names.size());
    for (qsizetype i = 0; i < count; ++i)
        entries.append({identifiers.at(i), names.at(i)});
    return entries;
}
