/*
 * Pins down how the editor's left margin object behaves towards its callers: starting values,
 * clamping, which setters report a change, computed widths, scaling and copying. Calls go to the
 * margin or to a sub-object obtained from it, and a sub-object's change reaches the margin's
 * handler with that sub-object as sender. The fixture's handler counts calls and keeps the latest
 * sender, so tests set the counter back to 0 before a stretch whose notifications they count.
 * Table rows that need untouched state build a margin of their own.
 */
#include "editor/model/Wrenpad.LeftMargin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WrenpadLeftMarginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Margin.SetOnChange([this](TWrenpadPersistent *ASender) {
            ++Changes;
            Sender = ASender;
        });
    }

    TWrenpadLeftMargin Margin;
    int Changes = 0;
    TWrenpadPersistent *Sender = nullptr;
};

} // namespace

TEST_F(WrenpadLeftMarginTest, Defaults)
{
    EXPECT_TRUE(Margin.Autosize());
    EXPECT_EQ(Margin.Cursor(), 0);
    EXPECT_TRUE(Margin.Visible());
    EXPECT_EQ(Margin.Width(), 50);
    EXPECT_EQ(Margin.GetWidth(), 50);

    const TWrenpadLeftMarginBookmarks &bookmarks = Margin.Bookmarks();
    EXPECT_EQ(bookmarks.Images(), nullptr);
    EXPECT_EQ(bookmarks.LeftMargin(), 2);
    EXPECT_TRUE(bookmarks.Scaled());
    EXPECT_TRUE(bookmarks.ShortCuts());
    EXPECT_TRUE(bookmarks.Visible());
    EXPECT_EQ(Margin.Border().Style(), TWrenpadLeftMarginBorderStyle::mbsNone);

    const TWrenpadLeftMarginLineNumbers &numbers = Margin.LineNumbers();
    EXPECT_EQ(numbers.AutosizeDigitCount(), 4);
    EXPECT_EQ(numbers.DigitCount(), 4);
    EXPECT_EQ(numbers.Options(),
              TWrenpadLeftMarginLineNumberOptions{TWrenpadLeftMarginLineNumberOption::lnoIntens});
    EXPECT_EQ(numbers.StartFrom(), 1);
    EXPECT_TRUE(numbers.Visible());

    const TWrenpadLeftMarginLineState &state = Margin.LineState();
    EXPECT_EQ(state.Align(), TWrenpadLeftMarginLineStateAlign::lsLeft);
    EXPECT_EQ(state.Offset(), 0);
    EXPECT_TRUE(state.ShowOnlyModified());
    EXPECT_TRUE(state.Visible());
    EXPECT_EQ(state.Width(), 2);

    const TWrenpadLeftMarginMarks &marks = Margin.Marks();
    EXPECT_EQ(marks.DefaultImageIndex(), -1);
    EXPECT_EQ(marks.Images(), nullptr);
    EXPECT_EQ(marks.LeftMargin(), 2);
    EXPECT_EQ(marks.OverlappingOffset(), 4);
    EXPECT_TRUE(marks.Visible());

    const TWrenpadLeftMarginMarksPanel &panel = Margin.MarksPanel();
    EXPECT_EQ(panel.Options(), TWrenpadLeftMarginBookmarkPanelOptions{
                                   TWrenpadLeftMarginBookmarkPanelOption::bpoToggleBookmarkByClick});
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Width(), 20);
}

