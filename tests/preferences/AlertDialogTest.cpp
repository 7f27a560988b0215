// Alerts as the user sees them: real message boxes, answered with real key presses.
#include "VelmoraTestEnvironment.h"

#include "ZRMessageBoxAlertService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using velmora::Alert;
using velmora::AlertResponse;

// Shows the alert in a real message box; inside its modal run, look(box) runs and then
// the key is pressed.
velmora::AlertAnswer runAndPress(const Alert& alert, Qt::Key key,
                                 const std::function<void(QMessageBox*)>& look = {})
{
    ZRMessageBoxAlertService dialogs;
    // Queued before run(), which blocks: the timer fires inside the box's own event loop, when the
    // box is the active modal widget. The captured references stay valid because run() has not
    // returned yet.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no alert is shown";
            return;
        }
        if (look)
            look(box);
        // The key press ends the modal run, so it comes after look(), which needs the box still
        // open.
        QTest::keyClick(box, key);
    });
    return dialogs.run(alert);
}

// Compares the whole title, and gives null when no button carries it.
QPushButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

Alert question(const char* defaultButton, const char* alternateButton)
{
    Alert alert;
    alert.messageText = QStringLiteral("A question?");
    alert.defaultButton = QString::fromUtf8(defaultButton);
    alert.alternateButton = QString::fromUtf8(alternateButton);
    return alert;
}

using AlertDialogTest = VelmoraTestEnvironment;

// Each alert is run twice, because a key press closes the box: once for Return, with the roles
// checked on the way, and once for Escape.
TEST_F(AlertDialogTest, ButtonsStandByTheirRolesAndReturnNeverDestroys)
{
    // The default button is the destructive one here, so Return is expected to answer Alternate,
    // which is "Cancel".
    Alert reset = question("Reset", "Cancel");
    reset.destructiveResponse = AlertResponse::Default;
    // The other way round: "Cancel" is the default button, and "Remove" has the accepting role
    // although it is the alternate one.
    Alert remove = question("Cancel", "Remove");
    remove.cancelResponse = AlertResponse::Default;
    remove.destructiveResponse = AlertResponse::Alternate;
    Alert relaunch = question("Relaunch", "Don't Relaunch");
    // With an empty alternate title the box has "OK" alone, which accepts and is the escape button
    // as well.
    Alert message = question("OK", "");

    const struct
    {
        const char* label;
        Alert alert;
        const char* affirmative; // AcceptRole
        const char* cancelling;  // RejectRole
        AlertResponse onReturn;
        AlertResponse onEscape;
    } cases[] = {
        {"reset: Return cancels", reset, "Reset", "Cancel", AlertResponse::Alternate,
         AlertResponse::Alternate},
        {"remove: Escape cancels, never removes", remove, "Remove", "Cancel",
         AlertResponse::Default, AlertResponse::Default},
        {"relaunch", relaunch, "Relaunch", "Don't Relaunch", AlertResponse::Default,
         AlertResponse::Alternate},
        {"a message", message, "", "OK", AlertResponse::Default, AlertResponse::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto roles = [&](QMessageBox* box) {
            // An empty title marks the message with one button, where there is no second role to
            // check.
            if (*c.affirmative) {
                QPushButton* yes = buttonTitled(box, c.affirmative);
                // A failed ASSERT leaves this lambda and not the test, so the key is still pressed
                // and the box closes.
                ASSERT_NE(yes, nullptr);
                EXPECT_EQ(box->buttonRole(yes), QMessageBox::AcceptRole);
            }
            QPushButton* no = buttonTitled(box, c.cancelling);
            ASSERT_NE(no, nullptr);
            EXPECT_EQ(box->buttonRole(no),
                      *c.affirmative ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
            EXPECT_EQ(box->escapeButton(), no);
        };
        EXPECT_EQ(runAndPress(c.alert, Qt::Key_Return, roles).response, c.onReturn);
        EXPECT_EQ(runAndPress(c.alert, Qt::Key_Escape).response, c.onEscape);
    }
}

TEST_F(AlertDialogTest, ALongAlertIsWideEnoughToReadItsTextInAFewLines)
{
    Alert alert;
    alert.messageText = QStringLiteral("No project is selected.");
    alert.informativeText =
        QStringLiteral("You need to select a project before starting the timer. To add "
                       "projects, go to the preferences.");
    // Stays 0 when no label shows the text, so the lower bound below also proves that the label
    // was found.
    int lines = 0;
    runAndPress(alert, Qt::Key_Return, [&](QMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != alert.informativeText)
                continue;
            // The lines the text takes at the width the box gives it.
            const QFontMetrics metrics = label->fontMetrics();
            // The height of 10000 is just room to wrap in; the result is the height the text
            // really takes.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, label->contentsRect().width(), 10000),
                                     Qt::TextWordWrap, alert.informativeText);
            // With a line spacing of 16, a height of 32 makes 2 lines.
            lines = needed.height() / metrics.lineSpacing();
        }
    });
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2);
}

} // namespace
