/*
 * Drives the number edit, the combo box and the colour combo box with made-up key, wheel and focus
 * events, and checks the text, selection and callbacks that follow. Events go straight to the
 * widget through QApplication::sendEvent, so its handlers have run when the call returns and no
 * window needs to be shown. Only the completion test turns the event loop, because its result
 * comes from a timer. The clipboard and the table of colour names are shared by the process: tests
 * that paste fill the clipboard first, and a replaced colour name is put back.
 */
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// AText is the character the key yields, and for Ctrl combinations the matching control character,
// such as \x16 for Ctrl+V. Both events can live on the stack because sendEvent does not take
// ownership.
void Key(QWidget *AWidget, int AKey, const QString &AText, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
    QApplication::sendEvent(AWidget, &release);
}

void Type(QWidget *AWidget, const QString &AText)
{
    // Qt numbers its letter keys like the capital ASCII letters, so 'c' becomes Key_A + 2. Other
    // characters use their own code, which for digits and ASCII signs is the Qt key too.
    for (QChar c : AText)
        Key(AWidget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}

TEST(NumbersEdit, TypedCharactersFollowTheOptionsAndTheCurrentText)
{
    struct TCase
    {
        const char *Name;
        // Runs after SetOnlyNumbers(true), so a row names just the option it adds.
        std::function<void(TMyEdit &)> Setup;
        const char *Typed;
        const char *Result;
    };
    // A refused character is dropped alone and typing goes on: in "1,2,3" the second comma is lost
    // but the 3 still arrives, giving "1,23". The last row types a digit from outside Latin-1,
    // which Unicode calls a digit but the edit must refuse.
    const TCase cases[] = {
        {"digits only", [](TMyEdit &) {}, "1a-2.+,", "12"},
        {"dots", [](TMyEdit &e) { e.SetNumbersWithDots(true); }, "1.2.3", "1.2.3"},
        {"one comma", [](TMyEdit &e) { e.SetNumbersWithSpots(true); }, "1,2,3", "1,23"},
        {"one minus", [](TMyEdit &e) { e.SetNumbersAllowMinus(true); }, "-1-2", "-12"},
        {"one plus", [](TMyEdit &e) { e.SetNumbersAllowPlus(true); }, "+1+", "+1"},
        {"no letters above 255", [](TMyEdit &) {}, "\u0661" "5", "5"},
    };
    for (const TCase &c : cases)
    {
        TMyEdit edit;
        edit.SetOnlyNumbers(true);
        c.Setup(edit);
        Type(&edit, QString::fromUtf8(c.Typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.Result)) << c.Name;
    }

    // Without SetOnlyNumbers nothing is filtered.
    TMyEdit free;
    Type(&free, QStringLiteral("a-1"));
    EXPECT_EQ(free.text(), "a-1");
}

TEST(NumbersEdit, ControlKeysPassExceptSelectAll)
{
    TMyEdit edit;
    edit.SetOnlyNumbers(true);
    edit.setText(QStringLiteral("123"));
    edit.setCursorPosition(3);
    // Backspace carries the text "\b", which is no digit, so the filter has to let control
    // characters through.
    Key(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit.text(), "12");

    // Ctrl+A is the one combination held back here, which is why the text is selected by a direct
    // call below.
    Key(&edit, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    EXPECT_FALSE(edit.hasSelectedText());

    edit.selectAll();
    Key(&edit, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "12");
    // The cut empties the edit and leaves "12" on the clipboard for the paste that follows.
    Key(&edit, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "");
    Key(&edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12");
}

TEST(NumbersEdit, PastedAndSetTextIsTakenWholeOrNotAtAll)
{
    TMyEdit edit;
    edit.SetOnlyNumbers(true);
    // Pasting "12a" does not keep the 12: one bad character refuses the whole text.
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    Key(&edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "");
    QApplication::clipboard()->setText(QStringLiteral("12"));
    Key(&edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12");

    // A refused text leaves the old one standing, so "12" is expected after both calls.
    edit.SetText(QStringLiteral("3x"));
    EXPECT_EQ(edit.text(), "12");
    edit.ReplaceSelection(QStringLiteral("-"));
    EXPECT_EQ(edit.text(), "12");
    // The empty text passes the check, so the edit can still be cleared.
    edit.SetText(QString());
    EXPECT_EQ(edit.text(), "");

    // ValueInt goes the same way: no minus sign without NumbersAllowMinus.
    edit.SetValueInt(7);
    edit.SetValueInt(-5);
    EXPECT_EQ(edit.text(), "7");
    edit.SetNumbersAllowMinus(true);
    edit.SetValueInt(-5);
    EXPECT_EQ(edit.ValueInt(), -5);
}

TEST(NumbersEdit, ValueIntOfNoNumberIsZero)
{
    TMyEdit edit;
    // The number must fill the whole text and fit an int: "1.5" is not cut to 1, and 99999999999,
    // above 2147483647, gives 0 rather than a wrapped or clamped value.
    for (const char *text : {"", "abc", "1.5", "99999999999"})
    {
        edit.setText(QString::fromLatin1(text));
        EXPECT_EQ(edit.ValueInt(), 0) << text;
    }
    edit.setText(QStringLiteral("42"));
    EXPECT_EQ(edit.ValueInt(), 42);
}

TEST(NumbersEdit, LeavingTheEditMovesAStrayMinusOut)
{
    // A minus anywhere but in front is taken out and the digits close up, so "12-3" becomes "123"
    // and not "-123" or "12".
    const std::pair<const char *, const char *> cases[] = {{"5-", "5"}, {"-5", "-5"}, {"12-3", "123"}, {"", ""}};
    for (const auto &[before, after] : cases)
    {
        TMyEdit edit;
        edit.SetOnlyNumbers(true);
        edit.SetNumbersAllowMinus(true);
        edit.setText(QString::fromLatin1(before));
        // Sent by hand, so the edit needs neither real focus nor a second widget to pass it to.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
        EXPECT_EQ(edit.text(), QString::fromLatin1(after)) << before;
    }
}

TEST(NumbersEdit, EditableAndIsEmpty)
{
    TMyEdit edit;
    edit.SetEditable(false);
    EXPECT_TRUE(edit.isReadOnly());
    // Masked because the policy is a set of bits: only the Tab bit has to be gone.
    EXPECT_NE(edit.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    edit.SetEditable(true);
    EXPECT_FALSE(edit.isReadOnly());
    // Blanks alone count as empty.
    edit.setText(QStringLiteral("  "));
    EXPECT_TRUE(edit.IsEmpty());
    edit.setText(QStringLiteral(" x "));
    EXPECT_FALSE(edit.IsEmpty());
}

TEST(ComboBox, WheelKeepsTheSelectionUnlessAskedButIsAlwaysReported)
{
    TMyComboBox box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Starting in the middle lets a move in either direction show.
    box.setCurrentIndex(1);
    int wheels = 0;
    int lastDelta = 0;
    box.OnMouseWheel = [&](QObject *ASender, TShiftState, int ADelta, const QPoint &) {
        EXPECT_EQ(ASender, &box);
        ++wheels;
        lastDelta = ADelta;
    };
    auto wheel = [&] {
        // An angle delta of -120 is one notch of a usual wheel, turned down.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &event);
        return event.isAccepted();
    };
    // Accepted although the selection stays: Qt would pass an ignored wheel event on to the parent
    // widget.
    EXPECT_TRUE(wheel());
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(lastDelta, -120);

    box.SetUseMouseWheel(true);
    // Now the same notch moves the selection from 1 to 2, and the callback still fires, as the
    // count of 2 shows.
    wheel();
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(wheels, 2);
}

TEST(ComboBox, PasteStripsQuotesFromTheBoxAndTheClipboard)
{
    TMyComboBox box;
    box.setEditable(true);
    QApplication::clipboard()->setText(QStringLiteral("\"/tmp/a b\""));
    Key(&box, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(box.currentText(), "\"/tmp/a b\""); // off by default

    // Emptied first, or the second paste would land beside the text of the first.
    box.setEditText(QString());
    box.SetStripQuotesInPaste(true);
    Key(&box, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(box.currentText(), "/tmp/a b");
    // The clipboard is rewritten as well, so a later paste elsewhere gets the text without quotes
    // too.
    EXPECT_EQ(QApplication::clipboard()->text(), "/tmp/a b");
}

TEST(ComboBox, BeforeKeyDownCanSwallowNavigation)
{
    TMyComboBox box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    box.setCurrentIndex(0);
    std::uint16_t seen = 0;
    // The key comes by reference as a virtual key code, not as a Qt key. Setting it to 0 swallows
    // the press, so the box never moves; a handler that leaves it alone, as below, lets the box go
    // from 0 to 1.
    box.OnBeforeKeyDown = [&](QObject *, std::uint16_t &AKey, TShiftState AShift) {
        EXPECT_TRUE(AShift.Empty());
        seen = AKey;
        AKey = 0;
    };
    Key(&box, Qt::Key_Down, QString());
    EXPECT_EQ(seen, VK_DOWN);
    EXPECT_EQ(box.currentIndex(), 0);

    box.OnBeforeKeyDown = [&](QObject *, std::uint16_t &, TShiftState) {};
    Key(&box, Qt::Key_Down, QString());
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST(ComboBox, SelectAllSelectsTheEditText)
{
    TMyComboBox box;
    box.setEditable(true);
    box.setEditText(QStringLiteral("abc"));
    // Clears any selection first, so that what is found afterwards can only come from SelectAll.
    box.lineEdit()->deselect();
    box.SelectAll();
    EXPECT_EQ(box.lineEdit()->selectedText(), "abc");
}

TEST(ColorComboBox, ColorTextSelectsByNameOrNumber)
{
    TMyColorComboBox box;
    struct TCase
    {
        const char *Text;
        TColor Selected;
        const char *ReadBack;
    };
    // Names match without regard to case and read back in the table's spelling. A number that
    // belongs to a listed colour reads back as its name, and an unknown text selects black. System
    // colours stay symbolic: clWindow is not resolved to RGB.
    const TCase cases[] = {
        {"clRed", clRed, "clRed"},
        {"clwindow", clWindow, "clWindow"},
        {"$00A4A0A0", ColorValue(0x00A4A0A0), "clMedGray"},
        {"bogus", clBlack, "clBlack"},
    };
    for (const TCase &c : cases)
    {
        box.SetColorText(QString::fromLatin1(c.Text));
        EXPECT_EQ(box.Selected(), c.Selected) << c.Text;
        EXPECT_EQ(box.ColorText(), QString::fromLatin1(c.ReadBack)) << c.Text;
    }
    EXPECT_EQ(box.currentText(), "Black");

    // The empty text: nothing changes without the None entry, clNone with it.
    box.SetColorText(QStringLiteral("clRed"));
    box.SetColorText(QString());
    EXPECT_EQ(box.Selected(), clRed);
    // Adding the None entry must not disturb the selection, so red is checked again before the
    // empty text is set.
    box.SetStyle(box.Style() + TColorBoxStyle{TColorBoxStyles::cbIncludeNone});
    EXPECT_EQ(box.Selected(), clRed);
    box.SetColorText(QString());
    EXPECT_EQ(box.Selected(), clNone);
    EXPECT_EQ(box.currentText(), "None");
}

TEST(ColorComboBox, NamesComeFromTheTableAndCanBeReplaced)
{
    EXPECT_EQ(ColorBoxColorName(ColorValue(0x00C0DCC0)), "Money Green");
    EXPECT_EQ(ColorBoxColorName(clAppWorkSpace), "Application Workspace");
    EXPECT_EQ(ColorBoxColorName(ColorValue(0x00123456)), "Custom...");
    // Changes the table for the whole process, so the old name is put back below, before other
    // tests can meet it. The box is built after the change and shows the new name.
    SetColorBoxColorName(clMaroon, QStringLiteral("Kastanie"));
    TMyColorComboBox box;
    box.SetSelected(clMaroon);
    EXPECT_EQ(box.currentText(), "Kastanie");
    SetColorBoxColorName(clMaroon, QStringLiteral("Maroon"));

    // A colour the list lacks goes to the custom entry when there is one.
    box.SetStyle(box.Style() + TColorBoxStyle{TColorBoxStyles::cbCustomColor});
    box.SetSelected(ColorValue(0x00123456));
    // The custom entry is the first row. Its colour has no name, so it reads back as a number with
    // eight hex digits.
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.ColorText(), "$00123456");
}

} // namespace

namespace {

void TypeInto(QLineEdit *AEdit, Qt::Key AKey, const QString &AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AEdit, &release);
}

// The box completes what was typed from its items only once typing paused for the delay, and not
// after an erase; switched off it completes nothing.
TEST(ComboBox, AutoCompleteCompletesInlineOnceTypingPausedForTheDelay)
{
    TMyComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alps")});
    box.setEditText(QString());
    // The timer is a child of the box, found by name. The next check is an ASSERT because the
    // lines after it use the pointer.
    SetComboBoxAutoComplete(&box, true, 250);
    auto *timer = box.findChild<QTimer *>(QStringLiteral("AutoCompleteTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 250);
    QLineEdit *edit = box.lineEdit();
    TypeInto(edit, Qt::Key_A, QStringLiteral("a"));
    TypeInto(edit, Qt::Key_L, QStringLiteral("l"));
    // Nothing yet: the delay has not passed.
    EXPECT_EQ(edit->text(), QStringLiteral("al"));
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(testsupport::TurnEventLoopUntil([&] { return edit->text() != QStringLiteral("al"); }, 5000));
    // "al" fits both "Alpha" and "alps", and the one earlier in the list wins. Only the missing
    // "pha" is added, so the typed letters keep their case, and it is selected so that the next
    // key replaces it.
    EXPECT_EQ(edit->text(), QStringLiteral("alpha"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("pha"));
    // An erase takes the completion away and completes nothing.
    TypeInto(edit, Qt::Key_Backspace, QString());
    // Backspace only deletes the selected "pha". Had the timer been started again, the same
    // completion would come straight back.
    EXPECT_EQ(edit->text(), QStringLiteral("al"));
    EXPECT_FALSE(timer->isActive());

    // A new delay; off, the timer is gone and typing stays as typed.
    SetComboBoxAutoComplete(&box, true, 40);
    // The same timer is kept and only its interval changes, so the pointer found earlier still
    // holds.
    EXPECT_EQ(timer->interval(), 40);
    // Removes the timer at once, so the old pointer must not be used from here on and the box is
    // searched again.
    SetComboBoxAutoComplete(&box, false, 40);
    EXPECT_EQ(box.findChild<QTimer *>(QStringLiteral("AutoCompleteTimer")), nullptr);
    // "alp" would still fit "Alpha", but with no timer nothing is added.
    TypeInto(edit, Qt::Key_P, QStringLiteral("p"));
    EXPECT_EQ(edit->text(), QStringLiteral("alp"));
}

} // namespace
