// The reporting tests' program: widgets on Qt's offscreen platform in a home of its own
// (a crash of the test process leaves its report there, not in the user's folders), and
// events delivered the way the application object delivers them: through the exception
// hook.
#include "QVExceptionHandler.h"
#include "TestMain.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class ReportingTestApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        return QVExceptionHandler::deliverEvent(
            [&] { return QApplication::notify(receiver, event); });
    }
};

// The hook is in place while the tests run.
class ExceptionHookInstalled : public testing::Environment
{
public:
    void SetUp() override { QVExceptionHandler::install(); }
    void TearDown() override { QVExceptionHandler::uninstall(); }
};

std::unique_ptr<QCoreApplication> makeReportingApplication(int& argc, char** argv)
{
    auto application = std::make_unique<ReportingTestApplication>(argc, argv);
    application->setApplicationName(QStringLiteral("Velmora"));
    application->setApplicationVersion(QStringLiteral("9.8.7"));
    testing::AddGlobalTestEnvironment(new ExceptionHookInstalled);
    return application;
}

} // namespace

const TestProgramKind& testProgramKind()
{
    static const TestProgramKind kind{TestSession::Home, {}, false, makeReportingApplication};
    return kind;
}
