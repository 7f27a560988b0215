#include "QVExceptionHandler.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Delivers events the way the application object does: through the exception hook.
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A crash of this test process must not leave a report in the user's own folders.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());

    ReportingTestApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    app.setApplicationVersion(QStringLiteral("9.8.7"));
    QVExceptionHandler::install();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QVExceptionHandler::uninstall();
    return result;
}
