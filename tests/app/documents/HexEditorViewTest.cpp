// The hex view as a user works it: its layout, offsets and painting, typing and the key table, the
// edit operations with their undo, selection by keys and mouse, bookmarks, the search and two views
// in step.

#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using testsupport::Hex;

namespace {

// A view whose font measures 7 x 15 pixels, whatever fonts the machine has.
class TFixedHexEditor : public THexEditor
{
public:
    // CalcSizes is called from this body because the object is a TFixedHexEditor by now and the
    // MeasureFont below is used; a virtual call made in the base constructor would not reach it.
    // The first table maps a byte to itself, the second to its lower case, so 'A' finds 'a' in a
    // search that ignores case.
    TFixedHexEditor()
    {
        CalcSizes();
        for (int i = 0; i < 256; ++i) {
            FindTable()[std::size_t(i)] = char16_t(i);
            FindTableI()[std::size_t(i)] = QChar(char16_t(i)).toLower().unicode();
        }
    }

protected:
    void MeasureFont(int &ACharWidth, int &ACharHeight) const override
    {
        ACharWidth = 7;
        ACharHeight = 15;
    }
};

void HexViewLoad(TCustomHexEditor &AEditor, QByteArray ABytes)
{
    // QBuffer works on the array it is given a pointer to. Taking ABytes by value gives it an
    // array of its own that lives until loading is done.
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    AEditor.LoadFromStream(buffer);
}

QByteArray HexViewBytes(const TCustomHexEditor &AEditor)
{
    return AEditor.AsText();
}

QByteArray HexViewCounting(int ACount)
{
    // Up to 256 bytes the value equals the offset, which lets a test name bytes by position.
    // Beyond that it wraps: byte 256 is 0 again.
    QByteArray b;
    for (int i = 0; i < ACount; ++i)
        b.append(char(i));
    return b;
}

// Calls TypeChar directly and so skips Qt's event handling; the tests with QTest::keyClick and the
// input method event cover that way in.
void HexViewType(TCustomHexEditor &AEditor, const QString &AText)
{
    for (const QChar c : AText)
        AEditor.TypeChar(c);
}

void HexViewMoveTo(TCustomHexEditor &AEditor, std::int64_t APosition, bool AChars = false)
{
    // The view thinks in grid cells, so the byte offset is first turned into a column and row, in
    // the hex or in the character field as AChars says.
    const THexEditorCell c = AEditor.GetCursorAtPos(APosition, AChars);
    AEditor.DoMoveColRow(c.Col, c.Row, true, true);
}

// Returns the marker text when nothing is thrown, so a missing exception shows up as a readable
// difference between two strings. What is not an Exception passes through.
QString HexViewErrorOf(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const Exception &E) {
        return E.Message();
    }
    return QStringLiteral("<no error>");
}

// The left button is named as the cause of the event, while AButtons holds the buttons still down
// after it, hence NoButton for a release. sendEvent returns after delivery, so the effect can be
// checked at once.
void HexViewSendMouse(QWidget *AWidget, QEvent::Type AType, QPoint APoint, Qt::MouseButtons AButtons)
{
    QMouseEvent event(AType, APoint, AWidget->mapToGlobal(APoint), Qt::LeftButton, AButtons, Qt::NoModifier);
    QCoreApplication::sendEvent(AWidget, &event);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout, offsets and painting

TEST(HexViewLayout, OffsetColumnOfTheDefaultFormat)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(100));
    // 100 bytes fill seven rows of 16. The other two rows stand above the data, which is why grid
    // row 2 is the first data row in the tests below.
    EXPECT_EQ(e.RowCount(), 9);
    EXPECT_EQ(e.GetOffsetString(96), QStringLiteral("0x60"));
    EXPECT_EQ(e.GetOffsetString(0), QStringLiteral("0x00"));
    EXPECT_EQ(e.OffsetFormatRecord().MinWidth, 2);
    EXPECT_EQ(e.OffSetDisplayWidth(), 5);
    EXPECT_EQ(e.ColWidth(0), 56);

    HexViewLoad(e, HexViewCounting(300)); // the largest offset 0x120 has three digits
    EXPECT_EQ(e.GetOffsetString(160), QStringLiteral("0x0A0"));
    e.SetHexLowerCase(true);
    EXPECT_EQ(e.GetOffsetString(160), QStringLiteral("0x0a0"));
}

// With 16 bytes a row, columns 2 to 33 hold the 32 nibbles, 34 parts the two fields and 35 is the
// first character. Byte n of a row therefore has its high nibble in column 2 + 2 * n and its low
// nibble in the next one.
TEST(HexViewLayout, ColumnWidthsFollowGroupsAndFields)
{
    TFixedHexEditor e;
    // Every second nibble column carries a character of space, the last nibble two, the separator one.
    EXPECT_EQ(e.ColWidth(2), 7);
    EXPECT_EQ(e.ColWidth(3), 14);
    EXPECT_EQ(e.ColWidth(33), 14);
    EXPECT_EQ(e.ColWidth(34), 7);
    EXPECT_EQ(e.ColWidth(35), 8);
    EXPECT_EQ(e.ColWidth(e.ColCount() - 1), 15);
    // With two bytes to a group the space moves behind the fourth nibble, from column 3 to column
    // 5.
    e.SetBytesPerColumn(2);
    EXPECT_EQ(e.ColWidth(3), 7);
    EXPECT_EQ(e.ColWidth(5), 14);
}

