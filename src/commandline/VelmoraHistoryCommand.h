#pragma once

#include <QStringList>

class QTextStream;

// `velmora export` and `velmora report`: the history journal read straight from its
// file (read-only; it may be written meanwhile by the running Velmora).
class VelmoraHistoryCommand
{
public:
    // command: "export" or "report"; words: what follows it. Answers the exit status.
    static int run(const QString& command, const QStringList& words, QTextStream& out,
                   QTextStream& err);
    static QString usage();
};