// The digits needed are those of StartFrom + Lines - 1, with 4 as the lower limit here. 10000
// lines from 0 end at 9999 and keep 4 digits, while 9999 lines from 2 end at 10000 and need 5.
TEST_F(WrenpadLeftMarginTest, DigitCountFollowsTheLargestNumberShown)
{
    const struct
    {
        int StartFrom, Lines, Digits, Changes;
    } cases[] = {
        {1, 9999, 4, 0}, {1, 10000, 5, 1}, {0, 10000, 4, 0}, {0, 10001, 5, 1},
        {2, 9999, 5, 1}, {2, 9998, 4, 0},  {1, 5, 4, 0},     {1, 1234567, 7, 1},
    };
    for (const auto &c : cases) {
        TWrenpadLeftMargin margin;
        int changes = 0;
        TWrenpadPersistent *sender = nullptr;
        margin.SetOnChange([&](TWrenpadPersistent *ASender) {
            ++changes;
            sender = ASender;
        });
        // Moving the start can itself notify, so both records are cleared before the call under
        // test; otherwise a row such as {0, 10000, 4, 0} would fail.
        margin.LineNumbers().SetStartFrom(c.StartFrom);
        changes = 0;
        sender = nullptr;
        margin.AutosizeDigitCount(c.Lines);
        EXPECT_EQ(margin.LineNumbers().AutosizeDigitCount(), c.Digits) << c.StartFrom << "/" << c.Lines;
        EXPECT_EQ(changes, c.Changes) << c.StartFrom << "/" << c.Lines;
        if (c.Changes > 0) {
            EXPECT_EQ(sender, &margin) << "the margin's own notification";
        }
    }

    // Going from 4 to 5 digits notifies, the repeated 10000 does not, and 9999 goes back to 4 and
    // notifies again.
    Margin.AutosizeDigitCount(10000);
    Margin.AutosizeDigitCount(10000);
    Margin.AutosizeDigitCount(9999);
    EXPECT_EQ(Margin.LineNumbers().AutosizeDigitCount(), 4);
    EXPECT_EQ(Changes, 2);

    // Without autosize the minimum is in force and nothing is said.
    Margin.SetAutosize(false);
    Changes = 0;
    Margin.AutosizeDigitCount(123456);
    EXPECT_EQ(Margin.LineNumbers().AutosizeDigitCount(), 4);
    Margin.SetAutosize(true);
    Margin.AutosizeDigitCount(123456);
    // Hidden line numbers bring the count back to the minimum: 123456 lines would take 6 digits
    // when shown, yet the result is 4 and the call stays silent.
    Margin.LineNumbers().SetVisible(false);
    Changes = 0;
    Margin.AutosizeDigitCount(123456);
    EXPECT_EQ(Margin.LineNumbers().AutosizeDigitCount(), 4);
    EXPECT_EQ(Changes, 0);
}

TEST_F(WrenpadLeftMarginTest, LineNumberSettersClampAndCompare)
{
    TWrenpadLeftMarginLineNumbers &numbers = Margin.LineNumbers();
    const struct
    {
        int Given, Stored;
    } digitCases[] = {{1, 2}, {20, 12}, {7, 7}};
    for (const auto &c : digitCases) {
        // Starts from 3, a value no row expects, so the checks show that SetDigitCount also
        // overwrites the autosize count. The limits are 2 and 12: 1 is stored as 2 and 20 as 12.
        numbers.SetAutosizeDigitCount(3);
        numbers.SetDigitCount(c.Given);
        EXPECT_EQ(numbers.DigitCount(), c.Stored);
        EXPECT_EQ(numbers.AutosizeDigitCount(), c.Stored);
    }
    Changes = 0;
    // The loop left 7 in place, so this call changes nothing. The comparison comes after the
    // clamp: 40 becomes 12, equals the stored 12 and stays silent.
    numbers.SetDigitCount(7);
    numbers.SetDigitCount(12);
    numbers.SetDigitCount(40); // 12 again
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Sender, &numbers);

    // StartFrom compares the given value, then clamps.
    numbers.SetStartFrom(-3);
    EXPECT_EQ(numbers.StartFrom(), 0);
    Changes = 0;
    // The given -3 differs from the stored 0, so the handler runs although the result is 0 again.
    // Passing 0 itself compares equal and is silent.
    numbers.SetStartFrom(-3);
    EXPECT_EQ(numbers.StartFrom(), 0);
    EXPECT_EQ(Changes, 1);
    numbers.SetStartFrom(0);
    EXPECT_EQ(Changes, 1);

    // The border notifies on every assignment.
    Margin.Border().SetStyle(TWrenpadLeftMarginBorderStyle::mbsNone);
    Margin.Border().SetStyle(TWrenpadLeftMarginBorderStyle::mbsNone);
    EXPECT_EQ(Changes, 3);
    // Plain fields notify nobody.
    Margin.SetCursor(-4);
    Margin.Bookmarks().SetShortCuts(false);
    Margin.Marks().SetOverlappingOffset(9);
    Margin.LineState().SetAlign(TWrenpadLeftMarginLineStateAlign::lsRight);
    Margin.MarksPanel().SetOptions({});
    Margin.MarksPanel().SetOption(TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup, true);
    numbers.SetOption(TWrenpadLeftMarginLineNumberOption::lnoLeadingZeros, true);
    EXPECT_EQ(Changes, 3);
    // Negative widths become 0.
    Margin.SetWidth(-5);
    Margin.MarksPanel().SetWidth(-5);
    EXPECT_EQ(Margin.Width(), 0);
    EXPECT_EQ(Margin.MarksPanel().Width(), 0);
    // The state bar's width is the exception: it is stored as given, with no clamp at 0.
    Margin.LineState().SetWidth(-5);
    EXPECT_EQ(Margin.LineState().Width(), -5);
}