TEST(HexViewLayout, OffsetFormats)
{
    // A format reads unit%width!radix:prefix|suffix, with the radix in hex. "4%8!A:|h" at offset
    // 40 divides by 4, writes the 10 in radix ten, pads it to eight digits and adds the h. An r
    // takes the bytes per row as the unit: 16 / 8 gives 2, but a row of 16 is refused.
    struct TCase
    {
        const char *Format;
        int BytesPerRow;
        std::int64_t Offset;
        const char *Text; // or the error
    };
    const TCase cases[] = {
        {"r%-!10:|", 8, 16, "2"},
        {"r%-!10:|", 16, 0, "Invalid bytes per unit value 16, allowed: 1,2,4,8"},
        {"4%8!A:|h", 16, 40, "00000010h"},
        {"-!10|", 16, 0, "Missing char in offset format: :"},
        {"-!10:0x", 16, 0, "Missing char in offset format: |"},
        {"-!:0x|", 16, 0, "Missing char in offset format: number radix"},
        {"-!11:|", 16, 0, "Invalid radix in offset format (11h), allowed: 02h..10h"},
        {"", 16, 32, ""},
    };
    for (const TCase &c : cases) {
        TFixedHexEditor e;
        HexViewLoad(e, HexViewCounting(100));
        // The row width comes before the format, because an r in the format is checked against it.
        e.SetBytesPerRow(c.BytesPerRow);
        const QString error = HexViewErrorOf([&] { e.SetOffsetFormat(QString::fromLatin1(c.Format)); });
        // A refused format must leave the former one in force, so both the stored string and the
        // text it produces are checked.
        if (error != QLatin1String("<no error>")) {
            EXPECT_EQ(error, QString::fromLatin1(c.Text)) << c.Format;
            EXPECT_EQ(e.OffsetFormat(), QStringLiteral("-!10:0x|")) << "the old format stays";
            EXPECT_EQ(e.GetOffsetString(16), QStringLiteral("0x10"));
        } else
            EXPECT_EQ(e.GetOffsetString(c.Offset), QString::fromLatin1(c.Text)) << c.Format;
    }
}

TEST(HexViewLayout, OffsetTextHandlerAskingForOffsetsGetsTheFormat)
{
    TFixedHexEditor e;
    // The handler calls the function that calls it. That inner call must return the plain
    // formatted text, or the two would call each other without end.
    e.OnGetOffsetText = [&e](QObject *, std::int64_t ANumber, QString &AText) {
        AText = QStringLiteral("[") + e.GetOffsetString(ANumber) + QStringLiteral("]");
    };
    HexViewLoad(e, HexViewCounting(100));
    EXPECT_EQ(e.GetOffsetString(32), QStringLiteral("[0x20]"));
}

TEST(HexViewLayout, RulerAndAutomaticRowWidth)
{
    TFixedHexEditor e;
    e.SetRulerNumberBase(10);
    // Each byte of the row gets two digits in the chosen base, so the sixteenth reads 15 here.
    EXPECT_EQ(e.RulerString(), QStringLiteral("00010203040506070809101112131415"));
    e.resize(120, 200);
    e.show();
    // From here on the row follows the widget's width: 120 pixels leave two bytes, 2000 pixels
    // give more than 16, and an explicit width is overruled.
    e.SetAutoBytesPerRow(true);
    EXPECT_EQ(e.BytesPerRow(), 2) << "too narrow for four bytes";
    e.resize(2000, 200);
    EXPECT_GT(e.BytesPerRow(), 16);
    e.SetBytesPerRow(8);
    EXPECT_NE(e.BytesPerRow(), 8) << "the automatic width decides";
}

TEST(HexViewPaint, SelectionColoursTheSpacingBehindAllButTheLastByte)
{
    TFixedHexEditor e;
    THexEditorColors colors;
    // Four distinct colours tell which rule painted a pixel. clLime is pure green, the colour Qt
    // calls Qt::green.
    colors.SelectionBackground = clRed;
    colors.ActiveFieldBackground = clLime;
    colors.Background = clBlue;
    colors.ActiveRowBackground = clYellow;
    e.SetColors(colors);
    e.resize(700, 200);
    HexViewLoad(e, HexViewCounting(32));
    e.SelectRange(0, 3);
    const QImage image = e.viewport()->grab().toImage();
    // Bytes 0 to 3 are selected. The low nibble's cell is 14 pixels wide, 7 for the digit and 7 of
    // space, so left + 7 + 3 hits the space. Behind bytes 0 to 2 it has the selection's red,
    // behind byte 3 the active field's green, and behind byte 4 the yellow of the caret row.
    for (int i = 0; i < 5; ++i) {
        const QRect low = e.CellRect(2 + 2 * i + 1, 2);
        const QColor spacing = image.pixelColor(low.left() + 7 + 3, low.top() + 7);
        EXPECT_EQ(spacing, i < 3 ? QColor(Qt::red) : i == 3 ? QColor(Qt::green) : QColor(Qt::yellow))
            << "spacing behind byte " << i;
    }
    // The selected digits sit on the selection colour, the caret row elsewhere.
    const QRect high = e.CellRect(2, 2);
    // The sample is taken at the lower left corner of the cell to read its background and not a
    // stroke of the digit.
    EXPECT_EQ(image.pixelColor(high.left() + 1, high.bottom() - 1), QColor(Qt::red));
    const QRect next = e.CellRect(2, 3);
    EXPECT_EQ(image.pixelColor(next.left() + 1, next.bottom() - 1), QColor(Qt::green));
}

TEST(HexViewPaint, OffsetsBookmarksAndTheCaretRow)
{
    TFixedHexEditor e;
    e.resize(700, 200);
    HexViewLoad(e, HexViewCounting(64));
    // Byte 16 opens the second data row, which is grid row 3.
    e.SetBookmarkValues(0, 16, false);
    const QImage image = e.viewport()->grab().toImage();
    const QRect offset = e.CellRect(0, 3);
    // The bookmark symbol (navy square) stands at the left of its row's offset cell.
    EXPECT_EQ(image.pixelColor(offset.left() + 3 + 7, offset.top() + (offset.height() - 14) / 2 + 2),
              QColor(0, 0, 128));
    // The same spot one row further down must not be navy; this shows that the colour belongs to
    // the bookmark and not to the offset column.
    const QRect other = e.CellRect(0, 4);
    EXPECT_NE(image.pixelColor(other.left() + 3 + 7, other.top() + (other.height() - 14) / 2 + 2),
              QColor(0, 0, 128));
}

