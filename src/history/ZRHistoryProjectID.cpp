/*
 * Gives task records an id, kept in their setup dictionary, and finds records by it. Lookup and
 * makeUnique go through the shared library's tasks, while of and ensure work on a single record.
 */
#include "ZRHistoryProjectID.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"

#include <QSet>
#include <QUuid>

namespace ZRHistoryProjectID {

QString of(const QVTaskNodeData& record)
{
    return record.setupDictionary().value(QLatin1String(key)).toString();
}

QString ensure(QVTaskNodeData& record, const QString& adoptable)
{
    QString id = of(record);
    if (!id.isEmpty())
        return id;
    id = adoptable.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : adoptable;
    record.setupDictionary().insert(QLatin1String(key), id);
    return id;
}

QVTaskNodeData* recordWithID(const QString& id)
{
    // Records without an id read as empty, so an empty id would match the first of them.
    if (id.isEmpty())
        return nullptr;
    for (QVTaskNodeData* record : QVTaskLibrary::sharedLibrary().tasks()) {
        if (of(*record) == id)
            return record;
    }
    return nullptr;
}

bool makeUnique()
{
    QSet<QString> seen;
    bool changed = false;
    for (QVTaskNodeData* record : QVTaskLibrary::sharedLibrary().tasks()) {
        const QString id = of(*record);
        if (id.isEmpty())
            continue;
        if (seen.contains(id)) {
            // The first holder keeps the id. Removal comes first because ensure leaves an existing
            // id alone.
            record->setupDictionary().remove(QLatin1String(key));
            ensure(*record);
            changed = true;
        }
        seen.insert(of(*record));
    }
    return changed;
}

} // namespace ZRHistoryProjectID
