#pragma once

#include <QString>

class QVTaskNodeData;

// The stable id by which the journal knows a project, kept in the record's setup
// dictionary under "historyID" (a key older versions carry along untouched): a rename
// or a move in the tree keeps the history.
namespace ZRHistoryProjectID {
inline constexpr const char* key = "historyID";

// The record's id, or empty when it has none yet.
QString of(const QVTaskNodeData& record);
// The record's id; one is given (and kept in the record) when it has none.
// adoptable: an id the journal knows under this record's name that no other record
// carries (the record was last saved before it got its id), used in place of a new one.
QString ensure(QVTaskNodeData& record, const QString& adoptable = {});
// The project of the library that carries the id, or none.
QVTaskNodeData* recordWithID(const QString& id);
// Gives a new id to every record but the first that carries an id already taken (a
// project copied with its dictionary). Answers whether anything changed.
bool makeUnique();
} // namespace ZRHistoryProjectID