TEST_F(WrenpadLeftMarginTest, FormatLineNumberPadsToTheDigitCount)
{
    const struct
    {
        bool LeadingZeros;
        int StartFrom, Digits, Line;
        const char *Expected;
    } cases[] = {
        {false, 1, 4, 7, "   7"},     {true, 1, 4, 7, "0007"},       {true, 1, 4, 12, "0012"},
        {true, 1, 4, 12345, "12345"}, {false, 0, 4, 1, "   0"},      {true, 0, 4, 1, "0000"},
        {false, 2, 4, 1, "   2"},     {false, 1, 5, 99999, "99999"}, {true, 1, 2, 3, "03"},
    };
    for (const auto &c : cases) {
        TWrenpadLeftMargin margin;
        margin.LineNumbers().SetOption(TWrenpadLeftMarginLineNumberOption::lnoLeadingZeros, c.LeadingZeros);
        margin.LineNumbers().SetStartFrom(c.StartFrom);
        margin.LineNumbers().SetAutosizeDigitCount(c.Digits);
        EXPECT_EQ(margin.FormatLineNumber(c.Line), QString::fromLatin1(c.Expected)) << c.Line;
    }
}

TEST_F(WrenpadLeftMarginTest, RealWidthCountsPanelStateBarAndDigits)
{
    // Panel width 20, state bar 2, four digits times the given 8, and a fixed 5.
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 20 + 2 + 32 + 5);
    Margin.LineState().SetVisible(false);
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 59) << "the hidden bar still counts";
    Margin.MarksPanel().SetVisible(false);
    Margin.Bookmarks().SetVisible(false);
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 59) << "marks still need the panel";
    Margin.Marks().SetVisible(false);
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 39);
    Margin.LineNumbers().SetVisible(false);
    // With the line numbers hidden the stored width takes the place of the sum: the result is 33
    // itself, without the state bar's 2.
    Margin.SetWidth(33);
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 33);
    Margin.SetVisible(false);
    EXPECT_EQ(Margin.RealLeftMarginWidth(8), 0);
    EXPECT_EQ(Margin.GetWidth(), 0);
}

// Widths and the state bar's offset scale by the exact ratio, the image offsets by its whole part.
// At 144/96 = 1.5 a width of 50 becomes 75, but an image offset of 2 is multiplied by 1 and stays
// 2; at 192/96 = 2 both kinds double.
TEST_F(WrenpadLeftMarginTest, ChangeScaleNotifiesOnceImageOffsetsFollowWholeFactors)
{
    const struct
    {
        int Multiplier;
        int Width, Panel, ImageLeft, Overlap, StateWidth;
    } cases[] = {{144, 75, 30, 2, 4, 3}, {192, 100, 40, 4, 8, 4}};
    for (const auto &c : cases) {
        TWrenpadLeftMargin margin;
        int changes = 0;
        margin.SetOnChange([&](TWrenpadPersistent *) { ++changes; });
        // The counter is not cleared after this call, so the one change expected below leaves no
        // room for a notification from this setter beside that of ChangeScale.
        margin.LineState().SetOffset(2);
        margin.ChangeScale(c.Multiplier, 96);
        EXPECT_EQ(margin.Width(), c.Width);
        EXPECT_EQ(margin.MarksPanel().Width(), c.Panel);
        EXPECT_EQ(margin.Bookmarks().LeftMargin(), c.ImageLeft);
        EXPECT_EQ(margin.Marks().LeftMargin(), c.ImageLeft);
        EXPECT_EQ(margin.Marks().OverlappingOffset(), c.Overlap);
        EXPECT_EQ(margin.LineState().Width(), c.StateWidth);
        EXPECT_EQ(margin.LineState().Offset(), c.Multiplier / 48);
        EXPECT_EQ(changes, 1);
        // The sub-objects still notify afterwards.
        margin.MarksPanel().SetVisible(false);
        EXPECT_EQ(changes, 2);
    }
}

