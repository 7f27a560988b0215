#pragma once

#include <QString>

class QWidget;

// The alert some plug-ins show before a post: a message, an informative text and a text
// field (290 by 22) holding the notes, with the single button "Submit". It has no way to
// cancel: closing it keeps the notes as they stand.
class ZRNotesReviewPrompt
{
public:
    static QString askForNotes(const QString& message, const QString& informativeText,
                               const QString& notes, QWidget* parent = nullptr);
    static QString reviewInformativeText(); // "You can use a '%@' placeholder ..."
};
