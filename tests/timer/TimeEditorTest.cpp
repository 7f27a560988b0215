/*
 * Drives a time entry widget with simulated keys and clicks, then reads back its time in seconds,
 * its active field and whether it waits for the second digit of a pair. That state lives in the
 * editor and carries over from one event to the next, so within a test the order of the calls
 * matters. Key presses the editor does not use travel up to a recording parent, where they can be
 * compared. The last tests check the geometry of the fields and, by rendering to an image, the
 * highlight.
 */
#include "ZRTimeEditor.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Turns a clock reading into seconds, so hms(1, 2, 3) is 3723. Nothing limits the arguments, which
// lets the table use hours above 99.
constexpr std::uint64_t hms(std::uint64_t h, std::uint64_t m, std::uint64_t s)
{
    return h * 3600 + m * 60 + s;
}

// Stands where the dialog would: records the key presses the editor passes on.
class KeyRecordingParent : public QWidget
{
public:
    QStringList received;

protected:
    // Qt offers a key press to the parent only when the child leaves it ignored, so an entry here
    // means the editor did not take the key. The placeholder keeps a press without text visible in
    // the list.
    void keyPressEvent(QKeyEvent* event) override
    {
        received << (event->text().isEmpty() ? QStringLiteral("<no text>") : event->text());
    }
};

// GoogleTest builds a new fixture for each test, so no time, field or typing state leaks from one
// test into another.
class TimeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent widget owns the editor and deletes it when the fixture goes, so there is no
        // matching delete.
        editor = new ZRTimeEditor(&parent);
        // No layout sizes the editor; the click, rectangle and highlight tests all depend on the
        // size set here.
        editor->resize(editor->sizeHint());
    }

    // Digits and letters are typed as they are; < > ^ v are the arrows; ~ waits for the
    // typing pause to run out.
    void type(const char* keys)
    {
        // The five command characters cannot be typed as themselves, which includes the letter v.
        for (const char* k = keys; *k; ++k) {
            switch (*k) {
            case '<':
                QTest::keyClick(editor, Qt::Key_Left);
                break;
            case '>':
                QTest::keyClick(editor, Qt::Key_Right);
                break;
            case '^':
                QTest::keyClick(editor, Qt::Key_Up);
                break;
            case 'v':
                QTest::keyClick(editor, Qt::Key_Down);
                break;
            case '~':
                // qWait keeps the event loop running, so a timer can fire meanwhile; the extra 300
                // ms is slack for a late one.
                QTest::qWait(ZRTimeEditor::typingPauseMilliseconds + 300);
                break;
            default:
                QTest::keyClick(editor, *k);
                break;
            }
        }
    }

    KeyRecordingParent parent;
    ZRTimeEditor* editor = nullptr;
};

