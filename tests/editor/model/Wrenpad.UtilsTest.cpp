/*
 * Checks the editor's helpers for text, clipboard data, encoding detection, cursors, dialogs,
 * lists and images, mostly with tables of inputs and expected results. The text tests pin down
 * which characters count as blanks or letters, where the rules differ from Qt's own. The cursor
 * and dialog tests change state shared by the whole process, so each of them puts it back before
 * it ends. The remaining helpers are called directly and leave nothing behind.
 */
#include "editor/model/Wrenpad.Utils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Hex;

namespace {

// A control character that lies below the space but must not be treated as a blank.
const QChar Sub(26);

// Reads up to the first NUL, so a text that contains one has to be put together from single
// characters instead.
QString S(const char16_t *AText)
{
    return QString::fromUtf16(AText);
}

struct TrimCase
{
    const char16_t *Input;
    const char16_t *Left;
    const char16_t *Right;
    const char16_t *Both;
};

TEST(UtilsTrim, TrimsBlanksButKeepCharacter26)
{
    // Trimming stops at character 26, so in the second case only the last space goes and the tab
    // before it stays. The blank after each \x1A also ends the escape: letters such as "abc"
    // directly behind it would be read as more hex digits.
    const TrimCase cases[] = {
        {u"abc ", u"abc ", u"abc", u"abc"},
        {u"abc\t\x1A ", u"abc\t\x1A ", u"abc\t\x1A", u"abc\t\x1A"},
        {u" ", u"", u"", u""},
        {u"   ", u"", u"", u""},
        {u" \x1A ", u"\x1A ", u" \x1A", u"\x1A"},
        {u"  abc", u"abc", u"  abc", u"abc"},
        {u"\x1A abc", u"\x1A abc", u"\x1A abc", u"\x1A abc"},
        {u"\x01 x \x1F", u"x \x1F", u"\x01 x", u"x"},
        {u"", u"", u"", u""},
        {u"a b", u"a b", u"a b", u"a b"},
    };
    for (const TrimCase &c : cases) {
        const QString input = S(c.Input);
        // Shows the input in hex, as blanks and control characters would be invisible in a failure
        // message.
        SCOPED_TRACE(input.toUtf8().toHex().toStdString());
        EXPECT_EQ(TextTrimLeft(input), S(c.Left));
        EXPECT_EQ(TextTrimRight(input), S(c.Right));
        EXPECT_EQ(TextTrim(input), S(c.Both));
    }
}

TEST(UtilsTrim, NulIsABlank)
{
    // The outer NULs are trimmed, while the one between "a" and character 26 is shielded by the
    // latter and stays.
    const QString text = QString(QChar(0)) + u"a"_qs + QChar(0) + Sub + QChar(0);
    EXPECT_EQ(TextTrim(text), u"a"_qs + QChar(0) + Sub);
    EXPECT_EQ(TextTrimLeft(text), u"a"_qs + QChar(0) + Sub + QChar(0));
}

TEST(UtilsCase, ToggleTitleAndHighlighterUpper)
{
    EXPECT_EQ(ToggleCase(u"aBc1"_qs), u"AbC1"_qs);
    // Only ASCII letters change case here, so accented ones come back as they were.
    EXPECT_EQ(ToggleCase(u"äÄ"_qs), u"äÄ"_qs);
    EXPECT_EQ(TitleCase(u"hELLO wORLD"_qs), u"Hello World"_qs);
    // A space starts a new word but a tab does not: the B after the tab becomes small, while the d
    // after the spaces becomes a capital.
    EXPECT_EQ(TitleCase(u"a\tBC  dE"_qs), u"A\tbc  De"_qs);
    EXPECT_EQ(TitleCase(u"éCOLE ÉTÉ"_qs), u"école ÉtÉ"_qs);
    EXPECT_EQ(TitleCase(QString()), QString());

    // Some Turkish letters and ç are mapped to plain ASCII capitals, but ö is left as it is.
    const struct
    {
        char16_t In, Out;
    } upper[] = {{u'a', u'A'}, {u'z', u'Z'}, {u'Q', u'Q'}, {u'ş', u'S'}, {u'Ş', u'S'}, {u'ç', u'C'},
                 {u'Ğ', u'G'}, {u'ı', u'I'}, {u'İ', u'I'}, {u'ö', u'ö'}, {u'1', u'1'}};
    for (const auto &c : upper)
        EXPECT_EQ(CaseUpper(QChar(c.In)), QChar(c.Out)) << int(c.In);
}

TEST(UtilsTabs, ConvertTabsInBothModes)
{
    // With Columns set, a tab fills up to the next multiple of the width: after "abc" that is one
    // blank at width 4, after "abcd" four. Without it each tab becomes exactly Width blanks,
    // wherever it stands.
    const struct
    {
        const char16_t *In;
        int Width;
        bool Columns;
        const char16_t *Out;
    } cases[] = {
        {u"a\tb", 4, true, u"a   b"},        {u"a\tb", 4, false, u"a    b"},
        {u"\tx", 4, true, u"    x"},         {u"abc\tx", 4, true, u"abc x"},
        {u"abcd\tx", 4, true, u"abcd    x"}, {u"a\t\tb", 4, true, u"a       b"},
        {u"a\t\tb", 2, false, u"a    b"},    {u"\t", 1, true, u" "},
    };
    for (const auto &c : cases) {
        bool hasTabs = false;
        EXPECT_EQ(ConvertTabs(S(c.In), c.Width, hasTabs, c.Columns), S(c.Out))
            << QString(S(c.In)).toStdString();
        EXPECT_TRUE(hasTabs);
    }
    // Starts with the opposite of the expected value, so the check fails if the function leaves
    // the flag untouched.
    bool hasTabs = true;
    EXPECT_EQ(ConvertTabs(u"no tabs"_qs, 4, hasTabs, true), u"no tabs"_qs);
    EXPECT_FALSE(hasTabs);
}

TEST(UtilsWhiteSpace, RemovesUnicodeWhiteSpaceOnly)
{
    // The no-break space, the em space, the line separator and the next-line character are
    // removed. The zero-width space and character 26 do not count as white space and stay.
    const QString text = u"a b\tc\r\nd"_qs + QChar(0xA0) + u"e"_qs + QChar(0x2003) + u"f"_qs + QChar(0x2028) +
                         u"g"_qs + QChar(0x200B) + Sub + QChar(0x85);
    EXPECT_EQ(RemoveWhiteSpace(text), u"abcdefg"_qs + QChar(0x200B) + Sub);
}

TEST(UtilsHtmlClipboard, OffsetsPointAtTheirSlices)
{
    for (const QString &fragment : {QString(), u"abc"_qs, u"<b>é</b>"_qs}) {
        const QByteArray doc = FormatHTMLClipboardData(fragment);
        const QByteArray bytes = fragment.toUtf8();
        // Reads the eight digits after a header name. The header comes first in the data, so the
        // first match is the right one.
        auto number = [&](const char *AName) {
            const qsizetype at = doc.indexOf(AName) + qstrlen(AName);
            return doc.mid(at, 8).toInt();
        };
        // The header takes 97 bytes, the opening markup 42 and the closing markup 32, hence 139
        // and 171. Offsets count bytes and not characters: "<b>é</b>" has 8 characters but 9
        // bytes, so its fragment ends at 148.
        EXPECT_EQ(number("StartHTML:"), 97);
        EXPECT_EQ(number("StartFragment:"), 139);
        EXPECT_EQ(number("EndFragment:"), 139 + bytes.size());
        EXPECT_EQ(number("EndHTML:"), 171 + bytes.size());
        EXPECT_EQ(doc.size(), 171 + bytes.size());
        EXPECT_TRUE(doc.mid(97).startsWith("<!DOCTYPE>"));
        EXPECT_EQ(doc.mid(139, bytes.size()), bytes);
        EXPECT_EQ(doc.mid(139 + bytes.size()), "<!--EndFragment--></body></html>");
    }
    // The numbers are padded to eight digits, which keeps the header at the same length whatever
    // they are.
    EXPECT_TRUE(FormatHTMLClipboardData(u"abc"_qs).startsWith(
        "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000174\r\n"
        "StartFragment:00000139\r\nEndFragment:00000142\r\n"));
    EXPECT_EQ(FormatHTMLClipboardData(u"é"_qs).mid(139, 2), QByteArray("\xC3\xA9"));
}

TEST(UtilsUtf8, DetectionTable)
{
    // Plain ASCII and empty input give false, since a mark or a multi-byte sequence is needed for
    // a positive answer. A mark cut short does not count, as the last row shows.
    const struct
    {
        const char *Bytes;
        bool Result, WithBOM;
    } cases[] = {
        {"EF BB BF 41", true, true},   {"EF BB BF", true, true},
        {"41 42 43", false, false},    {"", false, false},
        {"C3 A9", true, false},        {"C3 41", false, false},
        {"E0 A4 B9", true, false},     {"E0 80 80", false, false}, // overlong
        {"F0 9F 98 80", true, false},                              // emoji
        {"F0 8F 98 80", false, false}, {"F4 8F BF BF", true, false},
        {"F4 90 80 80", false, false}, // above U+10FFFF
        {"ED A0 80", false, false},    // surrogate
        {"ED 9F BF", true, false},     {"C3 A9 A9", false, false},
        {"41 C3", false, false},       {"E2 82", false, false},
        {"C0 AF", false, false},       {"F8 88 80 80 80", false, false},
        {"80", false, false},          {"41 C3 A9 FF FF", true, false}, // only the first sequence decides
        {"EF BB 41", false, false},
    };
    for (const auto &c : cases) {
        // Set to the wrong answer first, so the function must write the flag in each case, also
        // when it returns false.
        bool withBom = !c.WithBOM;
        EXPECT_EQ(IsUTF8(Hex(c.Bytes), withBom), c.Result) << c.Bytes;
        EXPECT_EQ(withBom, c.WithBOM) << c.Bytes;
    }
}

TEST(UtilsCursor, NestedAutoCursorsRestoreInOrder)
{
    SetScreenCursor(crIBeam);
    {
        // The object must be held in a variable: the cursor goes back as soon as the last pointer
        // to it is released.
        const IAutoCursorPtr outer = SetAutoCursor(crHourGlass);
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        {
            const IAutoCursorPtr inner = SetAutoCursor(crHandPoint);
            EXPECT_EQ(ScreenCursor(), crHandPoint);
        }
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        // The outer object now has three cursors pushed: hourglass, cross and size-all. EndCursor
        // takes off only the last, which leaves the cross.
        outer->BeginCursor(crCross);
        outer->BeginCursor(crSizeAll);
        outer->EndCursor();
        EXPECT_EQ(ScreenCursor(), crCross);
    }
    // Releasing goes back past every cursor the object pushed.
    EXPECT_EQ(ScreenCursor(), crIBeam);
    // The cursor is shared by the process, so the default is put back for the tests that follow.
    SetScreenCursor(crDefault);
}

TEST(UtilsDialog, UsesInstalledFormAndDefaultsToTheDefaultButton)
{
    // Relies on no form being installed yet: the answer is then the result of the default button,
    // here No.
    EXPECT_EQ(MessageDialog(u"Continue?"_qs, TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo),
              mrNo);

    // Stands in for the real dialog and writes each call to a log outside itself, because the form
    // is gone by the time the test checks the order.
    struct TRecordingForm : TMessageDialogForm
    {
        QString *Log;
        void SetHelpContext(int AContext) override { *Log += u"help%1;"_qs.arg(AContext); }
        void SetHelpFile(const QString &AFile) override { *Log += u"file'%1';"_qs.arg(AFile); }
        void CentreOnMainForm() override { *Log += u"centre;"_qs; }
        TModalResult ShowModal() override
        {
            *Log += u"show;"_qs;
            return mrCancel;
        }
    };
    QString log;
    // The previous factory is kept for the end of the test. This one refers to the local log, so
    // it must not stay installed after the test returns.
    const auto previous = SetMessageDialogFactory([&](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                      TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
        log += AMessage + u";"_qs;
        auto form = std::make_unique<TRecordingForm>();
        form->Log = &log;
        return form;
    });
    // The default button is Yes, so getting mrCancel proves that the answer came from the form's
    // ShowModal.
    EXPECT_EQ(MessageDialog(u"Search from start?"_qs, TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbYes),
              mrCancel);
    // The help settings and the position must be in place before the form is shown, as ShowModal
    // comes last.
    EXPECT_EQ(log, u"Search from start?;help0;file'';centre;show;"_qs);
    SetMessageDialogFactory(previous);
}

TEST(UtilsLists, ClearAndFreeList)
{
    auto list = std::make_unique<std::vector<std::unique_ptr<QString>>>();
    list->push_back(std::make_unique<QString>(u"a"_qs));
    list->push_back(std::make_unique<QString>(u"b"_qs));
    // Clearing destroys the elements but keeps the list for further use, whereas FreeList below
    // also resets the pointer to it.
    ClearList(list);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    list->push_back(std::make_unique<QString>(u"c"_qs));
    FreeList(list);
    EXPECT_FALSE(list);
    FreeList(list); // nothing left to free
}

TEST(UtilsBitmap, ResizeKeepsFormat)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ResizeBitmap(image, 8, 6);
    EXPECT_EQ(image.size(), QSize(8, 6));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // This corner lies outside the original 4 by 2 image, so red here shows that the content was
    // carried into the new area.
    EXPECT_EQ(image.pixelColor(7, 5), QColor(Qt::red));
}

} // namespace