// ---------------------------------------------------------------------------------------------
// Typing

TEST(HexViewTyping, DigitsInOverwriteAndInsertMode)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("00 00"));
    HexViewType(e, QStringLiteral("41"));
    EXPECT_EQ(HexViewBytes(e), Hex("41 00"));
    EXPECT_EQ(e.Col(), 4) << "the caret stands on the next byte's high nibble";
    // Left goes back by one nibble, from column 4 to column 3, which is the low nibble of byte 0.
    e.KeyDown(VK_LEFT, ssNone);
    HexViewType(e, QStringLiteral("F"));
    EXPECT_EQ(HexViewBytes(e), Hex("4F 00")) << "the low nibble alone changes";

    HexViewLoad(e, Hex("12"));
    // On the start of a byte a digit brings in a new byte with that digit as the high nibble, so 4
    // puts 40 before 12. The caret then stands on the low nibble, and the 1 changes it instead of
    // inserting again.
    e.SetInsertMode(true);
    HexViewType(e, QStringLiteral("4"));
    EXPECT_EQ(HexViewBytes(e), Hex("40 12"));
    HexViewType(e, QStringLiteral("1"));
    EXPECT_EQ(HexViewBytes(e), Hex("41 12"));

    TFixedHexEditor units;
    HexViewLoad(units, Hex("AA"));
    units.SetBytesPerUnit(4);
    units.SetInsertMode(true);
    // A single digit brings in a whole unit, filled up with zeros, so the data behind it moves by
    // four bytes.
    HexViewType(units, QStringLiteral("7"));
    EXPECT_EQ(HexViewBytes(units), Hex("70 00 00 00 AA"));
}

TEST(HexViewTyping, CharactersAndTheirTranslations)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("00 00"));
    e.SetInCharField(true);
    int invalid = 0;
    e.OnInvalidKey = [&invalid](QObject *) { ++invalid; };
    HexViewType(e, QStringLiteral("\rA"));
    EXPECT_EQ(HexViewBytes(e), Hex("41 00")) << "Enter types nothing";
    EXPECT_EQ(invalid, 0);
    // The letter has no place in ASCII, so it is reported through OnInvalidKey and leaves the
    // bytes as they were.
    e.SetTranslation(THexEditorTranslationKind::tkASCII);
    HexViewType(e, QStringLiteral("\u00e9"));
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(HexViewBytes(e), Hex("41 00"));
    e.SetInCharField(false);
    HexViewType(e, QStringLiteral("g"));
    EXPECT_EQ(invalid, 2) << "not a hex digit";

    for (const bool bigEndian : {true, false}) {
        TFixedHexEditor u;
        HexViewLoad(u, Hex("00 00 00 00"));
        u.SetBytesPerColumn(2);
        u.SetUnicodeChars(true);
        u.SetUnicodeBigEndian(bigEndian);
        u.SetInCharField(true);
        // A typed character fills two bytes: A is U+0041, stored as 00 41 in big-endian order and
        // as 41 00 otherwise.
        HexViewType(u, QStringLiteral("A"));
        EXPECT_EQ(HexViewBytes(u), bigEndian ? Hex("00 41 00 00") : Hex("41 00 00 00"));
    }
}

TEST(HexViewTyping, InputMethodCommitsTypeAsKeys)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("00 00"));
    // An input method delivers its text as one commit string without key presses. Its characters
    // must take effect one after the other, so "41" becomes a single byte.
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("41"));
    QCoreApplication::sendEvent(&e, &event);
    EXPECT_EQ(HexViewBytes(e), Hex("41 00"));
}

TEST(HexViewTyping, KeyEventsReachTheKeyTable)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(40));
    QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(e.GetCursorPos(), 39);
    QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(e.GetCursorPos(), 0);
    // One row down is 16 bytes further. Tab changes to the character field, and End then goes to
    // byte 31, the last of the second row, where Z is stored as its character code.
    QTest::keyClick(&e, Qt::Key_Down);
    EXPECT_EQ(e.GetCursorPos(), 16);
    QTest::keyClick(&e, Qt::Key_Tab);
    EXPECT_TRUE(e.InCharField());
    QTest::keyClick(&e, Qt::Key_End);
    EXPECT_EQ(e.GetCursorPos(), 31);
    QTest::keyClicks(&e, QStringLiteral("Z"));
    EXPECT_EQ(HexViewBytes(e).at(31), 'Z');
}

// ---------------------------------------------------------------------------------------------
// Edits and their undo

TEST(HexViewEdits, BackspaceDeleteAndTheFixedSize)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("01 02 03"));
    HexViewMoveTo(e, 1);
    e.KeyDown(VK_BACK, ssNone);
    EXPECT_EQ(HexViewBytes(e), Hex("01 02 03")) << "overwrite mode only moves";
    EXPECT_EQ(e.Col(), 3) << "to the low nibble of the byte before";
    e.KeyDown(VK_DELETE, ssNone);
    EXPECT_EQ(HexViewBytes(e), Hex("01 02 03"));
    // Delete with Ctrl removes the byte under the caret even in overwrite mode, where Delete alone
    // changes nothing.
    e.KeyDown(VK_DELETE, ssCtrlOnly);
    EXPECT_EQ(HexViewBytes(e), Hex("02 03"));

    // With the size fixed, a deletion and a resize both end in an error, and the bytes stay as
    // they are.
    e.SetFixedFileSize(true);
    e.SelectRange(0, 1);
    EXPECT_EQ(HexViewErrorOf([&] { e.KeyDown(VK_DELETE, ssCtrlOnly); }), QStringLiteral("Cannot update undo storage"));
    EXPECT_EQ(HexViewBytes(e), Hex("02 03"));
    EXPECT_EQ(HexViewErrorOf([&] { e.SetDataSize(5); }), QStringLiteral("Cannot change fixed filesize"));
    const QByteArray three = Hex("AA BB CC");
    HexViewLoad(e, Hex("00 01 02 03 04 05"));
    // Five bytes are selected but three are given. Since the size cannot shrink, three bytes are
    // overwritten in place and 04 05 stay.
    e.SelectRange(1, 5);
    e.ReplaceSelection(three.constData(), 3);
    EXPECT_EQ(HexViewBytes(e), Hex("00 AA BB CC 04 05"));
}