// The setters take no ownership: the list still belongs to the unique_ptr, and once it is freed
// the getters return null and not a dangling pointer. This holds for a reference that arrived
// through Assign as well as for one set directly.
TEST_F(WrenpadLeftMarginTest, ImageListsAreReferencesThatDropWhenFreed)
{
    auto list = std::make_unique<TCustomImageList>();
    Margin.Bookmarks().SetImages(list.get());
    Margin.Bookmarks().SetImages(list.get());
    Margin.Marks().SetImages(list.get());
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Margin.Bookmarks().Images(), list.get());

    TWrenpadLeftMargin copy;
    copy.Assign(Margin);
    EXPECT_EQ(copy.Bookmarks().Images(), list.get());
    EXPECT_EQ(copy.Marks().Images(), list.get());
    list.reset();
    EXPECT_EQ(Margin.Bookmarks().Images(), nullptr);
    EXPECT_EQ(copy.Marks().Images(), nullptr);
}

TEST_F(WrenpadLeftMarginTest, AssignCopiesEverySubObject)
{
    // The values below differ from the defaults, so a field that Assign left out would fail its
    // check.
    TWrenpadLeftMargin source;
    source.SetAutosize(false);
    source.SetCursor(-3);
    source.SetWidth(61);
    source.SetVisible(false);
    source.Bookmarks().SetScaled(false);
    source.Bookmarks().SetLeftMargin(6);
    source.Border().SetStyle(TWrenpadLeftMarginBorderStyle::mbsRight);
    // SetDigitCount also overwrites the autosize count, so it has to come first; the other way
    // round the 8 would be lost.
    source.LineNumbers().SetDigitCount(6);
    source.LineNumbers().SetAutosizeDigitCount(8);
    source.LineNumbers().SetStartFrom(0);
    source.LineState().SetShowOnlyModified(false);
    source.LineState().SetOffset(3);
    source.Marks().SetDefaultImageIndex(2);
    source.MarksPanel().SetWidth(17);
    source.MarksPanel().SetOptions({TWrenpadLeftMarginBookmarkPanelOption::bpoToggleMarkByClick});

    Margin.Assign(source);
    EXPECT_FALSE(Margin.Autosize());
    EXPECT_EQ(Margin.Cursor(), -3);
    EXPECT_EQ(Margin.Width(), 61);
    EXPECT_FALSE(Margin.Visible());
    EXPECT_FALSE(Margin.Bookmarks().Scaled());
    EXPECT_EQ(Margin.Bookmarks().LeftMargin(), 6);
    EXPECT_EQ(Margin.Border().Style(), TWrenpadLeftMarginBorderStyle::mbsRight);
    EXPECT_EQ(Margin.LineNumbers().DigitCount(), 6);
    EXPECT_EQ(Margin.LineNumbers().AutosizeDigitCount(), 8);
    EXPECT_EQ(Margin.LineNumbers().StartFrom(), 0);
    EXPECT_FALSE(Margin.LineState().ShowOnlyModified());
    EXPECT_EQ(Margin.LineState().Offset(), 3);
    EXPECT_EQ(Margin.Marks().DefaultImageIndex(), 2);
    EXPECT_EQ(Margin.MarksPanel().Width(), 17);
    // The source's set replaces the old one and is not merged into it: 2 is bpoToggleMarkByClick
    // alone, without the default bpoToggleBookmarkByClick.
    EXPECT_EQ(Margin.MarksPanel().Options().ToBits(), 2u);
    // Six sub-objects through the shared handler, then the margin.
    EXPECT_EQ(Changes, 7);
    EXPECT_EQ(Sender, &Margin);

    try {
        // A sub-object is no valid source for the whole margin. The error names the source type
        // first, then the target, and FAIL covers the case that nothing is thrown.
        Margin.Assign(source.LineState());
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot assign a TWrenpadLeftMarginLineState to a TWrenpadLeftMargin"));
    }
}
