#pragma once

#include "QVExceptionInfo.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// One reported exception: a window with the exception, its call stack and room for the
// user's own description, whose send action posts all of it to the report endpoint.
// The reporter lives until a successful send, or until its window is closed without
// sending (the report is dropped then).
class QVExceptionReporter : public QObject
{
    Q_OBJECT
public:
    // Builds and shows a reporter window; nothing (and no window) for an ignored
    // exception. The stack shown is the exception's; without one, the caller's.
    static QVExceptionReporter* reporterWithException(const QVExceptionInfo& exception);

    ~QVExceptionReporter() override;

    QWidget* window() const { return _reporterWindow.get(); }
    const QVExceptionInfo& exception() const { return _exception; }

    static constexpr int RequestTimeoutSeconds = 20;

public slots:
    // The window's send action.
    void sendReport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QVExceptionReporter(const QVExceptionInfo& exception);
    void _buildWindow();

    std::unique_ptr<QWidget> _reporterWindow;
    QPlainTextEdit* _userInput = nullptr;
    QPlainTextEdit* _stackTrace = nullptr;
    QPushButton* _sendButton = nullptr;
    QVExceptionInfo _exception;
    bool _sending = false;
};
