/*
 * Keeps row indexes in a std::set, so duplicates collapse and lists come out ascending.
 */
#include "QVIndexSet.h"

#include <climits>
#include <iterator>

QVIndexSet::QVIndexSet(std::initializer_list<int> indexes) : _indexes(indexes) {}

QVIndexSet::QVIndexSet(const QList<int>& indexes) : _indexes(indexes.begin(), indexes.end()) {}

QList<int> QVIndexSet::toList() const
{
    return QList<int>(_indexes.begin(), _indexes.end());
}

int QVIndexSet::countOfIndexesInRange(int location, int length) const
{
    if (length <= 0)
        return 0;
    const auto first = _indexes.lower_bound(location);
    // The sum is taken in 64 bits because it can pass INT_MAX. For {1, 4, 5, 9}, location 4 and
    // length 3, the limit is 7 and the count 2.
    const long long limit = static_cast<long long>(location) + length;
    const auto end = limit > INT_MAX ? _indexes.end() : _indexes.lower_bound(int(limit));
    return int(std::distance(first, end));
}
