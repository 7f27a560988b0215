/*
 * Lays out a notes field, optional pop-ups and two buttons in a modal dialog. The caller adds and
 * fills its pop-ups first, calls runModal(), and on 1 reads the controls back. Nothing is written
 * to a setup here, so the edits last only as long as the caller uses them.
 */
#include "ZRReviewWindow.h"

#include "ZRIdPopUpButton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ZRReviewWindow::ZRReviewWindow(const QString& title, QWidget* parent)
    : QDialog(parent), _layout(new QFormLayout), _notesField(new QLineEdit(this))
{
    setWindowTitle(title);
    setModal(true);
    _notesField->setObjectName(QStringLiteral("_reviewNotesField"));
    _notesField->setMinimumWidth(290);
    _layout->addRow(tr("Notes:"), _notesField);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* submitButton = buttons->addButton(tr("Submit"), QDialogButtonBox::AcceptRole);
    submitButton->setObjectName(QStringLiteral("submitButton"));
    submitButton->setDefault(true);
    QPushButton* cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(submitButton, &QPushButton::clicked, this, &ZRReviewWindow::submit);
    connect(cancelButton, &QPushButton::clicked, this, &ZRReviewWindow::cancel);

    auto* layout = new QVBoxLayout(this);
    // The form layout was created without a parent; adding it here gives it an owner. Being nested
    // above the buttons, it keeps rows added later above them too.
    layout->addLayout(_layout);
    layout->addWidget(buttons);
}

ZRIdPopUpButton* ZRReviewWindow::addPopUp(const QString& label, const QString& name)
{
    // The pop-up comes back empty and belongs to the window; filling it is up to the caller.
    auto* popUp = new ZRIdPopUpButton(this);
    popUp->setObjectName(name);
    _layout->addRow(label, popUp);
    return popUp;
}

int ZRReviewWindow::runModal()
{
    // The size must be settled first, since centring uses it: with a screen centre of (959, 539)
    // and a 400 by 200 window, whose own centre is (199, 99), the window moves to (760, 440).
    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

void ZRReviewWindow::submit()
{
    // 1 is also QDialog::Accepted, so accepted() is emitted.
    done(1);
}

void ZRReviewWindow::cancel()
{
    // The same result as closing the window or pressing Escape.
    done(0);
}
