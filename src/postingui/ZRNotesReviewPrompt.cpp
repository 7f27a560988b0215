/*
 * Builds a small modal dialog on the fly, waits for it and answers the text left in its field. The
 * two reviews are calls of askForNotes() with fixed wording; the one for notes then passes the
 * answer through ZRPostFormat to fill in the time.
 */
#include "ZRNotesReviewPrompt.h"

#include "ZRPostFormat.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString ZRNotesReviewPrompt::askForNotes(const QString& message, const QString& informativeText,
                                         const QString& notes, QWidget* parent)
{
    // The dialog lives on the stack and owns its widgets, so the field's text has to be read
    // before this method returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ZRNotesReviewPrompt"));
    dialog.setWindowTitle(message);
    auto* layout = new QVBoxLayout(&dialog);
    auto* messageLabel = new QLabel(message, &dialog);
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    layout->addWidget(messageLabel);
    // Without an informative text no empty label takes up room.
    if (!informativeText.isEmpty()) {
        auto* informative = new QLabel(informativeText, &dialog);
        informative->setWordWrap(true);
        layout->addWidget(informative);
    }
    auto* field = new QLineEdit(notes, &dialog);
    field->setObjectName(QStringLiteral("notesField"));
    field->setFixedSize(290, 22);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* submit = buttons->addButton(QObject::tr("Submit"), QDialogButtonBox::AcceptRole);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setDefault(true);
    QObject::connect(submit, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Blocks until the dialog closes. The result is not looked at, so text edited before pressing
    // Escape is answered just as after Submit.
    dialog.exec();
    return field->text();
}

QString ZRNotesReviewPrompt::reviewInformativeText()
{
    return QStringLiteral("You can use a '%@' placeholder to be replaced with current time.");
}

QString ZRNotesReviewPrompt::reviewComments(const QString& comments)
{
    // No placeholder is filled in here: a "%@" in a comment is answered as typed.
    return askForNotes(QStringLiteral("Please, review your post comments:"), QString(), comments);
}

QString ZRNotesReviewPrompt::reviewNotes(const QString& notes, const QString& timeString)
{
    // The template is filled after the dialog has closed, but the caller fixed timeString before
    // it opened, so the time spent editing does not count.
    return ZRPostFormat::noteFromTemplate(
        askForNotes(QStringLiteral("Please, review the message notes:"), reviewInformativeText(),
                    notes),
        timeString);
}
