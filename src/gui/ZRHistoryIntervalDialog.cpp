/*
 * Lets the user edit the start and end of one journal interval in two date fields and hands the
 * result back. Nothing is stored here: after exec() returns Accepted, the caller reads start() and
 * end() and passes them on.
 */
#include "ZRHistoryIntervalDialog.h"

#include "ZRDialogButtonRow.h"
#include "ZRJournalRecords.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

ZRHistoryIntervalDialog::ZRHistoryIntervalDialog(const ZRJournalInterval& interval, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Interval"));
    auto* form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 16);
    auto* project = new QLabel(interval.projectName);
    // Otherwise QLabel guesses the format, and a project named "<b>x</b>" would show as a bold x.
    project->setTextFormat(Qt::PlainText);
    form->addRow(QStringLiteral("Project:"), project);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    _start = new QDateTimeEdit;
    _end = new QDateTimeEdit;
    for (QDateTimeEdit* edit : {_start, _end}) {
        edit->setDisplayFormat(format);
        edit->setTimeSpec(Qt::LocalTime);
    }
    form->addRow(QStringLiteral("&Start:"), _start);
    form->addRow(QStringLiteral("&End:"), _end);
    // Both fields are set to local time above, so the journal's moments are converted before they
    // go in.
    setRange(interval.start.toDateTime().toLocalTime(), interval.end.toDateTime().toLocalTime());
    ZRDialogButtonRow* buttons =
        ZRDialogButtonRow::layOut(this, form, QStringLiteral("Cancel"), QStringLiteral("Change"));
    connect(buttons->doneButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    _start->setFocus();
}

QDateTime ZRHistoryIntervalDialog::start() const
{
    return _start->dateTime();
}

QDateTime ZRHistoryIntervalDialog::end() const
{
    return _end->dateTime();
}

// Does not compare the two moments; ZRHistoryWindow leaves accepting or refusing them to the
// keeper.
void ZRHistoryIntervalDialog::setRange(const QDateTime& start, const QDateTime& end)
{
    _start->setDateTime(start);
    _end->setDateTime(end);
}
