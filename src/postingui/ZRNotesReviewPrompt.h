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

    // The two reviews plug-ins offer before a post. Comments: "Please, review your post
    // comments:", the text kept as the user left it. Notes: "Please, review the message
    // notes:" with the informative text, and a "%@" the user typed replaced by the time.
    static QString reviewComments(const QString& comments);
    static QString reviewNotes(const QString& notes, const QString& timeString);
};