TEST_F(TimeEditorTest, DigitsArrowsAndWrapping)
{
    using P = ZRTimeEditor::Part;
    // Each row starts from a time and a field and gives the state after all its keys. In "5>7" the
    // 5 makes 0:50:00, the arrow moves to the seconds with the typing state kept, and the 7 lands
    // as a units digit: 0:50:07, then on to the hours.
    const struct
    {
        const char* label;
        std::uint64_t time;
        P part;
        const char* keys;
        std::uint64_t expectedTime;
        P expectedPart;
        bool expectedTyping;
    } cases[] = {
        {"two digits fill the seconds and move on to the hours", hms(1, 2, 3), P::Seconds, "45",
         hms(1, 2, 45), P::Hours, false},
        {"two more fill the hours and move on to the minutes", hms(1, 2, 3), P::Seconds, "4599",
         hms(99, 2, 45), P::Minutes, false},
        {"one digit replaces the tens and waits for the units", hms(1, 2, 3), P::Seconds, "4",
         hms(1, 2, 43), P::Seconds, true},
        {"minutes take no tens digit above 5", hms(1, 2, 3), P::Minutes, "7", hms(1, 2, 3),
         P::Minutes, false},
        {"seconds neither", hms(1, 2, 3), P::Seconds, "6", hms(1, 2, 3), P::Seconds, false},
        {"but a second digit may be anything", hms(0, 0, 0), P::Minutes, "59", hms(0, 59, 0),
         P::Seconds, false},
        {"hours take any tens digit", hms(0, 0, 0), P::Hours, "6", hms(60, 0, 0), P::Hours, true},
        {"a pause after one digit keeps the old units digit", hms(0, 0, 3), P::Seconds, "3~",
         hms(0, 0, 33), P::Seconds, false},
        {"after the pause the next digit is a tens digit again", hms(0, 0, 3), P::Seconds, "3~1",
         hms(0, 0, 13), P::Seconds, true},
        {"right arrow: seconds wrap to hours", hms(1, 2, 3), P::Seconds, ">", hms(1, 2, 3),
         P::Hours, false},
        {"right arrow: hours to minutes", hms(1, 2, 3), P::Hours, ">", hms(1, 2, 3), P::Minutes,
         false},
        {"left arrow: hours wrap to seconds", hms(1, 2, 3), P::Hours, "<", hms(1, 2, 3), P::Seconds,
         false},
        {"left arrow: seconds to minutes", hms(1, 2, 3), P::Seconds, "<", hms(1, 2, 3), P::Minutes,
         false},
        {"up on minutes carries into the hours", hms(0, 59, 0), P::Minutes, "^", hms(1, 0, 0),
         P::Minutes, false},
        {"up on hours adds an hour", hms(0, 0, 0), P::Hours, "^", hms(1, 0, 0), P::Hours, false},
        {"down on seconds borrows from the minutes", hms(0, 1, 0), P::Seconds, "v", hms(0, 0, 59),
         P::Seconds, false},
        {"down stops at zero", hms(0, 0, 30), P::Minutes, "v", 0, P::Minutes, false},
        {"down at zero stays at zero", 0, P::Hours, "v", 0, P::Hours, false},
        {"an arrow between two digits: the second completes the next field", hms(0, 0, 0),
         P::Minutes, "5>7", hms(0, 50, 7), P::Hours, false},
        {"more than 99 hours: a first digit replaces the leading one", hms(123, 0, 0), P::Hours,
         "4", hms(423, 0, 0), P::Hours, true},
        {"and the second leaves two digits", hms(123, 0, 0), P::Hours, "45", hms(45, 0, 0),
         P::Minutes, false},
        {"a letter changes nothing", hms(1, 2, 3), P::Seconds, "a", hms(1, 2, 3), P::Seconds,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One editor serves all rows, and some rows end halfway through a pair. Without this reset
        // the 7 typed into the minutes would count as a units digit left over from the row before,
        // instead of being refused as a tens digit.
        editor->resetCursor();
        editor->setTime(c.time);
        editor->setActivePart(c.part);
        type(c.keys);
        EXPECT_EQ(editor->time(), c.expectedTime);
        EXPECT_EQ(editor->activePart(), c.expectedPart);
        EXPECT_EQ(editor->isTypingInTheRightSide(), c.expectedTyping);
    }
}

TEST_F(TimeEditorTest, SettingTheTimeKeepsTheFieldAndTheTypingState)
{
    editor->setActivePart(ZRTimeEditor::Minutes);
    type("3");
    editor->setTime(hms(2, 0, 0));
    EXPECT_EQ(editor->activePart(), ZRTimeEditor::Minutes);
    EXPECT_TRUE(editor->isTypingInTheRightSide());
    // The 3 typed earlier is gone with the old time, but its typing state is not, so the 1 becomes
    // the units digit and gives 2:01:00. Had setTime() ended the typing, the 1 would be a tens
    // digit and the result 2:10:00.
    type("1"); // completes the minutes begun before
    EXPECT_EQ(editor->time(), hms(2, 1, 0));
}

TEST_F(TimeEditorTest, KeypadDigitsCountAsDigits)
{
    editor->setTime(0);
    editor->setActivePart(ZRTimeEditor::Seconds);
    QTest::keyClick(editor, Qt::Key_4, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(editor->time(), 42u);
}

TEST_F(TimeEditorTest, KeysThatAreNotDigitsGoOnToTheParent)
{
    editor->setTime(hms(1, 2, 3));
    editor->setActivePart(ZRTimeEditor::Seconds);
    // Builds the event by hand because key code and text must be chosen independently, which
    // keyClick() does not allow.
    const auto send = [this](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
    };
    send(Qt::Key_A, QStringLiteral("a"));
    send(Qt::Key_Dead_Acute, QString());           // a dead key: no text at all
    // The two characters after this one are digits to QChar::isDigit(), so a check based on it
    // would keep them from the parent.
    send(Qt::Key_unknown, QString(QChar(0x0663))); // ARABIC-INDIC DIGIT THREE
    send(Qt::Key_unknown, QString(QChar(0xFF15))); // FULLWIDTH DIGIT FIVE
    send(Qt::Key_5, QStringLiteral("5"));          // a digit stays with the editor
    EXPECT_EQ(parent.received, (QStringList{QStringLiteral("a"), QStringLiteral("<no text>"),
                                            QString(QChar(0x0663)), QString(QChar(0xFF15))}));
    // Only the final 5 changed the time: it replaced the tens digit of 03, giving 53.
    EXPECT_EQ(editor->time(), hms(1, 2, 53));
}

TEST_F(TimeEditorTest, AClickOnAFieldMakesItActive)
{
    editor->setTime(hms(1, 2, 3));
    editor->setActivePart(ZRTimeEditor::Seconds);
    type("4"); // a typing state the click leaves alone
    // Seconds is active beforehand, so starting with the hours makes each click change the field.
    for (const int part : {ZRTimeEditor::Hours, ZRTimeEditor::Minutes, ZRTimeEditor::Seconds}) {
        SCOPED_TRACE(part);
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rectForPart(part).center().toPoint());
        EXPECT_EQ(editor->activePart(), part);
    }
    editor->setActivePart(ZRTimeEditor::Minutes);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, 2)); // on the rim: no field
    EXPECT_EQ(editor->activePart(), ZRTimeEditor::Minutes);
    EXPECT_TRUE(editor->isTypingInTheRightSide());
}

