#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class ZRIdPopUpButton;

// The window some plug-ins show before a post, in which the user may change the note
// and the chosen list items for that post only. Submit ends it with 1, Cancel (or
// closing it) with 0.
class ZRReviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ZRReviewWindow(const QString& title, QWidget* parent = nullptr);

    QLineEdit* notesField() const { return _notesField; }
    ZRIdPopUpButton* addPopUp(const QString& label, const QString& name);
    // Centres the window and runs it modally.
    int runModal();

public slots:
    void submit();
    void cancel();

private:
    QFormLayout* _layout;
    QLineEdit* _notesField;
};
