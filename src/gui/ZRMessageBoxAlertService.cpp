#include "ZRMessageBoxAlertService.h"

#include "QVVelmoraRunModal.h"
#include "ZRImageLibrary.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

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

// Qt sizes a message box to its short message text and wraps the informative text into
// a narrow column of many lines. A box wide enough for two lines of it reads as a
// sentence or two; a long text is still kept to a readable measure.
void widenForText(QMessageBox& box, const QString& informative)
{
    // The box lays itself out again when shown; the label's own minimum width stays.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label || informative.isEmpty())
        return;
    const QFontMetrics metrics = label->fontMetrics();
    int widest = metrics.averageCharWidth() * 80;
    if (const QScreen* screen = box.screen())
        widest = std::min(widest, screen->availableGeometry().width() / 2);
    label->setMinimumWidth(std::min(metrics.horizontalAdvance(informative) / 2 + 40, widest));
}
} // namespace

velmora::AlertAnswer ZRMessageBoxAlertService::run(const velmora::Alert& alert)
{
    ZRImageLibrary::useApplicationIcon(); // also an alert before the pill is up
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Velmora"));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);

    // Each button by its role, so that the desktop's button order places it.
    using Response = velmora::AlertResponse;
    const bool hasAlternate = !alert.alternateButton.isEmpty();
    const Response cancel = hasAlternate || alert.cancelResponse != Response::Alternate
                                ? alert.cancelResponse
                                : Response::Default;
    auto roleOf = [&](Response response) {
        if (response == cancel && hasAlternate) // a lone button is simply the answer
            return QMessageBox::RejectRole;
        if (response == Response::Other)
            return QMessageBox::ActionRole;
        return QMessageBox::AcceptRole; // the affirmative answer
    };
    QPushButton* defaultButton = box.addButton(alert.defaultButton, roleOf(Response::Default));
    QPushButton* alternateButton = nullptr;
    QPushButton* otherButton = nullptr;
    if (hasAlternate)
        alternateButton = box.addButton(alert.alternateButton, roleOf(Response::Alternate));
    if (!alert.otherButton.isEmpty())
        otherButton = box.addButton(alert.otherButton, roleOf(Response::Other));
    auto buttonFor = [&](Response response) {
        switch (response) {
        case Response::Alternate:
            return alternateButton;
        case Response::Other:
            return otherButton;
        default:
            return defaultButton;
        }
    };
    QPushButton* cancelButton = buttonFor(cancel) ? buttonFor(cancel) : defaultButton;
    // Return never presses a button that destroys something.
    box.setDefaultButton(alert.destructiveResponse == Response::Default ? cancelButton
                                                                        : defaultButton);
    box.setEscapeButton(cancelButton);
    widenForText(box, alert.informativeText);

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
