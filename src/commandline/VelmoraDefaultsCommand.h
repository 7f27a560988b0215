#pragma once

#include <QStringList>

class QTextStream;

// `velmora defaults read [KEY]`, `write KEY VALUE...` and `delete KEY`: the settings
// Velmora reads but never writes, changed in the settings file itself, so they work
// whether Velmora runs or not. Values are checked against each key's kind before
// anything is written; an unreadable settings file is left untouched.
class VelmoraDefaultsCommand
{
public:
    // words: what follows "defaults". Answers the exit status.
    static int run(const QStringList& words, QTextStream& out, QTextStream& err);
    static QString usage();
};
