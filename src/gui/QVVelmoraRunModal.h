#pragma once

class QDialog;

// Runs a dialog modally through the application object when there is one, so that
// the modal flag and the Return/Escape routing apply; plain exec() otherwise.
int runModalDialog(QDialog* dialog);

// Installed by the application object.
using RunModalHandler = int (*)(QDialog* dialog);
void setRunModalHandler(RunModalHandler handler);
