#pragma once

#include <QApplication>

class QDialog;
class QSocketNotifier;

// The application object: remembers whether a modal window it started is running, and
// while one is, hands Return, keypad Enter and Escape to the window itself so that its
// default or cancel button acts even while a control in it is being edited.
class QVVelmoraApplication : public QApplication
{
    Q_OBJECT
public:
    QVVelmoraApplication(int& argc, char** argv);
    ~QVVelmoraApplication() override;

    static QVVelmoraApplication* sharedApplication();

    // Loads the posting plug-ins: the install's folder, then the user's.
    void awakeFromNib();
    static QString installedPluginFolder();

    int runModalForWindow(QDialog* window);
    void stopModal();
    void stopModalWithCode(int code);
    bool isRunningInModalMode() const { return _isModal; }

    // SIGTERM and SIGINT end the program the way Quit does.
    void installQuitSignalHandlers();
    // Before anything reads the settings: a settings file that cannot be read is moved
    // aside (and the user told) rather than overwritten.
    void prepareSettingsStore();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool _routeModalKey(QEvent* event);

    bool _isModal = false;
    QDialog* _modalWindow = nullptr;
    QSocketNotifier* _signalNotifier = nullptr;
};
