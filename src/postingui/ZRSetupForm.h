#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class ZRIdPopUpButton;

// A plug-in's setup view: labelled rows of fields, check boxes and list pop-ups with
// their refresh buttons. Each control is named (objectName) after the field that holds
// it, so the setup view reads the same in every plug-in.
class ZRSetupForm : public QWidget
{
    Q_OBJECT
public:
    explicit ZRSetupForm(QWidget* parent = nullptr);

    QLineEdit* addTextField(const QString& label, const QString& name,
                            const QString& placeholder = {});
    QLineEdit* addSecureTextField(const QString& label, const QString& name);
    QPlainTextEdit* addTextView(const QString& label, const QString& name);
    QCheckBox* addCheckBox(const QString& text, const QString& name);
    // A pop-up with a "Refresh" button beside it that runs refresh.
    ZRIdPopUpButton* addPopUp(const QString& label, const QString& name,
                              std::function<void()> refresh);

    // Empties every text field and pop-up and turns every check box off.
    void clearControls();

private:
    QFormLayout* _layout;
};
