#include "QVNewItemNames.h"

#include "QVTaskLibrary.h"

QString QVNewItemNames::newTaskName(const QVTaskLibrary& library)
{
    const QString base = QStringLiteral("New Task");
    if (!library.containsNodeWithName(base))
        return base;
    // There are finitely many projects, so a free number is always found.
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("New Task %1").arg(number);
        if (!library.containsNodeWithName(candidate))
            return candidate;
    }
}

QString QVNewItemNames::newFolderName()
{
    return QStringLiteral("New Folder");
}