TEST(HexViewEdits, InsertModeBackspaceAndDeleteWorkInUnits)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(10));
    e.SetBytesPerUnit(2);
    e.SetInsertMode(true);
    HexViewMoveTo(e, 4);
    // Backspace removes the unit before the caret, bytes 02 03, and the caret follows to offset 2.
    // Delete then removes the unit that starts there, 04 05.
    e.KeyDown(VK_BACK, ssNone);
    EXPECT_EQ(HexViewBytes(e), Hex("00 01 04 05 06 07 08 09"));
    EXPECT_EQ(e.GetCursorPos(), 2);
    e.KeyDown(VK_DELETE, ssNone);
    EXPECT_EQ(HexViewBytes(e), Hex("00 01 06 07 08 09"));
    // In insert mode Ctrl+End goes one place past the last byte, so the position equals the data
    // size and new bytes can be added there.
    e.KeyDown(VK_END, ssCtrlOnly);
    EXPECT_EQ(e.GetPositionAtCursor(e.Col(), e.Row()), 6) << "behind the last byte";
    e.KeyDown(VK_DELETE, ssNone);
    EXPECT_EQ(HexViewBytes(e), Hex("00 01 06 07 08 09")) << "nothing lies behind the end";
}

TEST(HexViewEdits, ReplaceResizeAndCombinedUndo)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(10));
    const QByteArray four = Hex("A1 A2 A3 A4");
    // Two old bytes are to be replaced at offset 9, but one is left there. It gives way to the
    // four new ones, and the size becomes 9 + 4 = 13.
    EXPECT_EQ(e.Replace(four.constData(), 9, 2, 4), 4);
    EXPECT_EQ(e.DataSize(), 13);
    EXPECT_EQ(HexViewBytes(e).right(4), four);
    e.Undo();
    EXPECT_EQ(HexViewBytes(e), HexViewCounting(10));

    e.SetSetDataSizeFillByte(0xFF);
    // Growing appends the fill byte set just before, and a single undo takes the whole growth
    // back.
    e.SetDataSize(e.DataSize() + 3);
    EXPECT_EQ(HexViewBytes(e), HexViewCounting(10) + Hex("FF FF FF"));
    e.Undo();
    EXPECT_EQ(HexViewBytes(e), HexViewCounting(10));

    // Three changes make three undo steps. CombineUndo folds the last three into one under the
    // given description, and since the earlier steps are already undone, nothing is left after one
    // Undo.
    e.ChangeByte(0, 0x10, 0);
    e.ChangeByte(1, 0x11, 1);
    e.ChangeByte(2, 0x12, 2);
    e.CombineUndo(3, QStringLiteral("Paste"));
    EXPECT_EQ(e.UndoDescription(), QStringLiteral("Paste"));
    e.Undo();
    EXPECT_EQ(HexViewBytes(e), HexViewCounting(10)) << "one undo reverts all three";
    EXPECT_FALSE(e.CanUndo());
}

TEST(HexViewEdits, ClipboardHoldsHexDigits)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("00 FF 10 20"));
    e.SelectRange(0, 2);
    e.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00FF10"));
    // A paste replaces the selection where there is one, so it is dropped to get a plain insertion
    // at byte 3.
    e.ResetSelection(true);
    HexViewMoveTo(e, 3);
    // Copied text is upper case without spaces, but a paste also takes lower case and spaces. It
    // inserts although the view is in overwrite mode: 4 bytes become 7.
    QGuiApplication::clipboard()->setText(QStringLiteral("00 ff 10"));
    e.Paste();
    EXPECT_EQ(HexViewBytes(e), Hex("00 FF 10 00 FF 10 20"));
    // The text contains no digit and no letter from a to f, so no byte comes out of it and the
    // data must not change.
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz, no ghijk!"));
    e.Paste();
    EXPECT_EQ(HexViewBytes(e), Hex("00 FF 10 00 FF 10 20")) << "nothing to paste";
    e.SelectRange(0, 1);
    e.Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00FF"));
    EXPECT_EQ(HexViewBytes(e), Hex("10 00 FF 10 20"));
}

// ---------------------------------------------------------------------------------------------
// Selection, mouse, bookmarks, search

TEST(HexViewSelection, ShiftArrowsSelectWholeUnits)
{
    for (const int unit : {1, 4}) {
        TFixedHexEditor e;
        HexViewLoad(e, HexViewCounting(32));
        e.SetBytesPerUnit(unit);
        e.KeyDown(VK_SHIFT, ssShiftOnly);
        // The selection takes in the unit the caret left and the one it reached. With units of 4
        // the caret goes from 0 to 4 and bytes 0 to 7 are selected; with units of 1 it is bytes 0
        // and 1.
        e.KeyDown(VK_RIGHT, ssShiftOnly);
        EXPECT_EQ(e.GetCursorPos(), unit);
        EXPECT_EQ(e.SelectionFirst(), 0);
        EXPECT_EQ(e.SelectionLast(), unit == 1 ? 1 : 7);
        e.KeyDown(VK_RIGHT, ssNone);
        EXPECT_FALSE(e.HasSelection()) << "a plain move ends it";
    }
}