TEST_F(TimeEditorTest, TheFieldRectanglesDoNotOverlapAndStayInside)
{
    const QRectF hours = editor->rectForPart(ZRTimeEditor::Hours);
    const QRectF minutes = editor->rectForPart(ZRTimeEditor::Minutes);
    const QRectF seconds = editor->rectForPart(ZRTimeEditor::Seconds);
    // A number that names no field gets the rectangle of the seconds.
    EXPECT_EQ(editor->rectForPart(7), seconds);
    EXPECT_LT(hours.right(), minutes.left());
    EXPECT_LT(minutes.right(), seconds.left());
    EXPECT_GE(hours.left(), 0);
    EXPECT_LE(seconds.right(), editor->width());
    EXPECT_DOUBLE_EQ(hours.bottom(), editor->height() - 6.0);
    EXPECT_DOUBLE_EQ(hours.height(), 54.0);
}

// The active field is drawn with a grey highlight: the same spot is darker when its
// field is the active one.
TEST_F(TimeEditorTest, TheActiveFieldIsHighlighted)
{
    editor->setTime(0);
    // Selects the field itself before rendering, so the order in which the two calls in the
    // comparison below run does not matter. The white fill is needed because a new QImage holds
    // undefined pixels.
    const auto lightnessAt = [this](int activePart, const QPointF& spot) {
        editor->setActivePart(activePart);
        QImage image(editor->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        editor->render(&image);
        return QColor(image.pixel(spot.toPoint())).lightness();
    };
    for (const int part : {ZRTimeEditor::Hours, ZRTimeEditor::Minutes, ZRTimeEditor::Seconds}) {
        SCOPED_TRACE(part);
        const QRectF field = editor->rectForPart(part);
        const QPointF spot(field.left() + 2.5, field.bottom() - 4.5); // below the digits' ink
        // Relies on the fields being numbered 0 to 2; the last one wraps round to the first.
        const int other = (part + 1) % 3;
        // The margin of 20 lightness levels keeps a faint difference from passing as a highlight.
        EXPECT_LT(lightnessAt(part, spot) + 20, lightnessAt(other, spot));
    }
}

} // namespace
