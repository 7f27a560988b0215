#pragma once

#include <QString>

class QVTaskLibrary;

// The names new items get in the Projects pane: "New Task", or the first "New Task N"
// (N = 1, 2, ...) no project has yet; a new folder is always "New Folder".
class QVNewItemNames
{
public:
    static QString newTaskName(const QVTaskLibrary& library);
    static QString newFolderName();
};
