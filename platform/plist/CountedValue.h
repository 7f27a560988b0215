#pragma once

#include <QString>
#include <QVariant>

namespace velmora {

// A value being read, with what it will cost whatever walks it later: how many values
// it stands for (a shared part counted at each place that uses it) and how deep
// containers nest in it (0 for a single value).
struct CountedValue
{
    QVariant value;
    quint64 values = 1;
    int height = 0;
};

// Counts a part into the container that holds it. False, with why, once the container
// stands for more than valueLimit values or nests deeper than PlistConversion::kMaxDepth
// (a shared part may sit deeper here than where it was first read).
bool countPart(CountedValue& container, const CountedValue& part, quint64 valueLimit, QString* why);

} // namespace velmora
