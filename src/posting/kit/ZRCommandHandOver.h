#pragma once

#include <QByteArray>
#include <QString>

// Hands a file to a program the user configured, for a service that lives on the same
// computer rather than on the web. The file is written into a fresh folder of the user's
// that no one else can enter (under the user's runtime folder, with a name no one can
// guess), the program runs without a shell with the file's path as its one argument, and
// the folder is removed again whatever happened. The program's text is a program, found
// on PATH when it has no slash, never a command line: no word of it is split or
// interpreted.
class ZRCommandHandOver
{
public:
    struct Result
    {
        bool succeeded = false;
        QString failure; // why not, for the log
    };

    // Succeeds when the program ran and exited with status 0 within the time-out.
    static Result handOver(const QString& program, const QString& fileName,
                           const QByteArray& contents, int timeoutMilliseconds = 120000);
};
