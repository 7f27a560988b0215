/*
 * Runs a real polkitd on a private system bus with the project's policy and one test rule
 * installed. The constructor works in a fixed order: bus, policy, rule, daemon; the first step
 * that fails leaves its reason in _startError and ends the setup. The destructor stops the daemon
 * before it touches the installed files.
 */
#include "PolkitTestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 10000;

// For any other action or user the function returns nothing, so polkit goes on to later rules and
// then to the policy's own defaults.
const char* const testRule = R"(// Written by Velmora's tests, removed when they end.
polkit.addRule(function(action, subject) {
    if (action.id == "io.velmora.Velmora.control-timer" && subject.user == "daemon")
        return polkit.Result.YES;
});
)";

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// Gives the same empty result for an empty file and one that cannot be opened, so existence is
// recorded separately in _policyExisted.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString PolkitTestSetup::missingPrerequisite()
{
    if (geteuid() != 0)
        return QStringLiteral("needs root, to install the polkit action and start polkitd");
    if (!QFileInfo(QString::fromLatin1(polkitd)).isExecutable())
        return QStringLiteral("%1 is missing (Debian package polkitd)").arg(polkitd);
    return {};
}

PolkitTestSetup::PolkitTestSetup()
    : _policyPath(QDir(actionsFolder).filePath("io.velmora.Velmora.policy")),
      _rulePath(QDir(rulesFolder).filePath("00-velmora-test.rules"))
{
    if (!_bus.start()) {
        _startError = _bus.why();
        return;
    }
    // Both values must be taken before the policy is overwritten, since the destructor works from
    // them.
    _policyExisted = QFile::exists(_policyPath);
    _previousPolicy = readFile(_policyPath);
    if (!writeFile(_policyPath, readFile(VELMORA_POLKIT_POLICY))) {
        _startError = "cannot install " + _policyPath;
        return;
    }
    if (!QDir().mkpath(rulesFolder) || !writeFile(_rulePath, testRule)) {
        _startError = "cannot write " + _rulePath;
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", _bus.address());
    _polkitd.setProcessEnvironment(environment);
    _polkitd.setProcessChannelMode(QProcess::MergedChannels);
    _polkitd.start(polkitd, {"--no-debug"});
    // A started process may not be answering yet; owning its bus name shows that polkitd is. Each
    // wait has its own 10 seconds.
    if (!_polkitd.waitForStarted(startTimeoutMs) ||
        !_bus.waitForName("org.freedesktop.PolicyKit1", startTimeoutMs))
        _startError = "polkitd did not come up: " + _polkitd.errorString() + "\n" +
                      QString::fromUtf8(_polkitd.readAll());
}

PolkitTestSetup::~PolkitTestSetup()
{
    if (_polkitd.state() != QProcess::NotRunning) {
        _polkitd.terminate();
        if (!_polkitd.waitForFinished(5000)) {
            _polkitd.kill();
            _polkitd.waitForFinished(5000);
        }
    }
    QFile::remove(_rulePath);
    if (_policyExisted)
        writeFile(_policyPath, _previousPolicy);
    else
        QFile::remove(_policyPath);
}
