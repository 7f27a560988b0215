#pragma once

#include "ZRFormPoster.h"

#include <QPointer>

class QLineEdit;
class ZRFreshBooksService;
class ZRIdPopUpButton;
class ZRReviewWindow;

// Posts a project's time to a FreshBooks account as one time entry on a chosen project
// and task. Its post name, and the "type" of every setup it writes, is "FreshBooks"; the
// setup holds "title", "address" (the account name), "project", "task" and "review", and
// the API token lives in the keychain. With "review" on, each post first shows a window
// in which the note, the project and the task may be changed for that post only.
class ZRFreshBooksPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "FreshBooks.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;

private:
    ZRFreshBooksService service();
    // Runs the review window for the post under way; false when the user cancelled.
    // On Submit, post gets the chosen "project" and "task" and note the edited note.
    bool review(QVariantMap& post, QString& note, const QString& token, const QString& timeString);

    QPointer<QLineEdit> _postAddressField;
    QPointer<QLineEdit> _APIField;
    QPointer<QLineEdit> _reviewNotesField;
    QPointer<ZRIdPopUpButton> _reviewProjectPopupButton;
    QPointer<ZRIdPopUpButton> _reviewTasksPopupButton;
};
