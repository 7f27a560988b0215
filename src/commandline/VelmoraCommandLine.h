#pragma once

#include <QStringList>

// The `velmora COMMAND` client: talks to the running program over the session bus.
class VelmoraCommandLine
{
public:
    // Whether the arguments ask for the client (a command, --help, --version) rather
    // than the program itself.
    static bool isClientInvocation(const QStringList& arguments);
    // Runs the command; answers the exit status. Output goes to stdout, errors to stderr.
    static int run(const QStringList& arguments);
    // Asks a running instance to show its timer window; false when none answers.
    static bool showRunningInstance();
};
