/*
 * Shows a list of names while keeping each entry's id in the item's tool tip role, so the id needs
 * no second list kept in step. Selection is saved and restored by id, not by position, and so
 * survives a list that comes back in another order.
 */
#include "ZRIdPopUpButton.h"

ZRIdPopUpButton::ZRIdPopUpButton(QWidget* parent) : QComboBox(parent)
{
    // The width follows the minimum length set below, so a long name does not widen the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

void ZRIdPopUpButton::refill(const QList<ZRListEntry>& entries)
{
    removeAllItems();
    addEntries(entries);
}

void ZRIdPopUpButton::addEntries(const QList<ZRListEntry>& entries)
{
    for (const ZRListEntry& entry : entries) {
        addItem(entry.name);
        // addItem() has just appended the item, so it is the last one.
        setItemData(count() - 1, entry.identifier, Qt::ToolTipRole);
    }
}

QString ZRIdPopUpButton::identifierAt(int index) const
{
    if (index < 0 || index >= count())
        return QStringLiteral("");
    return itemData(index, Qt::ToolTipRole).toString();
}

QString ZRIdPopUpButton::identifierOfSelectedItem() const
{
    return identifierAt(currentIndex());
}

QString ZRIdPopUpButton::titleOfSelectedItem() const
{
    return currentIndex() < 0 ? QStringLiteral("") : itemText(currentIndex());
}

bool ZRIdPopUpButton::selectItemWithIdentifier(const QString& identifier)
{
    // The match is exact, and the first one wins when an id occurs twice.
    for (int i = 0; i < count(); ++i) {
        if (identifierAt(i) == identifier) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