TEST(HexViewSelection, SelectionProperties)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(32));
    // Both ends belong to the selection, so 5 to 9 makes five bytes. An end of 33 lies outside the
    // 32 bytes and is refused.
    e.SetSelectionStart(5);
    e.SetSelectionEnd(9);
    EXPECT_EQ(e.SelectionFirst(), 5);
    EXPECT_EQ(e.SelectionLast(), 9);
    EXPECT_EQ(e.SelectionStart(), 5);
    EXPECT_EQ(e.SelectionEnd(), 9);
    EXPECT_EQ(e.SelectedCount(), 5);
    EXPECT_EQ(HexViewErrorOf([&] { e.SetSelectionEnd(33); }), QStringLiteral("Invalid selection end"));
}

TEST(HexViewSelection, MouseDragClickAndTheInsertGap)
{
    TFixedHexEditor e;
    e.resize(700, 200);
    HexViewLoad(e, HexViewCounting(32));
    e.SetInsertMode(true);
    QWidget *view = e.viewport();
    // Gives a point one pixel inside the left edge of the byte's high nibble. In insert mode a
    // click there means the gap before the byte, so a drag from the gap before 4 to the gap before
    // 8 selects 4 to 7 without 8.
    auto gapBefore = [&](int AByte) {
        const QRect r = e.CellRect(2 + 2 * AByte, 2);
        return QPoint(r.left() + 1, r.center().y());
    };
    HexViewSendMouse(view, QEvent::MouseButtonPress, gapBefore(4), Qt::LeftButton);
    HexViewSendMouse(view, QEvent::MouseMove, gapBefore(8), Qt::LeftButton);
    HexViewSendMouse(view, QEvent::MouseButtonRelease, gapBefore(8), Qt::NoButton);
    EXPECT_EQ(e.SelectionFirst(), 4);
    EXPECT_EQ(e.SelectionLast(), 7);

    e.SetInsertMode(false);
    e.SelectRange(2, 5);
    const QRect r = e.CellRect(2 + 2 * 4, 2);
    // The selection goes at the release and not at the press. Without a move in between, the
    // release also puts the caret on the byte under the mouse, here byte 4.
    HexViewSendMouse(view, QEvent::MouseButtonPress, r.center(), Qt::LeftButton);
    EXPECT_TRUE(e.HasSelection()) << "a press on the selection keeps it";
    HexViewSendMouse(view, QEvent::MouseButtonRelease, r.center(), Qt::NoButton);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.GetCursorPos(), 4);

    // In insert mode the right half of a row's last character counts as the next row's first.
    e.SetInsertMode(true);
    // A character is 7 pixels wide, so pixel 6 lies in its right half. The caret must also stay in
    // the character field when it goes to the next row.
    const QRect last = e.CellRect(e.ColCount() - 1, 2);
    HexViewSendMouse(view, QEvent::MouseButtonPress, QPoint(last.left() + 6, last.center().y()), Qt::LeftButton);
    HexViewSendMouse(view, QEvent::MouseButtonRelease, QPoint(last.left() + 6, last.center().y()), Qt::NoButton);
    EXPECT_EQ(e.Row(), 3);
    EXPECT_TRUE(e.InCharField());
    EXPECT_EQ(e.GetCursorPos(), 16);
}

TEST(HexViewSelection, WheelPagesAndKeysPage)
{
    TFixedHexEditor e;
    e.resize(700, 15 * 10 + 10);
    HexViewLoad(e, HexViewCounting(16 * 100));
    const std::int64_t visible = e.VisibleRowCount();
    // An angle of -120 is one notch of the wheel downwards. It scrolls by one row less than is
    // visible, so the last row of the old page becomes the first of the new one. Page Down moves
    // the caret by the same amount, starting from row 2.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(e.viewport(), &wheel);
    EXPECT_EQ(e.TopRow(), 2 + visible - 1);
    e.KeyDown(VK_NEXT, ssNone);
    EXPECT_EQ(e.Row(), 2 + visible - 1);
    e.KeyDown(VK_END, ssCtrlOnly);
    EXPECT_EQ(e.GetCursorPos(), 1599);
    EXPECT_GE(e.Row(), e.TopRow());
    EXPECT_LT(e.Row(), e.TopRow() + visible) << "the caret is scrolled into view";
}

TEST(HexViewBookmarks, SetToggleGoAndStale)
{
    TFixedHexEditor e;
    HexViewLoad(e, HexViewCounting(200));
    // Setting the same bookmark to the same place again takes it away, which shows as position -1.
    // When the field differs, as in the later pair of calls, the bookmark changes to the new field
    // and stays.
    e.SetBookmarkValues(3, 10, false);
    e.SetBookmarkValues(3, 10, false);
    EXPECT_EQ(e.Bookmark(3).Position, -1);
    e.SetBookmarkValues(3, 10, false);
    e.SetBookmarkValues(3, 10, true);
    EXPECT_EQ(e.Bookmark(3).Position, 10);
    EXPECT_TRUE(e.Bookmark(3).InCharField);
    EXPECT_EQ(HexViewErrorOf([&] { e.SetBookmarkValues(10, 0, false); }), QStringLiteral("Invalid bookmark index"));

    // The digit keys count from one and the bookmarks from zero: Ctrl+Shift+5 sets bookmark 4 at
    // the caret, and Ctrl+4 goes to bookmark 3, back into its character field.
    e.KeyDown('5', ssCtrlShift);
    EXPECT_EQ(e.Bookmark(4).Position, 0);
    HexViewMoveTo(e, 100);
    e.SetBookmarkValues(1, 100, false);
    e.KeyDown('4', ssCtrlOnly);
    EXPECT_EQ(e.GetCursorPos(), 10);
    EXPECT_TRUE(e.InCharField());
    // Deleting bytes 50 to 199 leaves 50 bytes, and bookmark 1 at 100 now points past them. The
    // jump must fail, and afterwards the bookmark is cleared.
    e.SelectRange(50, 199);
    e.DeleteSelection();
    EXPECT_EQ(e.DataSize(), 50);
    EXPECT_FALSE(e.GoToBookmark(1)) << "the bookmark lies behind the data";
    EXPECT_EQ(e.Bookmark(1).Position, -1);
}

