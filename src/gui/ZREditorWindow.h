#pragma once

#include <QDialog>
#include <QPointer>

// A dialog whose key presses all go to one control, the key view, wherever the keyboard
// focus is, so typing a time works even after a click on a button. Return, keypad Enter
// and Escape are left to the dialog's default and cancel buttons.
class ZREditorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ZREditorWindow(QWidget* parent = nullptr);

    void setKeyView(QWidget* keyView) { _keyView = keyView; }
    QWidget* keyView() const { return _keyView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> _keyView;
};
