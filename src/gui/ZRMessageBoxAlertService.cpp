#include "ZRMessageBoxAlertService.h"

#include "QVVelmoraRunModal.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
// The accessory goes under the texts, above the buttons.
void placeAccessory(QMessageBox& box, QWidget* accessory)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    const int buttonsIndex = grid && buttons ? grid->indexOf(buttons) : -1;
    if (buttonsIndex < 0) {
        accessory->setParent(&box);
        if (box.layout())
            box.layout()->addWidget(accessory);
        return;
    }
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(buttonsIndex, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(buttons);
    const int textColumn = grid->columnCount() > 1 ? 1 : 0;
    grid->addWidget(accessory, row, textColumn, 1, grid->columnCount() - textColumn, Qt::AlignLeft);
    grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
    accessory->show();
}
} // namespace

velmora::AlertAnswer ZRMessageBoxAlertService::run(const velmora::Alert& alert)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Velmora"));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);

    QPushButton* defaultButton = box.addButton(alert.defaultButton, QMessageBox::AcceptRole);
    QPushButton* alternateButton = nullptr;
    QPushButton* otherButton = nullptr;
    if (!alert.alternateButton.isEmpty())
        alternateButton = box.addButton(alert.alternateButton, QMessageBox::RejectRole);
    if (!alert.otherButton.isEmpty())
        otherButton = box.addButton(alert.otherButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(alternateButton ? alternateButton : defaultButton);

    QCheckBox* suppression = nullptr;
    if (!alert.suppressionText.isEmpty()) {
        suppression = new QCheckBox(alert.suppressionText, &box);
        box.setCheckBox(suppression);
    }

    // The accessory belongs to the caller: it is handed back before the box goes away.
    QPointer<QWidget> accessory = qobject_cast<QWidget*>(alert.accessoryView);
    QWidget* accessoryParent = accessory ? accessory->parentWidget() : nullptr;
    if (accessory)
        placeAccessory(box, accessory);

    runModalDialog(&box);

    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryParent);
    }

    velmora::AlertAnswer answer;
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == alternateButton)
        answer.response = velmora::AlertResponse::Alternate;
    else if (clicked && clicked == otherButton)
        answer.response = velmora::AlertResponse::Other;
    answer.suppressed = suppression && suppression->isChecked();
    return answer;
}
