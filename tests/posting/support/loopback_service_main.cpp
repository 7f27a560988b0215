// The service double as a program of its own, for tests that drive the real Velmora
// from a shell script. It writes its port to PORT_FILE once it listens, and each request
// to LOG_FILE as "METHOD TARGET" the moment it arrives (before any delayed answer).
//
//   velmora_loopback_service PORT_FILE LOG_FILE [--delay MS] [--hold-until FILE]
//                            [--record FOLDER]
//                            [--answer METHOD PATH STATUS]...
//                            [--answer-body METHOD PATH STATUS BODY]...
//                            [--answer-when-body-contains METHOD PATH MARKER STATUS BODY]...
//
// --hold-until: every answer waits until FILE exists (the test makes it once it has seen
// what it wanted while the answer was outstanding).
// --record: request N (line N of LOG_FILE) is also written whole to FOLDER/N: its
// headers as "name: value" lines (names in lower case), an empty line, its body. The
// file is complete before its line reaches the log.
// --answer-when-body-contains: an answer only for requests whose body holds MARKER,
// chosen before the answers by method and path alone (services that take every call at
// one endpoint).
//
// Ends on SIGTERM or SIGINT.

#include "ServiceDouble.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};
void stopOnSignal(int)
{
    g_stop = true;
}

bool record(const RecordedRequest& request, const QString& folder, qsizetype number)
{
    QSaveFile file(folder + u'/' + QString::number(number));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header)
        file.write((header.key() + QStringLiteral(": ") + header.value() + u'\n').toUtf8());
    file.write("\n" + request.body);
    return file.commit();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s PORT_FILE LOG_FILE [--delay MS] [--hold-until FILE] "
                     "[--record FOLDER] [--answer METHOD PATH STATUS]... "
                     "[--answer-body METHOD PATH STATUS BODY]... "
                     "[--answer-when-body-contains METHOD PATH MARKER STATUS BODY]...\n",
                     argv[0]);
        return 2;
    }
    ServiceDouble service;
    QString recordFolder;
    for (int i = 3; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--delay" && i + 1 < argc) {
            service.delayAnswers(std::chrono::milliseconds(QByteArray(argv[++i]).toLongLong()));
        } else if (option == "--hold-until" && i + 1 < argc) {
            const QString release = QString::fromLocal8Bit(argv[++i]);
            service.holdAnswersUntil([release] { return QFile::exists(release); });
        } else if (option == "--record" && i + 1 < argc) {
            recordFolder = QString::fromLocal8Bit(argv[++i]);
            if (!QDir().mkpath(recordFolder))
                return 1;
        } else if (option == "--answer" && i + 3 < argc) {
            const QString method = QString::fromLocal8Bit(argv[i + 1]);
            const QString path = QString::fromLocal8Bit(argv[i + 2]);
            service.answer(method, path, QByteArray(argv[i + 3]).toInt(), QByteArray());
            i += 3;
        } else if (option == "--answer-body" && i + 4 < argc) {
            service.answer(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]),
                           QByteArray(argv[i + 3]).toInt(), QByteArray(argv[i + 4]));
            i += 4;
        } else if (option == "--answer-when-body-contains" && i + 5 < argc) {
            service.answerWhenBodyContains(
                QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]),
                QByteArray(argv[i + 3]), QByteArray(argv[i + 4]).toInt(), QByteArray(argv[i + 5]));
            i += 5;
        } else {
            std::fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGINT, stopOnSignal);

    QSaveFile portFile(QString::fromLocal8Bit(argv[1]));
    if (!portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(QByteArray::number(service.port()) + '\n');
    if (!portFile.commit())
        return 1;

    QFile log(QString::fromLocal8Bit(argv[2]));
    if (!log.open(QIODevice::Append))
        return 1;
    qsizetype logged = 0;
    while (!g_stop) {
        const QList<RecordedRequest> requests = service.requests();
        for (; logged < requests.size(); ++logged) {
            const RecordedRequest& request = requests.at(logged);
            if (!recordFolder.isEmpty() && !record(request, recordFolder, logged + 1))
                return 1;
            log.write((request.method + u' ' + request.target + u'\n').toUtf8());
            log.flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