TEST(HexViewFind, FirstHitAndRanges)
{
    TFixedHexEditor e;
    HexViewLoad(e, QByteArray("aab"));
    // The first a matches and the second breaks the match, so the search has to try again from
    // offset 1. The start and the end of the range are both included: the hit covers bytes 1 and 2
    // and is lost when the range ends at 1.
    EXPECT_EQ(e.Find(u"ab", 2, 0, 2, false), 1);
    EXPECT_EQ(e.Find(u"AB", 2, 0, 2, false), -1);
    EXPECT_EQ(e.Find(u"ab", 2, 0, 2, true), 1);
    EXPECT_EQ(e.Find(u"ab", 2, 0, 1, false), -1) << "the hit must end inside the range";
    EXPECT_EQ(e.Find(u"aab", 3, 1, 2, false), -1) << "longer than the range";
}

TEST(HexViewFind, AgreesWithAPlainScanOnRandomData)
{
    QRandomGenerator random(71);
    for (int round = 0; round < 300; ++round) {
        QByteArray data;
        const int size = random.bounded(1, 200);
        // Odd rounds search case-insensitively (through the folded table) over mixed-case data.
        const bool ignoreCase = round % 2 == 1;
        for (int i = 0; i < size; ++i) {
            // The inner call gives 1 to 3 and the outer one a number below that, so 'a' comes up
            // in 11 of 18 cases, 'b' in 5 and 'c' in 2. Such repetitive data is full of partial
            // matches, where a search that skips ahead too far would miss a hit.
            const char c = char('a' + random.bounded(random.bounded(1, 4)));
            data.append(ignoreCase && random.bounded(2) ? char(c - 'a' + 'A') : c);
        }
        std::u16string pattern;
        // The pattern has 1 to 7 characters and may be longer than the data left; the plain scan
        // then finds nothing and -1 is expected.
        const int length = random.bounded(1, 8);
        for (int i = 0; i < length; ++i)
            pattern.push_back(char16_t('a' + random.bounded(3)));
        const int start = random.bounded(size);
        TFixedHexEditor e;
        HexViewLoad(e, data);
        std::int64_t expected = -1;
        // The limit i + length <= size matches the inclusive end size - 1 passed to Find, and the
        // loop stops at the first hit. When case is ignored the data alone is folded, which works
        // because the pattern is made of lower-case letters.
        for (std::int64_t i = start; i + length <= size && expected < 0; ++i)
            if (std::equal(pattern.begin(), pattern.end(), data.constData() + i,
                           [ignoreCase](char16_t P, char D) {
                               return P == char16_t(std::uint8_t(ignoreCase ? char(std::tolower(D)) : D));
                           }))
                expected = i;
        ASSERT_EQ(e.Find(pattern.data(), length, start, size - 1, ignoreCase), expected)
            << data.constData() << " / " << std::string(pattern.begin(), pattern.end()) << " from " << start;
    }
}

TEST(HexViewSync, TwoViewsInStep)
{
    TFixedHexEditor source, view;
    source.resize(700, 200);
    view.resize(700, 200);
    HexViewLoad(source, HexViewCounting(64));
    HexViewLoad(view, HexViewCounting(64));
    // The second argument is the distance between the views: the source's caret at 0 puts this one
    // at 16, and the selection 2 to 3 becomes 18 to 19.
    view.SyncView(&source, 16);
    EXPECT_EQ(view.GetCursorPos(), 16);
    source.SelectRange(2, 3);
    view.SyncView(&source, 16);
    EXPECT_EQ(view.SelectionFirst(), 18);
    EXPECT_EQ(view.SelectionLast(), 19);
}

// ---------------------------------------------------------------------------------------------
// The property: random input in both modes and all units against a plain byte model

namespace {

// What the edits of the key table and the clipboard do to the bytes, given the caret, the field,
// the selection and the mode before the input.
class THexModel
{
public:
    QByteArray Data;
    std::vector<QByteArray> History; // the data before every recorded change
    // One step can be redone at most, since a second Undo overwrites the slot. Record empties it,
    // because the undone data no longer follows from the data after a new change.
    std::optional<std::pair<QByteArray, QByteArray>> RedoSlot; // after, before

