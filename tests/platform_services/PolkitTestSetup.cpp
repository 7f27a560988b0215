#include "PolkitTestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 10000;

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
    : m_policyPath(QDir(actionsFolder).filePath("io.velmora.Velmora.policy")),
      m_rulePath(QDir(rulesFolder).filePath("00-velmora-test.rules"))
{
    if (!m_bus.start()) {
        m_startError = m_bus.why();
        return;
    }
    m_policyExisted = QFile::exists(m_policyPath);
    m_previousPolicy = readFile(m_policyPath);
    if (!writeFile(m_policyPath, readFile(VELMORA_POLKIT_POLICY))) {
        m_startError = "cannot install " + m_policyPath;
        return;
    }
    if (!QDir().mkpath(rulesFolder) || !writeFile(m_rulePath, testRule)) {
        m_startError = "cannot write " + m_rulePath;
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address());
    m_polkitd.setProcessEnvironment(environment);
    m_polkitd.setProcessChannelMode(QProcess::MergedChannels);
    m_polkitd.start(polkitd, {"--no-debug"});
    if (!m_polkitd.waitForStarted(startTimeoutMs) ||
        !m_bus.waitForName("org.freedesktop.PolicyKit1", startTimeoutMs))
        m_startError = "polkitd did not come up: " + m_polkitd.errorString() + "\n" +
                       QString::fromUtf8(m_polkitd.readAll());
}

PolkitTestSetup::~PolkitTestSetup()
{
    if (m_polkitd.state() != QProcess::NotRunning) {
        m_polkitd.terminate();
        if (!m_polkitd.waitForFinished(5000)) {
            m_polkitd.kill();
            m_polkitd.waitForFinished(5000);
        }
    }
    QFile::remove(m_rulePath);
    if (m_policyExisted)
        writeFile(m_policyPath, m_previousPolicy);
    else
        QFile::remove(m_policyPath);
}
