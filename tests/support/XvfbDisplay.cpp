#include "XvfbDisplay.h"

#include "WaitUntil.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

bool XvfbDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbDisplay::start(const QSize& screen, const QStringList& extraArguments)
{
    stop();
    // Xvfb writes the display's number to the descriptor given (its standard output here)
    // once it takes connections. -noreset: without it the server starts over each time its
    // last client leaves, and drops a client that connects meanwhile ("cannot open
    // display"), as a tool that only looked at the display makes it do.
    _server.setStandardErrorFile(QProcess::nullDevice());
    _server.start(QStringLiteral("Xvfb"),
                  QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-noreset")} +
                      extraArguments);
    QByteArray number;
    // No event loop may run yet: the process is read by waiting on it.
    waitUntil([&] {
        _server.waitForReadyRead(100);
        number += _server.readAllStandardOutput();
        return number.contains('\n') || _server.state() == QProcess::NotRunning;
    });
    bool isNumber = false;
    number.trimmed().toInt(&isNumber);
    if (!isNumber || _server.state() != QProcess::Running) {
        _why = QStringLiteral("Xvfb (Debian package xvfb) did not start: ") + _server.errorString();
        stop();
        return false;
    }
    _display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

void XvfbDisplay::stop()
{
    if (_server.state() != QProcess::NotRunning) {
        _server.terminate();
        if (!_server.waitForFinished(patienceMs)) {
            _server.kill();
            _server.waitForFinished();
        }
    }
    _display.clear();
}

bool XvfbDisplay::xdotool(const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(patienceMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
