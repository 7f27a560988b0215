#pragma once

#include <QObject>

#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The feedback window: the user's name, e-mail address, the kind of feedback and a
// message, posted with the program's version and the computer's identification to the
// feedback endpoint. One window for the whole run; it is hidden, not closed, after a
// successful send, and keeps the name, address and kind between showings.
class QVReportingWindowLoader : public QObject
{
    Q_OBJECT
public:
    static QVReportingWindowLoader* sharedLoader();
    ~QVReportingWindowLoader() override;

    QWidget* window() const { return _reportWindow.get(); }

    static constexpr int RequestTimeoutSeconds = 120;

public slots:
    // Shows the window with an empty message; does nothing while it is visible.
    void showWindow();
    // The window's send action.
    void sendReport();

private:
    QVReportingWindowLoader();
    void _buildWindow();

    std::unique_ptr<QWidget> _reportWindow;
    QLineEdit* _nameField = nullptr;
    QLineEdit* _emailField = nullptr;
    QComboBox* _typePopUpButton = nullptr;
    QPlainTextEdit* _descriptionTextView = nullptr;
    QPushButton* _sendButton = nullptr;
};
