#pragma once

#include <QList>

#include <initializer_list>
#include <set>

// A set of row indexes, kept sorted, as a drag of table rows carries them.
class QVIndexSet
{
public:
    QVIndexSet() = default;
    QVIndexSet(std::initializer_list<int> indexes);
    explicit QVIndexSet(const QList<int>& indexes);

    void addIndex(int index) { _indexes.insert(index); }
    bool containsIndex(int index) const { return _indexes.count(index) != 0; }
    int count() const { return int(_indexes.size()); }
    bool isEmpty() const { return _indexes.empty(); }
    QList<int> toList() const; // ascending

    // How many indexes lie in [location, location + length); 0 for an empty range.
    int countOfIndexesInRange(int location, int length) const;

    friend bool operator==(const QVIndexSet&, const QVIndexSet&) = default;

private:
    std::set<int> _indexes;
};
