/*
 * Turns the words of a command line into an exit status, either locally or by calling the running
 * program over the session bus. Help, version and the commands that work on files are answered
 * first and need no bus. For the rest, the words are checked before the bus is touched, so a
 * mistyped command is reported as such whether or not Velmora runs. Each bus call then goes
 * through one helper that prints errors, and the reply decides the status. Results and errors go
 * to separate shared streams.
 */
#include "VelmoraCommandLine.h"

#include "VelmoraControlInterface.h"
#include "VelmoraDefaultsCommand.h"
#include "VelmoraHistoryCommand.h"
#include "ZRTimeTransformer.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusReply>
#include <QTextStream>

#include <cstdio>

namespace {

// Together with 0 for success these let a script tell a mistyped command (2) from an absent
// Velmora (3) and from a command that was sent but did not succeed (1).
constexpr int kExitUsage = 2;
constexpr int kExitNotRunning = 3;
constexpr int kExitFailed = 1;
// No command waits for a dialog of Velmora's; what may take a while is a post (the
// service's answers, a review the user set up) and the administrator's password when
// starting or stopping needs it.
int callTimeoutMs(const QString& command)
{
    // The value becomes the limit of a single blocking bus call: 600000 ms for a post, 120000 ms
    // where a password may be asked for, and 25000 ms for everything else.
    if (command == QLatin1String("post"))
        return 10 * 60 * 1000;
    if (command == QLatin1String("start") || command == QLatin1String("stop") ||
        command == QLatin1String("toggle"))
        return 2 * 60 * 1000;
    return 25 * 1000;
}

// Goes to stdout with status 0 when asked for and to stderr with status 2 after an unknown
// command. The default format named here is a copy of the one in run(), so the two have to change
// together.
const char* const kUsage =
    "Usage: velmora [COMMAND]\n"
    "\n"
    "Without a command, starts Velmora (or shows the timer of the one already running).\n"
    "\n"
    "Commands, sent to the running Velmora:\n"
    "  start             start the clock on the current project\n"
    "  stop              stop the clock and store the time in the project\n"
    "  toggle            start or stop the clock\n"
    "  status [--format FORMAT]\n"
    "                    print the project and its time; exits with 3 when Velmora is\n"
    "                    not running. FORMAT may use {project}, {time}, {seconds},\n"
    "                    {state} (running or stopped); default \"{project} {time} {state}\"\n"
    "  projects          list the projects\n"
    "  switch NAME       make NAME the current project\n"
    "  post              post the current project's time\n"
    "  show              show the timer window\n"
    "\n"
    "Settings without a window, in the settings file (Velmora need not run):\n"
    "  defaults read [KEY]        print a setting, or all of them\n"
    "  defaults write KEY VALUE   store a setting, checked against its kind\n"
    "  defaults delete KEY        go back to the default\n"
    "                    KEY is IdleTime, QVDontDrawSeconds, QVTimerSize, PostMethods,\n"
    "                    QVLoggingEnabled or <Service>ServiceDomain; see\n"
    "                    velmora defaults --help\n"
    "\n"
    "History, from the journal file (Velmora need not run):\n"
    "  export [--from DATE] [--to DATE] [--format csv|json] [--output FILE]\n"
    "  report [--day|--week] [--date DATE]\n"
    "                    see velmora export --help\n"
    "\n"
    "  -h, --help        show this help\n"
    "  -v, --version     show the version\n";

// Created on first use and shared by all callers, so their output stays in order. The stream
// buffers; what is left is written when it is destroyed at normal program exit.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The gate for run(): a word not listed here ends as a usage error before any branch sees it. A
// new command needs an entry here and either a branch of its own or a line in the table of bus
// methods.
const QStringList kCommands{"start", "stop", "toggle",   "status", "projects", "switch",
                            "post",  "show", "defaults", "export", "report"};

// Message and status are kept together so that a missing bus, a missing service and a failed
// status query all end the same way for the caller.
int notRunning()
{
    err() << "Velmora is not running.\n";
    return kExitNotRunning;
}

} // namespace

// The first element is the program's own name, so {"velmora"} has size 1 and starts the program,
// while {"velmora", "status"} has size 2 and goes to run().
bool VelmoraCommandLine::isClientInvocation(const QStringList& arguments)
{
    // The program itself takes no arguments: any word is for the client, which answers
    // an unknown one with the usage rather than starting a second tray item.
    return arguments.size() >= 2;
}

bool VelmoraCommandLine::showRunningInstance()
{
    // The call blocks until it is answered or times out, and only a proper reply counts. An error,
    // such as the instance quitting between the validity check and the call, gives false just as
    // an absent service does.
    QDBusInterface velmora(QLatin1String(VelmoraControlInterface::serviceName),
                           QLatin1String(VelmoraControlInterface::objectPath),
                           QLatin1String(VelmoraControlInterface::interfaceName),
                           QDBusConnection::sessionBus());
    if (!velmora.isValid())
        return false;
    return velmora.call(QStringLiteral("Show")).type() == QDBusMessage::ReplyMessage;
}

