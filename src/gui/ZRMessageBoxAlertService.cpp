#include "ZRMessageBoxAlertService.h"

#include "QVVelmoraRunModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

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

    QApplication::setActiveWindow(&box);
    runModalDialog(&box);

    velmora::AlertAnswer answer;
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == alternateButton)
        answer.response = velmora::AlertResponse::Alternate;
    else if (clicked && clicked == otherButton)
        answer.response = velmora::AlertResponse::Other;
    answer.suppressed = suppression && suppression->isChecked();
    return answer;
}
