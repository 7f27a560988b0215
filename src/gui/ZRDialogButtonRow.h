#pragma once

#include <QWidget>

class QDialog;
class QLayout;
class QPushButton;

// The bottom of our dialogs: a divider, then a darker strip with the cancelling button
// and the default (confirming) button, in the order of the desktop's convention.
class ZRDialogButtonRow : public QWidget
{
    Q_OBJECT
public:
    ZRDialogButtonRow(const QString& cancelTitle, const QString& doneTitle,
                      QWidget* parent = nullptr);

    // Lays the dialog out: its body above a new row, the window as large as they need.
    static ZRDialogButtonRow* layOut(QDialog* dialog, QLayout* body, const QString& cancelTitle,
                                     const QString& doneTitle);

    // What Escape and the window's close button do: press Cancel; a dialog that nobody
    // closes on Cancel closes all the same.
    void cancel(QDialog* dialog);

    QPushButton* cancelButton() const { return _cancelButton; }
    QPushButton* doneButton() const { return _doneButton; }

private:
    QPushButton* _cancelButton = nullptr;
    QPushButton* _doneButton = nullptr;
};
