#pragma once

#include "ZRListEntry.h"

#include <QComboBox>
#include <QList>
#include <QString>

// A pop-up of a service's list: each item's title is an entry's name and its tool tip
// the entry's id; the id is what goes into a posting setup.
class ZRIdPopUpButton : public QComboBox
{
    Q_OBJECT
public:
    explicit ZRIdPopUpButton(QWidget* parent = nullptr);

    void removeAllItems() { clear(); }
    // Removes every item, then appends one per entry; the first is selected.
    void refill(const QList<ZRListEntry>& entries);
    void addEntries(const QList<ZRListEntry>& entries);

    QString identifierAt(int index) const;
    // "" when no item is selected.
    QString identifierOfSelectedItem() const;
    QString titleOfSelectedItem() const;
    // Selects the first item carrying the id; answers false (and keeps the selection)
    // when no item does.
    bool selectItemWithIdentifier(const QString& identifier);
};