    void Record(const QByteArray &ABefore)
    {
        History.push_back(ABefore);
        RedoSlot.reset();
    }
    void Undo()
    {
        if (History.empty())
            return;
        // With C as the data and A, B as the history, Undo stores the pair (C, B) and goes back to
        // B. Redo pushes B onto the history again and restores C, so it can be undone once more.
        RedoSlot = std::make_pair(Data, History.back());
        Data = History.back();
        History.pop_back();
    }
    void Redo()
    {
        if (!RedoSlot)
            return;
        History.push_back(RedoSlot->second);
        Data = RedoSlot->first;
        RedoSlot.reset();
    }
};

// A snapshot taken before an input is sent, because the input itself moves the caret and may end
// the selection. Last is inclusive, and First and Last are read just while Selected is set. Pos
// may equal the data size when the caret stands behind the last byte.
struct THexViewState
{
    std::int64_t Pos;
    int Col;
    bool InChars;
    bool Insert;
    bool Selected;
    std::int64_t First, Last;
    int Unit;
};

THexViewState HexViewStateOf(TCustomHexEditor &AEditor)
{
    // The values go into THexViewState by position, so their order must follow the order of its
    // fields.
    return {AEditor.GetPositionAtCursor(AEditor.Col(), AEditor.Row()),
            AEditor.Col(),
            AEditor.GetIsCharFieldCol(AEditor.Col()),
            AEditor.InsertMode(),
            AEditor.HasSelection(),
            AEditor.SelectionFirst(),
            AEditor.SelectionLast(),
            AEditor.BytesPerUnit()};
}

// Stands for a paste and for a typed unit: it replaces the selection or else inserts at the caret.
// It records an undo step even when the new bytes equal the old ones, unlike ModelSetByte.
void ModelReplace(THexModel &AModel, const THexViewState &AState, const QByteArray &ABytes)
{
    const QByteArray before = AModel.Data;
    if (AState.Selected)
        AModel.Data.replace(AState.First, AState.Last - AState.First + 1, ABytes);
    else
        AModel.Data.insert(std::clamp<std::int64_t>(AState.Pos, 0, AModel.Data.size()), ABytes);
    AModel.Record(before);
}

void ModelDelete(THexModel &AModel, std::int64_t AFrom, std::int64_t ACount)
{
    const QByteArray before = AModel.Data;
    AModel.Data.remove(AFrom, ACount);
    AModel.Record(before);
}

void ModelSetByte(THexModel &AModel, std::int64_t APos, std::uint8_t AValue)
{
    // Writing the value that is already there makes no undo step, so the next Undo reverts the
    // change before it. The callers make sure that APos lies inside the data.
    if (std::uint8_t(AModel.Data[qsizetype(APos)]) == AValue)
        return;
    const QByteArray before = AModel.Data;
    AModel.Data[qsizetype(APos)] = char(AValue);
    AModel.Record(before);
}

void ModelTypeDigit(THexModel &AModel, THexViewState S, int ADigit)
{
    const std::int64_t size = AModel.Data.size();
    // Overwrite mode ignores the selection: a digit changes the nibble under the caret and does
    // nothing behind the end.
    if (!S.Insert) {
        if (S.Pos >= size)
            return;
        const std::uint8_t old = std::uint8_t(AModel.Data[qsizetype(S.Pos)]);
        // The nibbles begin at column 2, so an even distance from there means a high nibble.
        // Typing 4 on 1F gives 4F on the high nibble and 14 on the low one.
        const bool high = (S.Col - 2) % 2 == 0;
        ModelSetByte(AModel, S.Pos, high ? std::uint8_t((old & 0x0F) | (ADigit << 4)) : std::uint8_t((old & 0xF0) | ADigit));
        return;
    }
    // A unit covers 2 * Unit columns, so with units of 4 they start at columns 2, 10, 18 and 26. A
    // digit brings in a new unit there or over a selection; elsewhere it changes one nibble.
    const bool unitStart = (S.Col - 2) % (2 * S.Unit) == 0;
    if (!unitStart && !S.Selected) {
        if (S.Pos >= size)
            return;
        const std::uint8_t old = std::uint8_t(AModel.Data[qsizetype(S.Pos)]);
        const bool high = (S.Col - 2) % 2 == 0;
        ModelSetByte(AModel, S.Pos, high ? std::uint8_t((old & 0x0F) | (ADigit << 4)) : std::uint8_t((old & 0xF0) | ADigit));
        return;
    }
    QByteArray unit(S.Unit, '\0');
    unit[0] = char(ADigit << 4);
    ModelReplace(AModel, S, unit);
}

void ModelTypeChar(THexModel &AModel, THexViewState S, char AChar)
{
    const std::int64_t size = AModel.Data.size();
    if (!S.Insert) {
        if (S.Pos < size)
            ModelSetByte(AModel, S.Pos, std::uint8_t(AChar));
        return;
    }
    QByteArray unit(S.Unit, '\0');
    unit[0] = AChar;
    // A character brings in a unit over a selection, at the end of the data or at the start of a
    // unit. With units of 2 and the caret on byte 3 it overwrites that byte instead.
    if (S.Selected || S.Pos == size || S.Pos % S.Unit == 0)
        ModelReplace(AModel, S, unit);
    else
        ModelSetByte(AModel, S.Pos, std::uint8_t(AChar));
}

void ModelBackspace(THexModel &AModel, THexViewState S)
{
    if (!S.Insert)
        return;
    if (S.Selected) {
        ModelDelete(AModel, S.First, S.Last - S.First + 1);
        return;
    }
    const std::int64_t size = AModel.Data.size();
    std::int64_t e, n = S.Unit;
    // Behind a last unit that is incomplete, Backspace takes a single byte: with 5 bytes and units
    // of 4 it removes byte 4. Elsewhere it rounds the caret down to its unit and removes the unit
    // before, so at byte 6 bytes 0 to 3 go, and inside the first unit nothing does.
    if (S.Pos == size && size % S.Unit != 0) {
        e = S.Pos;
        n = 1;
    } else
        e = S.Pos / S.Unit * S.Unit;
    if (e > 0 && e - n >= 0)
        ModelDelete(AModel, e - n, n);
}

void ModelDeleteKey(THexModel &AModel, THexViewState S)
{
    if (!S.Insert)
        return;
    if (S.Selected) {
        ModelDelete(AModel, S.First, S.Last - S.First + 1);
        return;
    }
    // Delete takes the whole unit around the caret, or what there is of it. With 10 bytes and
    // units of 4, a caret at 9 gives s = 8 and two bytes go. A caret behind the end at 10 rounds
    // down to 8 as well and removes the same two bytes.
    const std::int64_t s = S.Pos / S.Unit * S.Unit;
    if (s < AModel.Data.size())
        ModelDelete(AModel, s, std::min<std::int64_t>(S.Unit, AModel.Data.size() - s));
}

} // namespace

