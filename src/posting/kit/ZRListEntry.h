#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ZRXMLDocument;

// One (id, name) pair of a service's list (projects, tasks, issues, invoices...). In a
// dictionary it is {"projectID": id, "projectName": name}, whatever the kind of list.
struct ZRListEntry
{
    QString identifier;
    QString name;

    bool operator==(const ZRListEntry&) const = default;

    QVariantMap dictionary() const;
    static ZRListEntry fromDictionary(const QVariantMap& dictionary);
    static QVariantList dictionaries(const QList<ZRListEntry>& entries);

    // Pairs the texts at two paths of a document by position, in document order, as far
    // as both lists reach.
    static QList<ZRListEntry> entriesFromXPaths(const ZRXMLDocument& document,
                                                const QString& identifierPath,
                                                const QString& namePath);
};
