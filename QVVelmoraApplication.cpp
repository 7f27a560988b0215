#include "QVVelmoraApplication.h"

#include "PlatformServices.h"
#include "QVExceptionHandler.h"
#include "QVVelmoraRunModal.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRPosting.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalSockets[2] = {-1, -1};

void quitSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

bool isDialogKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
           key->key() == Qt::Key_Escape;
}
} // namespace

QVVelmoraApplication::QVVelmoraApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velmora"));
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    setDesktopFileName(QStringLiteral("io.velmora.Velmora"));
    setQuitOnLastWindowClosed(false);
    // Every window and alert carries our icon, also where no desktop file is installed; it
    // is set once the pill is up (ZRImageLibrary::useApplicationIcon()).
    setRunModalHandler([](QDialog* dialog) {
        QVVelmoraApplication* app = sharedApplication();
        return app ? app->runModalForWindow(dialog) : dialog->exec();
    });
}

void QVVelmoraApplication::prepareSettingsStore()
{
    const QString aside = velmora::SettingsStore::setAsideUnreadableFile();
    if (aside.isEmpty())
        return;
    velmora::systemLog(QStringLiteral("The settings file could not be read; it was moved to ") +
                       aside);
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Your settings file could not be read.");
    alert.informativeText =
        QStringLiteral(
            "Velmora starts with fresh settings. The unreadable file was kept as \"%1\".")
            .arg(aside);
    velmora::PlatformServices::current().alerts().run(alert);
}

QVVelmoraApplication::~QVVelmoraApplication()
{
    if (g_signalSockets[0] >= 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        ::close(g_signalSockets[0]);
        ::close(g_signalSockets[1]);
        g_signalSockets[0] = g_signalSockets[1] = -1;
    }
}

QVVelmoraApplication* QVVelmoraApplication::sharedApplication()
{
    return qobject_cast<QVVelmoraApplication*>(QCoreApplication::instance());
}

QString QVVelmoraApplication::installedPluginFolder()
{
    return ZRPosting::installedPluginFolder();
}

void QVVelmoraApplication::awakeFromNib()
{
    ZRPosting::_reloadBundles(ZRPosting::standardPluginFolders(installedPluginFolder()));
}

int QVVelmoraApplication::runModalForWindow(QDialog* window)
{
    window->activateWindow();
    window->raise();
    QDialog* outer = _modalWindow;
    const bool wasModal = _isModal;
    _isModal = true;
    _modalWindow = window;
    const int result = window->exec();
    _modalWindow = outer;
    _isModal = wasModal;
    return result;
}

void QVVelmoraApplication::stopModal()
{
    stopModalWithCode(QDialog::Rejected);
}

void QVVelmoraApplication::stopModalWithCode(int code)
{
    _isModal = false;
    if (_modalWindow)
        _modalWindow->done(code);
}

void QVVelmoraApplication::installQuitSignalHandlers()
{
    if (g_signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    _signalNotifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_signalSockets[1], &byte, 1);
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = quitSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool QVVelmoraApplication::_routeModalKey(QEvent* event)
{
    if (!_isModal || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isDialogKey(key))
        return false;
    QWidget* window = activeModalWidget();
    if (!window)
        return false;
    // The focused control gives up its edit first, then the window's default or cancel
    // button acts; the key goes nowhere else.
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    QApplication::notify(window, event);
    return true;
}

bool QVVelmoraApplication::notify(QObject* receiver, QEvent* event)
{
    // An exception escaping an event handler is offered as a report; the loop goes on.
    return QVExceptionHandler::deliverEvent([&] {
        if (_routeModalKey(event))
            return true;
        return QApplication::notify(receiver, event);
    });
}