TEST(HexViewProperty, RandomInputMatchesTheByteModel)
{
    // The eight runs share one generator with a fixed seed, so a failure can be repeated. One more
    // random call anywhere changes the input of everything after it.
    QRandomGenerator random(7171);
    const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    for (const int unit : {1, 2, 4, 8}) {
        for (const bool insert : {false, true}) {
            TFixedHexEditor e;
            e.resize(700, 300);
            QByteArray initial;
            for (int i = 0; i < 40; ++i)
                initial.append(char(random.bounded(256)));
            HexViewLoad(e, initial);
            e.SetBytesPerUnit(unit);
            e.SetInsertMode(insert);
            THexModel model;
            model.Data = initial;
            std::string log;
            for (int step = 0; step < 400; ++step) {
                // The model predicts from the view's state before the input, then the view gets
                // the same input. Caret and mode are read back from the view in each step, so this
                // test checks the bytes and not where the caret goes.
                const THexViewState s = HexViewStateOf(e);
                const int what = random.bounded(15);
                switch (what) {
                case 0:
                case 1:
                case 2: {
                    const QChar c = hexDigits[random.bounded(hexDigits.size())];
                    log += c.toLatin1();
                    const int digit = QString(c).toInt(nullptr, 16);
                    if (s.InChars)
                        ModelTypeChar(model, s, char(c.toLatin1()));
                    else
                        ModelTypeDigit(model, s, digit);
                    QTest::keyClicks(&e, QString(c));
                    break;
                }
                // The range is g to z, which holds no hex digit. In the hex field such a key must
                // change nothing, so the model is told about it just in the character field.
                case 3: {
                    const char c = char('g' + random.bounded(20));
                    log += c;
                    if (s.InChars)
                        ModelTypeChar(model, s, c);
                    QTest::keyClicks(&e, QString(QLatin1Char(c)));
                    break;
                }
                case 4:
                    log += "<bs>";
                    ModelBackspace(model, s);
                    QTest::keyClick(&e, Qt::Key_Backspace);
                    break;
                case 5:
                    log += "<del>";
                    ModelDeleteKey(model, s);
                    QTest::keyClick(&e, Qt::Key_Delete);
                    break;
                case 6:
                    // Changing the mode or moving the caret needs no model call: the bytes must
                    // stay the same, and the next snapshot picks up the new state.
                    log += "<ins>";
                    QTest::keyClick(&e, Qt::Key_Insert);
                    break;
                case 7:
                    log += "<S-right>";
                    QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
                    break;
                case 8:
                    log += "<S-left>";
                    QTest::keyClick(&e, Qt::Key_Left, Qt::ShiftModifier);
                    break;
                case 9: {
                    const bool home = random.bounded(2) == 0;
                    log += home ? "<home>" : "<end>";
                    QTest::keyClick(&e, home ? Qt::Key_Home : Qt::Key_End);
                    break;
                }
                case 10:
                    log += "<tab>";
                    QTest::keyClick(&e, Qt::Key_Tab);
                    break;
                case 11: {
                    QString text;
                    QByteArray bytes;
                    // One paste in four is empty. It must neither change the data nor add an undo
                    // step, so the model is left out of it.
                    const int n = random.bounded(4);
                    for (int i = 0; i < n; ++i) {
                        const int b = random.bounded(256);
                        bytes.append(char(b));
                        text += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
                    }
                    log += "<paste " + text.toStdString() + ">";
                    if (!bytes.isEmpty())
                        ModelReplace(model, s, bytes);
                    QGuiApplication::clipboard()->setText(text);
                    e.Paste();
                    break;
                }
                case 12:
                    log += "<undo>";
                    model.Undo();
                    e.Undo();
                    break;
                case 13:
                    log += "<redo>";
                    model.Redo();
                    e.Redo();
                    break;
                // Takes the one value left of the fifteen, 14, for a plain step to the left or
                // right, which also ends a selection.
                default: {
                    const bool left = random.bounded(2) == 0;
                    log += left ? "<left>" : "<right>";
                    QTest::keyClick(&e, left ? Qt::Key_Left : Qt::Key_Right);
                    break;
                }
                }
                // The first difference ends the test, as the steps after it would differ as well.
                // The log holds the whole input of the run; the mode in the message is the one the
                // run began with, and Insert may have changed it since.
                ASSERT_EQ(HexViewBytes(e).toHex(' ').toStdString(), model.Data.toHex(' ').toStdString())
                    << "unit " << unit << (insert ? " insert" : " overwrite") << " after " << log;
            }
            const QString path = testsupport::TempDir() + QStringLiteral("/hex-property.bin");
            const QString modelPath = testsupport::TempDir() + QStringLiteral("/hex-model.bin");
            e.SaveToFile(path, false);
            QFile modelFile(modelPath);
            ASSERT_TRUE(modelFile.open(QIODevice::WriteOnly));
            modelFile.write(model.Data);
            modelFile.close();
            // cmp compares the two files from outside the program and returns 0 when they are
            // equal, so the saving is checked apart from the editor's own reading.
            EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {path, modelPath}), 0);
            // Undoing until nothing is left must lead back to the first 40 bytes. It runs after
            // the save, so saving must not drop the undo steps.
            while (e.CanUndo())
                e.Undo();
            EXPECT_EQ(HexViewBytes(e), initial) << "undoing all restores the data";
        }
    }
}

TEST(HexViewData, LoadedDataSurviveTheFirstShowingAndRegrownBytesAreZero)
{
    TFixedHexEditor e;
    HexViewLoad(e, Hex("01 02"));
    e.show();
    EXPECT_EQ(HexViewBytes(e), Hex("01 02")) << "a control with data of its own is no empty file";

    // Large blocks come unset from the system: what the stream hands out again must read zero.
    THexEditorMemoryStream block;
    const std::int64_t large = std::int64_t(8) << 20;
    block.SetSize(large);
    // The FF filling makes old content visible. After shrinking to one byte and growing again,
    // byte 0 must still be FF and the others zero, even where the memory is the same as before.
    // Doubling the size then checks the part beyond the first 8 MiB in the same way.
    std::memset(block.Memory(), 0xFF, std::size_t(large));
    block.SetSize(1);
    block.SetSize(large);
    EXPECT_EQ(block.Memory()[0], 0xFF);
    EXPECT_EQ(std::count(block.Memory() + 1, block.Memory() + large, 0), large - 1);
    block.SetSize(2 * large);
    EXPECT_EQ(std::count(block.Memory() + 1, block.Memory() + 2 * large, 0), 2 * large - 1);
}
