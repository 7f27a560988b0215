/*
 * Keeps one process-wide handler pointer; while it is null, the dialog's own exec() runs.
 */
#include "QVVelmoraRunModal.h"

#include <QDialog>

namespace {
RunModalHandler g_handler = nullptr;
}

int runModalDialog(QDialog* dialog)
{
    return g_handler ? g_handler(dialog) : dialog->exec();
}

void setRunModalHandler(RunModalHandler handler)
{
    g_handler = handler;
}