int VelmoraCommandLine::run(const QStringList& arguments)
{
    // value() gives an empty string when there is no such word; that is not a known command, so it
    // ends in the usage error instead of an out-of-range access.
    const QString command = arguments.value(1);
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        out() << kUsage;
        return 0;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        out() << "velmora " << VELMORA_VERSION << "\n";
        return 0;
    }
    if (!kCommands.contains(command)) {
        err() << "velmora: unknown command \"" << command << "\"\n\n" << kUsage;
        return kExitUsage;
    }
    // These commands must branch off before the bus is used, because they work on files and have
    // to succeed while Velmora is not running. They receive only the words after the command name.
    if (command == QLatin1String("defaults"))
        return VelmoraDefaultsCommand::run(arguments.mid(2), out(), err());
    if (command == QLatin1String("export") || command == QLatin1String("report")) {
        const QStringList words = arguments.mid(2);
        if (words.contains(QLatin1String("--help")) || words.contains(QLatin1String("-h"))) {
            out() << VelmoraHistoryCommand::usage();
            return 0;
        }
        return VelmoraHistoryCommand::run(command, words, out(), err());
    }

    QString format = QStringLiteral("{project} {time} {state}");
    // A project name has to arrive as one word: switch "My Project" leaves one element here, while
    // the unquoted form leaves two and is refused. Likewise status accepts nothing at all or
    // exactly the pair --format FORMAT.
    const QStringList rest = arguments.mid(2);
    if (command == QLatin1String("status")) {
        if (rest.size() == 2 && rest.at(0) == QLatin1String("--format"))
            format = rest.at(1);
        else if (!rest.isEmpty()) {
            err() << "velmora: status takes only --format FORMAT\n";
            return kExitUsage;
        }
    } else if (command == QLatin1String("switch")) {
        if (rest.size() != 1) {
            err() << "velmora: switch takes one project name\n";
            return kExitUsage;
        }
    } else if (!rest.isEmpty()) {
        err() << "velmora: " << command << " takes no arguments\n";
        return kExitUsage;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return notRunning();
    QDBusInterface velmora(QLatin1String(VelmoraControlInterface::serviceName),
                           QLatin1String(VelmoraControlInterface::objectPath),
                           QLatin1String(VelmoraControlInterface::interfaceName), bus);
    // No service of that name on the bus means there is nobody to send the command to, so this
    // ends with 3 before any method is called.
    if (!velmora.isValid())
        return notRunning();
    const int timeoutMs = callTimeoutMs(command);
    // Set before the first call, and valid for each call separately: status makes three, so with
    // 25 seconds each it can wait up to 75 seconds in total.
    velmora.setTimeout(timeoutMs);

    // Prints the error but still returns the reply, so every caller has to test it with failed().
    // The three timeout kinds share one message that names the limit, 600 seconds for a post;
    // other errors show the text that came with the reply.
    auto call = [&velmora, timeoutMs](const QString& method, const QVariantList& args = {}) {
        QDBusMessage reply = velmora.callWithArgumentList(QDBus::Block, method, args);
        if (reply.type() != QDBusMessage::ErrorMessage)
            return reply;
        const QDBusError::ErrorType type = QDBusError(reply).type();
        if (type == QDBusError::NoReply || type == QDBusError::Timeout ||
            type == QDBusError::TimedOut)
            err() << "velmora: Velmora did not answer within " << timeoutMs / 1000 << " seconds.\n";
        else
            err() << "velmora: " << reply.errorMessage() << "\n";
        return reply;
    };
    // Stricter than the test inside call(): a message that is neither an error nor a reply also
    // counts as failed.
    auto failed = [](const QDBusMessage& reply) {
        return reply.type() != QDBusMessage::ReplyMessage;
    };

    if (command == QLatin1String("status")) {
        const QDBusMessage project = call(QStringLiteral("Project"));
        const QDBusMessage seconds = call(QStringLiteral("Seconds"));
        const QDBusMessage running = call(QStringLiteral("Running"));
        if (failed(project) || failed(seconds) || failed(running))
            return notRunning();
        // value(0) on an empty argument list gives an invalid variant, which converts to 0, so a
        // reply without arguments cannot cause an out-of-range access.
        const qulonglong secs = seconds.arguments().value(0).toULongLong();
        QString line = format;
        line.replace(QLatin1String("{project}"), project.arguments().value(0).toString());
        line.replace(QLatin1String("{time}"), ZRTimeTransformer::stringFromSeconds(secs));
        line.replace(QLatin1String("{seconds}"), QString::number(secs));
        line.replace(QLatin1String("{state}"), running.arguments().value(0).toBool()
                                                   ? QStringLiteral("running")
                                                   : QStringLiteral("stopped"));
        out() << line << "\n";
        return 0;
    }
    if (command == QLatin1String("projects")) {
        const QDBusMessage reply = call(QStringLiteral("Projects"));
        if (failed(reply))
            return kExitFailed;
        for (const QString& name : reply.arguments().value(0).toStringList())
            out() << name << "\n";
        return 0;
    }

    // Translates the remaining commands to their bus methods. A command in kCommands without a
    // branch above must be listed here, or the lookup yields an empty method name.
    static const QHash<QString, QString> methods{{"start", "Start"},   {"stop", "Stop"},
                                                 {"toggle", "Toggle"}, {"switch", "Switch"},
                                                 {"post", "Post"},     {"show", "Show"}};
    QVariantList args;
    if (command == QLatin1String("switch"))
        args.append(rest.at(0));
    const QDBusMessage reply = call(methods.value(command), args);
    if (failed(reply))
        return kExitFailed;
    // A reply alone is not success for start and stop: the boolean in it is read in opposite
    // senses, false failing a start and true failing a stop. The other commands succeed with any
    // proper reply.
    if (command == QLatin1String("start") && !reply.arguments().value(0).toBool())
        return kExitFailed; // no project, or the administrator check refused
    if (command == QLatin1String("stop") && reply.arguments().value(0).toBool())
        return kExitFailed;
    return 0;
}
