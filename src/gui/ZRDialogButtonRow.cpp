/*
 * Builds a divider and button strip and stacks them under a dialog's body. Neither button is
 * connected here, so a click does only what the row's user has connected to it.
 */
#include "ZRDialogButtonRow.h"

#include "ZRDarkerBackground.h"
#include "ZRTitleDivider.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ZRDialogButtonRow::ZRDialogButtonRow(const QString& cancelTitle, const QString& doneTitle,
                                     QWidget* parent)
    : QWidget(parent)
{
    auto* strip = new ZRDarkerBackground(this);
    // The buttons by their roles: the desktop's convention puts them in order.
    auto* box = new QDialogButtonBox(strip);
    _cancelButton = box->addButton(cancelTitle, QDialogButtonBox::RejectRole);
    _cancelButton->setObjectName(QStringLiteral("cancelButton"));
    _doneButton = box->addButton(doneTitle, QDialogButtonBox::AcceptRole);
    _doneButton->setObjectName(QStringLiteral("doneButton"));
    _doneButton->setDefault(true);
    for (QPushButton* button : {_cancelButton, _doneButton})
        button->setMinimumWidth(88);

    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(16, 10, 16, 12);
    buttons->addWidget(box);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ZRTitleDivider(this));
    column->addWidget(strip);
}

ZRDialogButtonRow* ZRDialogButtonRow::layOut(QDialog* dialog, QLayout* body,
                                             const QString& cancelTitle, const QString& doneTitle)
{
    auto* row = new ZRDialogButtonRow(cancelTitle, doneTitle, dialog);
    // The dialog must not have a layout yet, as Qt refuses a second one.
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the window to the layout's size hint: it follows a body that grows or shrinks, and the
    // user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(body);
    column->addWidget(row);
    return row;
}

void ZRDialogButtonRow::cancel(QDialog* dialog)
{
    _cancelButton->click();
    // Still visible means that no slot closed it, or that a disabled button ignored click(). The
    // qualified call skips the virtual reject(), so an override that calls cancel() is not entered
    // again.
    if (dialog->isVisible())
        dialog->QDialog::reject();
}
