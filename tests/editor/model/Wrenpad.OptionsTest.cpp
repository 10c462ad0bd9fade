/*
 * Pins down how the editor's option classes behave: their default values, which setters notify a
 * listener, what Assign copies, and how ChangeScale resizes them. The default tests read const
 * objects, while the notification tests attach a handler to a fresh object, call setters and
 * compare the number of events with a table or a recorded list. Most classes report through
 * SetOnChange with the sender as argument, so one small log can serve them; code folding and
 * replace pass a change kind instead and are recorded by lambdas inside the tests. Many
 * expectations rest on the defaults, because a setter that compares stays silent when it is given
 * the value already held. Changing a default can therefore break tests of notification, assignment
 * and scaling as well as the default tests.
 */
#include "editor/model/Wrenpad.ActiveLine.h"
#include "editor/model/Wrenpad.Caret.h"
#include "editor/model/Wrenpad.CodeFolding.h"
#include "editor/model/Wrenpad.MatchingPairs.h"
#include "editor/model/Wrenpad.Minimap.h"
#include "editor/model/Wrenpad.Replace.h"
#include "editor/model/Wrenpad.RightMargin.h"
#include "editor/model/Wrenpad.Ruler.h"
#include "editor/model/Wrenpad.Scroll.h"
#include "editor/model/Wrenpad.Selection.h"
#include "editor/model/Wrenpad.SpecialChars.h"
#include "editor/model/Wrenpad.SyncEdit.h"
#include "editor/model/Wrenpad.Tabs.h"
#include "editor/model/Wrenpad.UnknownChars.h"
#include "editor/model/Wrenpad.WordWrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts the notifications of an object and remembers the last sender.
struct TChangeLog
{
    // Handler adds to this count and nothing here resets it, so a test that wants to count from a
    // certain step takes a difference or sets it to 0 itself.
    int Count = 0;
    // Stays null until the first notification. After several it holds the last sender, which is
    // how a test tells a sub-object's event from its parent's.
    TWrenpadPersistent *Sender = nullptr;
    // The returned lambda captures this, not a copy of the counters. The log must therefore stay
    // alive and at the same address for as long as an object may still call the handler.
    TWrenpadNotifyEvent Handler()
    {
        return [this](TWrenpadPersistent *ASender) {
            ++Count;
            Sender = ASender;
        };
    }
};

// Notifications of a first assignment of a new value and of a second one of the same value.
struct TNotifyCase
{
    // Streamed into the failure message, since one test walks the whole table and a bare count
    // would not tell which setter failed.
    const char *Name;
    // Building the table runs nothing. The object is created and the setter called when the loop
    // invokes Run, which returns the events of the first call and then those of the second.
    std::function<std::pair<int, int>()> Run;
    // 1 for a setter that reports a change, 0 for one that just stores the value.
    int First;
    // Events added by the second call alone. 0 means that the setter compares with the stored
    // value or does not notify at all; 1 means that it notifies without comparing.
    int Repeated;
};

// V is deduced from the setter alone, because std::decay_t<V> is a non-deduced context; the value
// given in the table is simply converted to it. The decay also turns a reference parameter into a
// plain value, so the lambda keeps its own copy and not a reference to a temporary of the table
// row.
template <typename T, typename V>
std::function<std::pair<int, int>()> Twice(void (T::*ASetter)(V), std::decay_t<V> AValue)
{
    // Both captures are copies, and the object and its log are created inside the lambda, so rows
    // cannot influence each other and each starts from the class defaults.
    return [ASetter, AValue] {
        T object;
        TChangeLog log;
        // The handler goes in before the first assignment; otherwise that event would be lost and
        // First would read 0.
        object.SetOnChange(log.Handler());
        (object.*ASetter)(AValue);
        // The running total is saved here so that the second call can be measured on its own.
        const int first = log.Count;
        (object.*ASetter)(AValue);
        // For SyncEdit.Visible the total goes from 1 to 2, which gives {1, 1}. For a setter that
        // compares it stays at 1, which gives {1, 0}.
        return std::pair{first, log.Count - first};
    };
}

// The same through a sub-object, with the handler set on the parent.
// The setter may be declared by a base class of the sub-object.
template <typename T, typename S, typename R, typename V>
std::function<std::pair<int, int>()> TwiceThrough(S &(T::*AGet)(), void (R::*ASetter)(V),
                                                  std::decay_t<V> AValue)
{
    // S and R are separate template parameters because a pointer to an inherited setter has the
    // base class in its type, and a single parameter would be deduced in two conflicting ways. The
    // getter type has no const, so it picks the overload that returns a modifiable sub-object.
    return [AGet, ASetter, AValue] {
        T object;
        TChangeLog log;
        // The handler is set on the parent alone. An event can reach the log only if the parent
        // passes the handler on to its sub-object, and that forwarding is what these rows check.
        object.SetOnChange(log.Handler());
        // This must be a reference: a copy would be a different object, and the address comparison
        // with the sender below would fail.
        S &sub = (object.*AGet)();
        (sub.*ASetter)(AValue);
        const int first = log.Count;
        (sub.*ASetter)(AValue);
        // A silent setter leaves Sender null, so the address is compared only when something was
        // reported. The sender has to be the sub-object itself and not the parent that holds the
        // handler.
        EXPECT_TRUE(first == 0 || log.Sender == &sub);
        return std::pair{first, log.Count - first};
    };
}

} // namespace

TEST(WrenpadOptionsDefaultsTest, CaretAndActiveLine)
{
    // The const object makes the getters resolve to their const overloads, so this also checks
    // that each default can be read without modifying access.
    const TWrenpadCaret caret;
    EXPECT_TRUE(caret.Visible());
    EXPECT_TRUE(caret.Options().Empty());
    EXPECT_TRUE(caret.MultiEdit().Active());
    // Bits 1 and 2 are both set, which means meoShowGhost and meoShowActiveLine. The SetOption
    // test relies on this: it removes the ghost and expects the active line option to remain.
    EXPECT_EQ(caret.MultiEdit().Options().ToBits(), 3u);
    EXPECT_EQ(caret.MultiEdit().Style(), TWrenpadCaretStyle::csThinVerticalLine);
    EXPECT_FALSE(caret.NonBlinking().Active());
    EXPECT_EQ(caret.Offsets().Left(), 0);
    EXPECT_EQ(caret.Offsets().Top(), 0);
    EXPECT_EQ(caret.Styles().Insert(), TWrenpadCaretStyle::csThinVerticalLine);
    EXPECT_EQ(caret.Styles().Overwrite(), TWrenpadCaretStyle::csThinVerticalLine);

    const TWrenpadActiveLine activeLine;
    EXPECT_TRUE(activeLine.Visible());
    const TWrenpadGlyph &indicator = activeLine.Indicator();
    EXPECT_FALSE(indicator.Visible());
    EXPECT_EQ(indicator.Left(), 2);
    EXPECT_EQ(indicator.MaskColor(), clNone);
    // No bitmap has been assigned, yet the glyph reports a size of 16 by 16 below. That size
    // belongs to the internal glyph, which has its own mask colour, separate from MaskColor.
    EXPECT_TRUE(indicator.Bitmap().isNull());
    EXPECT_TRUE(indicator.HasInternalGlyph());
    EXPECT_EQ(indicator.InternalMaskColor(), clFuchsia);
    EXPECT_EQ(indicator.Width(), 16);
    EXPECT_EQ(indicator.Height(), 16);
    // An indicator with untouched settings does not ask to be stored. The assignment test shows
    // the other side, where a changed Visible and Left make IsStored true.
    EXPECT_FALSE(indicator.IsStored());
}

TEST(WrenpadOptionsDefaultsTest, CodeFolding)
{
    const TWrenpadCodeFolding folding;
    EXPECT_FALSE(folding.MouseOverHint);
    EXPECT_EQ(folding.CollapsedRowCharacterCount(), 20);
    EXPECT_EQ(folding.DelayInterval(), 300u);
    EXPECT_EQ(folding.MarkStyle(), TWrenpadCodeFoldingMarkStyle::msSquare);
    // 339 is 256 + 64 + 16 + 2 + 1. Bit 32 is clear, and the SetOption test depends on that when
    // it adds cfoShowCollapsedLine and expects 339 + 32.
    EXPECT_EQ(folding.Options().ToBits(), 339u);
    EXPECT_FALSE(folding.Outlining());
    EXPECT_EQ(folding.Padding(), 2);
    EXPECT_FALSE(folding.Visible());
    EXPECT_EQ(folding.Width(), 14);
    // Width is the configured size, 14, while GetWidth is the space taken up at the moment, which
    // is 0 as long as code folding is hidden.
    EXPECT_EQ(folding.GetWidth(), 0);

    const TWrenpadCodeFoldingGuideLines &guides = folding.GuideLines();
    EXPECT_EQ(guides.HighlightStyle(), TWrenpadCodeFoldingGuideLineStyle::lsDash);
    EXPECT_EQ(guides.Options(),
              TWrenpadCodeFoldingGuideLineOptions{TWrenpadCodeFoldingGuideLineOption::cfgHideOverText});
    EXPECT_EQ(guides.Padding(), 3);
    EXPECT_EQ(guides.Style(), TWrenpadCodeFoldingGuideLineStyle::lsDash);
    EXPECT_TRUE(guides.Visible());

    const TWrenpadCodeFoldingHint &hint = folding.Hint();
    EXPECT_EQ(hint.Cursor(), -21);
    EXPECT_EQ(hint.RowCount(), 40);
    EXPECT_TRUE(hint.Visible());
    const TWrenpadCodeFoldingHintIndicator &indicator = hint.Indicator();
    EXPECT_EQ(indicator.MarkStyle(), TWrenpadCodeFoldingHintIndicatorMarkStyle::imsThreeDots);
    EXPECT_EQ(indicator.Options().ToBits(), 3u);
    EXPECT_TRUE(indicator.Visible());
    EXPECT_EQ(indicator.Width(), 26);
    EXPECT_EQ(indicator.Padding().Left(), 0);
    EXPECT_EQ(indicator.Padding().Top(), 1);
    EXPECT_EQ(indicator.Padding().Right(), 0);
    EXPECT_EQ(indicator.Padding().Bottom(), 1);
    EXPECT_FALSE(indicator.Glyph().Visible());
    // Unlike the active line indicator, this glyph has no built-in picture, so its width is 0
    // until a bitmap is set. The scaling test has to supply one for this reason.
    EXPECT_FALSE(indicator.Glyph().HasInternalGlyph());
    EXPECT_EQ(indicator.Glyph().InternalMaskColor(), clNone);
    EXPECT_EQ(indicator.Glyph().Width(), 0);

    const TWrenpadTextFolding &text = folding.TextFolding();
    EXPECT_FALSE(text.Active());
    EXPECT_TRUE(text.OutlinedBySpacesAndTabs());
    EXPECT_EQ(text.OutlineCharacter(), QLatin1Char('.'));
}

TEST(WrenpadOptionsDefaultsTest, ViewOptions)
{
    const TWrenpadWordWrap wrap;
    EXPECT_FALSE(wrap.Active());
    EXPECT_EQ(wrap.Width(), TWrenpadWordWrapWidth::wwwPage);
    EXPECT_TRUE(wrap.Indicator().Visible());
    // The word wrap indicator is visible by default although it has neither an internal glyph nor,
    // as the next check shows, an indicator bitmap.
    EXPECT_FALSE(wrap.Indicator().HasInternalGlyph());
    EXPECT_TRUE(wrap.IndicatorBitmap().isNull());

    const TWrenpadMinimap minimap;
    EXPECT_FALSE(minimap.Clicked);
    EXPECT_EQ(minimap.TopLine, 1);
    EXPECT_EQ(minimap.Align(), TWrenpadMinimapAlign::maRight);
    EXPECT_EQ(minimap.Cursor(), -2);
    EXPECT_EQ(minimap.Options().ToBits(), 1u);
    EXPECT_FALSE(minimap.Visible());
    EXPECT_EQ(minimap.Width(), 140);
    // The same split as in code folding: 140 is configured, but a hidden minimap takes up no
    // width.
    EXPECT_EQ(minimap.GetWidth(), 0);
    EXPECT_EQ(minimap.Indicator().AlphaBlending(), 96);
    EXPECT_TRUE(minimap.Indicator().Options().Empty());
    EXPECT_EQ(minimap.Shadow().AlphaBlending(), 96);
    EXPECT_EQ(minimap.Shadow().Color(), clBlack);
    EXPECT_FALSE(minimap.Shadow().Visible());
    EXPECT_EQ(minimap.Shadow().Width(), 8);

    const TWrenpadRightMargin rightMargin;
    EXPECT_FALSE(rightMargin.Moving);
    EXPECT_FALSE(rightMargin.MouseOver);
    EXPECT_EQ(rightMargin.Cursor(), -14);
    EXPECT_EQ(rightMargin.Options().ToBits(), 6u);
    EXPECT_EQ(rightMargin.Position(), 80);
    EXPECT_TRUE(rightMargin.Visible());

    const TWrenpadRuler ruler;
    EXPECT_FALSE(ruler.Moving);
    EXPECT_EQ(ruler.Cursor(), 0);
    EXPECT_EQ(ruler.Height(), 18);
    EXPECT_EQ(ruler.Options().ToBits(), 3u);
    EXPECT_FALSE(ruler.Visible());

    const TWrenpadScroll scroll;
    EXPECT_FALSE(scroll.Dragging);
    EXPECT_EQ(scroll.Bars(), TScrollStyle::ssBoth);
    // 97 is 64 + 32 + 1. Bit 2 is clear, so the SetOption test can add soHalfPage and expect 97 +
    // 2.
    EXPECT_EQ(scroll.Options().ToBits(), 97u);
    EXPECT_EQ(scroll.Hint().Format(), TWrenpadScrollHintFormat::shfTopLineOnly);
    EXPECT_TRUE(scroll.Indicator().HasInternalGlyph());
    EXPECT_EQ(scroll.Indicator().InternalMaskColor(), clFuchsia);
    EXPECT_EQ(scroll.Indicator().Width(), 22);
    EXPECT_EQ(scroll.Indicator().Height(), 22);
    EXPECT_EQ(scroll.Shadow().AlphaBlending(), 96);
    EXPECT_EQ(scroll.Shadow().Color(), clBlack);
    EXPECT_TRUE(scroll.Shadow().Visible());
    EXPECT_EQ(scroll.Shadow().Width(), 8);

    const TWrenpadSpecialChars special;
    EXPECT_EQ(special.Color(), clBlack);
    // The middle colour option is on from the start. The test of the colour options counts its
    // changes from this state, so passing just this option there is no change.
    EXPECT_EQ(special.Options(), TWrenpadSpecialCharsOptions{TWrenpadSpecialCharsOption::scoMiddleColor});
    EXPECT_EQ(special.Style(), TWrenpadSpecialCharsStyle::scsDot);
    EXPECT_FALSE(special.Visible());
    EXPECT_EQ(special.LineBreak().Color(), clBlack);
    EXPECT_EQ(special.LineBreak().Style(), TWrenpadSpecialCharsLineBreakStyle::eolArrow);
    EXPECT_FALSE(special.LineBreak().Visible());
    EXPECT_EQ(special.Selection().Color(), clBlack);
    EXPECT_FALSE(special.Selection().Visible());

    const TWrenpadUnknownChars unknown;
    EXPECT_EQ(unknown.ReplaceChar(), '?');
    EXPECT_TRUE(unknown.Visible());
}

TEST(WrenpadOptionsDefaultsTest, EditingOptions)
{
    const TWrenpadSelection selection;
    // Mode and ActiveMode are two separate values that start out equal. Setting Mode can move
    // both, while setting ActiveMode leaves Mode alone.
    EXPECT_EQ(selection.ActiveMode(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(selection.Mode(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(selection.Options().ToBits(), 24u);
    EXPECT_EQ(selection.PrefixCharacters(), QStringLiteral("$%:@"));
    // The prefix characters are reported as stored only once they differ from the default; after a
    // change to "#" the assignment test expects true.
    EXPECT_FALSE(selection.IsPrefixCharactersStored());
    EXPECT_TRUE(selection.Visible());

    const TWrenpadTabs tabs;
    EXPECT_EQ(tabs.Options().ToBits(), 5u);
    EXPECT_TRUE(tabs.WantTabs());
    EXPECT_EQ(tabs.Width(), 2);

    const TWrenpadSyncEdit syncEdit;
    EXPECT_FALSE(syncEdit.BlockSelected);
    EXPECT_FALSE(syncEdit.InEditor);
    EXPECT_TRUE(syncEdit.SyncItems.empty());
    EXPECT_FALSE(syncEdit.Visible());
    EXPECT_TRUE(syncEdit.Active());
    EXPECT_EQ(syncEdit.Options().ToBits(), 1u);
    EXPECT_EQ(syncEdit.ShortCut(), 24650);
    EXPECT_TRUE(syncEdit.Activator().HasInternalGlyph());
    EXPECT_EQ(syncEdit.Activator().InternalMaskColor(), clFuchsia);
    EXPECT_EQ(syncEdit.Activator().Width(), 16);

    const TWrenpadMatchingPairs pairs;
    EXPECT_TRUE(pairs.Active());
    EXPECT_FALSE(pairs.AutoComplete());
    EXPECT_EQ(pairs.Options(), TWrenpadMatchingPairOptions{TWrenpadMatchingPairOption::mpoUseMatchedColor});

    const TWrenpadReplace replace;
    EXPECT_EQ(replace.Action(), TWrenpadReplaceTextAction::rtaReplace);
    EXPECT_EQ(replace.Engine(), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(replace.Options(), TWrenpadReplaceOptions{TWrenpadReplaceOption::roPrompt});
}

TEST(WrenpadOptionsNotifyTest, SettersNotifyOnlyOnARealChangeUnlessPlain)
{
    using MEO = TWrenpadCaretMultiEditOption;
    // A row that expects a first event must use a value other than the default, or a comparing
    // setter would stay silent. Minimap.Width passes 100 because 140 is the default. The same
    // glyph setters give different results by owner: SetVisible is reported through the active
    // line and word wrap, but not through the scroll or sync edit objects. SetBitmap is silent
    // even under the active line. SyncEdit.Visible is the one row that also reports the repeated
    // value.
    const TNotifyCase cases[] = {
        {"Caret.Visible", Twice(&TWrenpadCaret::SetVisible, false), 1, 0},
        {"Caret.Options",
         Twice(&TWrenpadCaret::SetOptions, TWrenpadCaretOptions{TWrenpadCaretOption::coRightMouseClickMove}),
         1, 0},
        {"Caret.Styles.Insert",
         TwiceThrough(&TWrenpadCaret::Styles, &TWrenpadCaretStyles::SetInsert, TWrenpadCaretStyle::csBlock),
         1, 0},
        {"Caret.Styles.Overwrite",
         TwiceThrough(&TWrenpadCaret::Styles, &TWrenpadCaretStyles::SetOverwrite,
                      TWrenpadCaretStyle::csHalfBlock),
         1, 0},
        {"Caret.Offsets.Left", TwiceThrough(&TWrenpadCaret::Offsets, &TWrenpadCaretOffsets::SetLeft, 3), 1,
         0},
        {"Caret.Offsets.Top", TwiceThrough(&TWrenpadCaret::Offsets, &TWrenpadCaretOffsets::SetTop, -1), 1, 0},
        {"Caret.MultiEdit.Active",
         TwiceThrough(&TWrenpadCaret::MultiEdit, &TWrenpadCaretMultiEdit::SetActive, false), 1, 0},
        {"Caret.MultiEdit.Options",
         TwiceThrough(&TWrenpadCaret::MultiEdit, &TWrenpadCaretMultiEdit::SetOptions,
                      TWrenpadCaretMultiEditOptions{MEO::meoShowGhost}),
         1, 0},
        {"Caret.MultiEdit.Style",
         TwiceThrough(&TWrenpadCaret::MultiEdit, &TWrenpadCaretMultiEdit::SetStyle,
                      TWrenpadCaretStyle::csBlock),
         1, 0},
        {"Caret.NonBlinking.Active",
         TwiceThrough(&TWrenpadCaret::NonBlinking, &TWrenpadCaretNonBlinking::SetActive, true), 1, 0},
        {"ActiveLine.Visible", Twice(&TWrenpadActiveLine::SetVisible, false), 1, 0},
        {"ActiveLine.Indicator.Visible",
         TwiceThrough(&TWrenpadActiveLine::Indicator, &TWrenpadGlyph::SetVisible, true), 1, 0},
        {"ActiveLine.Indicator.Left",
         TwiceThrough(&TWrenpadActiveLine::Indicator, &TWrenpadGlyph::SetLeft, 5), 1, 0},
        {"ActiveLine.Indicator.MaskColor",
         TwiceThrough(&TWrenpadActiveLine::Indicator, &TWrenpadGlyph::SetMaskColor, clRed), 1, 0},
        {"ActiveLine.Indicator.Bitmap",
         TwiceThrough(&TWrenpadActiveLine::Indicator, &TWrenpadGlyph::SetBitmap,
                      QImage(4, 4, QImage::Format_RGB888)),
         0, 0},
        {"WordWrap.Active", Twice(&TWrenpadWordWrap::SetActive, true), 1, 0},
        {"WordWrap.Width", Twice(&TWrenpadWordWrap::SetWidth, TWrenpadWordWrapWidth::wwwRightMargin), 1, 0},
        {"WordWrap.Indicator.Visible",
         TwiceThrough(&TWrenpadWordWrap::Indicator, &TWrenpadGlyph::SetVisible, false), 1, 0},
        {"Minimap.Align", Twice(&TWrenpadMinimap::SetAlign, TWrenpadMinimapAlign::maLeft), 1, 0},
        {"Minimap.Visible", Twice(&TWrenpadMinimap::SetVisible, true), 1, 0},
        {"Minimap.Width", Twice(&TWrenpadMinimap::SetWidth, 100), 1, 0},
        {"Minimap.Cursor", Twice(&TWrenpadMinimap::SetCursor, TCursor(-4)), 0, 0},
        {"Minimap.Options", Twice(&TWrenpadMinimap::SetOptions, TWrenpadMinimapOptions{}), 0, 0},
        {"Minimap.Indicator.AlphaBlending",
         TwiceThrough(&TWrenpadMinimap::Indicator, &TWrenpadMinimapIndicator::SetAlphaBlending,
                      std::uint8_t(50)),
         1, 0},
        {"Minimap.Indicator.Options",
         TwiceThrough(&TWrenpadMinimap::Indicator, &TWrenpadMinimapIndicator::SetOptions,
                      TWrenpadMinimapIndicatorOptions{TWrenpadMinimapIndicatorOption::ioShowBorder}),
         0, 0},
        {"Minimap.Shadow.Color",
         TwiceThrough(&TWrenpadMinimap::Shadow, &TWrenpadMinimapShadow::SetColor, clGray), 1, 0},
        {"Minimap.Shadow.Width", TwiceThrough(&TWrenpadMinimap::Shadow, &TWrenpadMinimapShadow::SetWidth, 4),
         1, 0},
        {"RightMargin.Position", Twice(&TWrenpadRightMargin::SetPosition, 120), 1, 0},
        {"RightMargin.Visible", Twice(&TWrenpadRightMargin::SetVisible, false), 1, 0},
        {"RightMargin.Options", Twice(&TWrenpadRightMargin::SetOptions, TWrenpadRightMarginOptions{}), 0, 0},
        {"Ruler.Height", Twice(&TWrenpadRuler::SetHeight, 20), 1, 0},
        {"Ruler.Visible", Twice(&TWrenpadRuler::SetVisible, true), 1, 0},
        {"Ruler.Cursor", Twice(&TWrenpadRuler::SetCursor, TCursor(-2)), 0, 0},
        {"Scroll.Bars", Twice(&TWrenpadScroll::SetBars, TScrollStyle::ssVertical), 1, 0},
        {"Scroll.Options", Twice(&TWrenpadScroll::SetOptions, TWrenpadScrollOptions{}), 1, 0},
        {"Scroll.Shadow.Visible",
         TwiceThrough(&TWrenpadScroll::Shadow, &TWrenpadScrollShadow::SetVisible, false), 1, 0},
        {"Scroll.Shadow.AlphaBlending",
         TwiceThrough(&TWrenpadScroll::Shadow, &TWrenpadScrollShadow::SetAlphaBlending, std::uint8_t(10)), 1,
         0},
        {"Scroll.Indicator.Visible",
         TwiceThrough(&TWrenpadScroll::Indicator, &TWrenpadGlyph::SetVisible, false), 0, 0},
        {"Scroll.Indicator.Left", TwiceThrough(&TWrenpadScroll::Indicator, &TWrenpadGlyph::SetLeft, 9), 0, 0},
        {"SpecialChars.Color", Twice(&TWrenpadSpecialChars::SetColor, clRed), 1, 0},
        {"SpecialChars.Style", Twice(&TWrenpadSpecialChars::SetStyle, TWrenpadSpecialCharsStyle::scsSolid), 1,
         0},
        {"SpecialChars.Visible", Twice(&TWrenpadSpecialChars::SetVisible, true), 1, 0},
        {"SpecialChars.LineBreak.Style",
         TwiceThrough(&TWrenpadSpecialChars::LineBreak, &TWrenpadSpecialCharsLineBreak::SetStyle,
                      TWrenpadSpecialCharsLineBreakStyle::eolPilcrow),
         1, 0},
        {"SpecialChars.Selection.Color",
         TwiceThrough(&TWrenpadSpecialChars::Selection, &TWrenpadSpecialCharsSelection::SetColor, clRed), 1,
         0},
        {"UnknownChars.Visible", Twice(&TWrenpadUnknownChars::SetVisible, false), 1, 0},
        {"UnknownChars.ReplaceChar", Twice(&TWrenpadUnknownChars::SetReplaceChar, '#'), 0, 0},
        {"Selection.Options", Twice(&TWrenpadSelection::SetOptions, TWrenpadSelectionOptions{}), 1, 0},
        {"Selection.Visible", Twice(&TWrenpadSelection::SetVisible, false), 1, 0},
        {"Selection.ActiveMode", Twice(&TWrenpadSelection::SetActiveMode, TWrenpadSelectionMode::smColumn), 1,
         0},
        {"Selection.PrefixCharacters", Twice(&TWrenpadSelection::SetPrefixCharacters, QStringLiteral("#")), 0,
         0},
        {"Tabs.Options", Twice(&TWrenpadTabs::SetOptions, TWrenpadTabOptions{}), 1, 0},
        {"Tabs.WantTabs", Twice(&TWrenpadTabs::SetWantTabs, false), 1, 0},
        {"Tabs.Width", Twice(&TWrenpadTabs::SetWidth, 4), 1, 0},
        {"SyncEdit.Visible", Twice(&TWrenpadSyncEdit::SetVisible, true), 1, 1},
        {"SyncEdit.Active", Twice(&TWrenpadSyncEdit::SetActive, false), 0, 0},
        {"SyncEdit.ShortCut", Twice(&TWrenpadSyncEdit::SetShortCut, TShortCut(0x4041)), 0, 0},
        {"SyncEdit.Activator.Visible",
         TwiceThrough(&TWrenpadSyncEdit::Activator, &TWrenpadGlyph::SetVisible, false), 0, 0},
    };
    // EXPECT_EQ does not stop the test, so one wrong row does not hide the results of the rows
    // after it.
    for (const TNotifyCase &c : cases) {
        const auto [first, repeated] = c.Run();
        EXPECT_EQ(first, c.First) << c.Name;
        EXPECT_EQ(repeated, c.Repeated) << c.Name;
    }
}

TEST(WrenpadOptionsNotifyTest, SetOptionChangesOneMemberSilently)
{
    // One log is shared by the caret, scroll and special character objects, so a single check for
    // 0 at the end covers them all. An event from any of them would make that check fail.
    TChangeLog log;
    TWrenpadCaret caret;
    caret.SetOnChange(log.Handler());
    caret.SetOption(TWrenpadCaretOption::coRightMouseClickMove, true);
    // Starts from the default with both options set, so clearing one shows that the other member
    // is left untouched.
    caret.MultiEdit().SetOption(TWrenpadCaretMultiEditOption::meoShowGhost, false);
    EXPECT_TRUE(caret.Options().Contains(TWrenpadCaretOption::coRightMouseClickMove));
    EXPECT_EQ(caret.MultiEdit().Options(),
              TWrenpadCaretMultiEditOptions{TWrenpadCaretMultiEditOption::meoShowActiveLine});

    TWrenpadScroll scroll;
    scroll.SetOnChange(log.Handler());
    scroll.SetOption(TWrenpadScrollOption::soHalfPage, true);
    // Adding bit 2 to 97 gives 99. The literal sum shows that the bits set before are kept.
    EXPECT_EQ(scroll.Options().ToBits(), 97u + 2u);

    TWrenpadSpecialChars special;
    special.SetOnChange(log.Handler());
    // SetOption does not apply the colour rule of the setter.
    special.SetOption(TWrenpadSpecialCharsOption::scoTextColor, true);
    // Both colour options are now set at once, a state that SetOptions reduces to the text colour
    // alone when it is applied to a default object. Code reading these options has to cope with
    // both being present.
    EXPECT_EQ(special.Options().ToBits(), 3u);

    TWrenpadCodeFolding folding;
    // Code folding hands its listener a change kind and no sender, so TChangeLog does not fit and
    // a plain counter is used.
    int foldingEvents = 0;
    folding.OnChange = [&](TWrenpadCodeFoldingChanges) { ++foldingEvents; };
    folding.SetOption(TWrenpadCodeFoldingOption::cfoShowCollapsedLine, true);
    // The guide lines are changed as well, so the count of 0 covers both the folding object and
    // this sub-object.
    folding.GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHideAtFirstColumn, true);
    EXPECT_EQ(folding.Options().ToBits(), 339u + 32u);
    EXPECT_EQ(foldingEvents, 0);
    EXPECT_EQ(log.Count, 0);
}

TEST(WrenpadOptionsNotifyTest, CodeFoldingTellsWhatChanged)
{
    TWrenpadCodeFolding folding;
    std::vector<TWrenpadCodeFoldingChanges> events;
    // Recording the kinds in order, and not just counting them, lets the test tell a repaint from
    // a change of visibility.
    folding.OnChange = [&](TWrenpadCodeFoldingChanges AEvent) { events.push_back(AEvent); };
    using C = TWrenpadCodeFoldingChanges;

    folding.SetOptions(folding.Options()); // every assignment repaints
    folding.SetOptions(folding.Options());
    EXPECT_EQ(events, (std::vector<C>{C::fcRefresh, C::fcRefresh}));
    events.clear();
    folding.SetVisible(true);
    folding.SetVisible(true);
    // The second SetVisible(true) adds nothing, so this setter compares, unlike SetOptions above.
    // It also has its own kind, fcVisible, where the other settings report fcRefresh.
    EXPECT_EQ(events, std::vector<C>{C::fcVisible});
    EXPECT_EQ(folding.GetWidth(), 14);
    events.clear();
    // -5 is stored as 0, which differs from the default 14 and is reported once. The second -5
    // becomes 0 again before it is compared, so it is silent; comparing the raw value would have
    // sent another event.
    folding.SetWidth(-5);
    EXPECT_EQ(folding.Width(), 0);
    folding.SetWidth(-5);
    folding.SetMarkStyle(TWrenpadCodeFoldingMarkStyle::msCircle);
    folding.SetMarkStyle(TWrenpadCodeFoldingMarkStyle::msCircle);
    folding.SetPadding(4);
    folding.SetPadding(4);
    // Six calls leave three events: width 14 to 0, mark style square to circle, and padding 2 to
    // 4. Each repeated call finds its value already stored.
    EXPECT_EQ(events, (std::vector<C>{C::fcRefresh, C::fcRefresh, C::fcRefresh}));
    folding.SetWidth(30);
    folding.SetVisible(false);
    // Hiding code folding brings GetWidth to 0 although the width has just been set to 30.
    EXPECT_EQ(folding.GetWidth(), 0);

    // Plain fields and the four sub-objects notify nobody.
    events.clear();
    // The values here differ from the defaults, such as 5 against 20 and 10 against 300, so
    // silence cannot be explained by an unchanged value.
    folding.SetCollapsedRowCharacterCount(5);
    folding.SetDelayInterval(10);
    folding.SetOutlining(true);
    folding.GuideLines().SetPadding(9);
    folding.GuideLines().SetVisible(false);
    folding.Hint().SetRowCount(3);
    folding.Hint().Indicator().SetWidth(1);
    folding.Hint().Indicator().Glyph().SetVisible(true);
    folding.TextFolding().SetActive(true);
    EXPECT_TRUE(events.empty());
}

TEST(WrenpadOptionsNotifyTest, SelectionModeAlsoSetsTheActiveMode)
{
    TWrenpadSelection selection;
    TChangeLog log;
    selection.SetOnChange(log.Handler());
    selection.SetMode(TWrenpadSelectionMode::smColumn);
    // One call gives two events because SetMode changes Mode and ActiveMode, and each change is
    // reported.
    EXPECT_EQ(log.Count, 2);
    EXPECT_EQ(selection.ActiveMode(), TWrenpadSelectionMode::smColumn);
    selection.SetActiveMode(TWrenpadSelectionMode::smNormal);
    // SetActiveMode has just sent an event of its own, so the count is cleared before the call
    // under test.
    log.Count = 0;
    // Mode is already smColumn, so the call returns without touching ActiveMode, which stays
    // smNormal. SetMode therefore cannot be used to bring the active mode back in line once the
    // two have drifted apart.
    selection.SetMode(TWrenpadSelectionMode::smColumn);
    EXPECT_EQ(log.Count, 0);
    EXPECT_EQ(selection.ActiveMode(), TWrenpadSelectionMode::smNormal);
}

TEST(WrenpadOptionsNotifyTest, SpecialCharsColourOptionsExcludeEachOther)
{
    using O = TWrenpadSpecialCharsOption;
    // Changes are counted from the default, the middle colour alone. Given both colours, the
    // setter drops the middle one and keeps the text colour, which is one change. Given the
    // default again, nothing happens. Other options pass through beside the text colour, and an
    // empty set is accepted as it is.
    const struct
    {
        TWrenpadSpecialCharsOptions Given, Stored;
        int Changes;
    } cases[] = {
        {{O::scoTextColor, O::scoMiddleColor}, {O::scoTextColor}, 1},
        {{O::scoMiddleColor}, {O::scoMiddleColor}, 0},
        {{O::scoTextColor, O::scoShowOnlyInSelection}, {O::scoTextColor, O::scoShowOnlyInSelection}, 1},
        {{}, {}, 1},
    };
    for (const auto &c : cases) {
        // A new object for each row keeps the starting set the same; reusing one would make the
        // expected changes depend on the order of the rows.
        TWrenpadSpecialChars special;
        TChangeLog log;
        special.SetOnChange(log.Handler());
        special.SetOptions(c.Given);
        // The given bits are printed on failure, as the rows have no names.
        EXPECT_EQ(special.Options(), c.Stored) << c.Given.ToBits();
        EXPECT_EQ(log.Count, c.Changes) << c.Given.ToBits();
    }
}

TEST(WrenpadOptionsNotifyTest, ClampsApplyBeforeTheComparison)
{
    // Tab widths are held within 1 to 256. 0 and -7 both become 1, 300 becomes 256, while 256
    // itself and 8 are stored unchanged.
    const struct
    {
        int Given, Stored;
    } tabCases[] = {{0, 1}, {300, 256}, {-7, 1}, {256, 256}, {8, 8}};
    for (const auto &c : tabCases) {
        TWrenpadTabs tabs;
        TChangeLog log;
        tabs.SetOnChange(log.Handler());
        tabs.SetWidth(c.Given);
        EXPECT_EQ(tabs.Width(), c.Stored) << c.Given;
        // 2 is the default width, so an event is expected whenever the stored value differs from
        // it. The stored value counts here, not the given one: 300 ends up as 256 and is reported
        // once.
        EXPECT_EQ(log.Count, c.Stored != 2 ? 1 : 0) << c.Given;
    }
    TWrenpadMinimap minimap;
    // The lower limit differs from that of the tabs: a minimap width may be 0, and -1 is raised to
    // that.
    minimap.SetWidth(-1);
    EXPECT_EQ(minimap.Width(), 0);
    minimap.SetWidth(50);
    // The configured 50 shows up in GetWidth only after the minimap has been made visible.
    EXPECT_EQ(minimap.GetWidth(), 0);
    minimap.SetVisible(true);
    EXPECT_EQ(minimap.GetWidth(), 50);
}

TEST(WrenpadOptionsNotifyTest, ReplaceEngineChangeAsksForANewEngineOnce)
{
    TWrenpadReplace replace;
    std::vector<TWrenpadReplaceChanges> events;
    replace.OnChange = [&](TWrenpadReplaceChanges AEvent) { events.push_back(AEvent); };
    replace.SetEngine(TWrenpadSearchEngine::seRegularExpression);
    replace.SetEngine(TWrenpadSearchEngine::seRegularExpression);
    replace.SetAction(TWrenpadReplaceTextAction::rtaDeleteLine);
    replace.SetOption(TWrenpadReplaceOption::roBackwards, true);
    // The first SetEngine moves away from seNormal and asks for an engine update. The repeated
    // engine, the new action and the new option add nothing, so a listener hears about the engine
    // alone.
    EXPECT_EQ(events, std::vector<TWrenpadReplaceChanges>{TWrenpadReplaceChanges::rcEngineUpdate});
}

TEST(WrenpadSyncEditTest, EditAndBlockRangesIncludeTheBeginOnly)
{
    TWrenpadSyncEdit syncEdit;
    syncEdit.EditBeginPosition = {5, 2};
    syncEdit.EditEndPosition = {3, 4};
    const struct
    {
        TWrenpadTextPosition Position;
        bool Inside;
    } cases[] = {
        {{5, 2}, true}, {{4, 2}, false}, {{100, 3}, true}, {{1, 3}, true},
        {{2, 4}, true}, {{3, 4}, false}, {{1, 5}, false},  {{9, 1}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syncEdit.IsTextPositionInEdit(c.Position), c.Inside)
            << c.Position.Char << "," << c.Position.Line;
    // The block has its own pair of positions, independent of the edit range, but follows the same
    // rule of including the begin and excluding the end.
    syncEdit.BlockBeginPosition = {1, 0};
    syncEdit.BlockEndPosition = {1, 10};
    EXPECT_TRUE(syncEdit.IsTextPositionInBlock({1, 0}));
    EXPECT_FALSE(syncEdit.IsTextPositionInBlock({1, 10}));

    // Both calls shift the character by an offset and leave the line alone: 5 + 2 is 7 and 3 - 1
    // is 2.
    syncEdit.MoveBeginPositionChar(2);
    syncEdit.MoveEndPositionChar(-1);
    EXPECT_EQ(syncEdit.EditBeginPosition, (TWrenpadTextPosition{7, 2}));
    EXPECT_EQ(syncEdit.EditEndPosition, (TWrenpadTextPosition{2, 4}));
}

TEST(WrenpadSyncEditTest, VisibleAlwaysNotifiesAbortNever)
{
    TWrenpadSyncEdit syncEdit;
    TChangeLog log;
    syncEdit.SetOnChange(log.Handler());
    // Sync edit is already hidden, and still the call sends an event, because this setter does not
    // compare.
    syncEdit.SetVisible(false);
    EXPECT_EQ(log.Count, 1);
    syncEdit.SetVisible(true);
    // Abort hides sync edit without an event, so the count stays at the 2 from the SetVisible
    // calls. Code that must react to the end of a sync edit cannot rely on the handler here.
    syncEdit.Abort();
    EXPECT_FALSE(syncEdit.Visible());
    EXPECT_EQ(log.Count, 2);
    // Clearing an empty list has to work too; the second call below clears one with two entries.
    syncEdit.ClearSyncItems();
    syncEdit.SyncItems = {{1, 1}, {4, 2}};
    syncEdit.ClearSyncItems();
    EXPECT_TRUE(syncEdit.SyncItems.empty());
}

TEST(WrenpadOptionsAssignTest, CopiesEverySettingAndNotifiesOnce)
{
    TWrenpadCaretStyles styles;
    styles.SetInsert(TWrenpadCaretStyle::csBlock);
    styles.SetOverwrite(TWrenpadCaretStyle::csHorizontalLine);
    TWrenpadCaretStyles stylesCopy;
    TChangeLog log;
    stylesCopy.SetOnChange(log.Handler());
    stylesCopy.Assign(styles);
    EXPECT_EQ(stylesCopy.Insert(), TWrenpadCaretStyle::csBlock);
    EXPECT_EQ(stylesCopy.Overwrite(), TWrenpadCaretStyle::csHorizontalLine);
    // Two values changed but one event arrived, so Assign does not send one event per setting as
    // the two setters would.
    EXPECT_EQ(log.Count, 1);
    // Assign copies handlers never.
    EXPECT_FALSE(static_cast<bool>(styles.OnChange));

    TWrenpadMinimap minimap;
    minimap.SetAlign(TWrenpadMinimapAlign::maLeft);
    minimap.SetCursor(-4);
    minimap.SetOptions({TWrenpadMinimapOption::moShowBookmarks});
    minimap.SetVisible(true);
    minimap.SetWidth(77);
    minimap.Indicator().SetAlphaBlending(12);
    minimap.Indicator().SetOptions({TWrenpadMinimapIndicatorOption::ioInvertBlending});
    minimap.Shadow().SetColor(clRed);
    minimap.Shadow().SetWidth(3);
    // Clicked and TopLine hold momentary state and not settings. They are set here so that the
    // checks below can show that Assign leaves them out.
    minimap.Clicked = true;
    minimap.TopLine = 40;
    TWrenpadMinimap minimapCopy;
    TChangeLog minimapLog;
    minimapCopy.SetOnChange(minimapLog.Handler());
    minimapCopy.Assign(minimap);
    EXPECT_EQ(minimapCopy.Align(), TWrenpadMinimapAlign::maLeft);
    EXPECT_EQ(minimapCopy.Cursor(), -4);
    EXPECT_EQ(minimapCopy.Options(), TWrenpadMinimapOptions{TWrenpadMinimapOption::moShowBookmarks});
    EXPECT_TRUE(minimapCopy.Visible());
    EXPECT_EQ(minimapCopy.Width(), 77);
    EXPECT_EQ(minimapCopy.Indicator().AlphaBlending(), 12);
    EXPECT_EQ(minimapCopy.Indicator().Options().ToBits(), 1u);
    EXPECT_EQ(minimapCopy.Shadow().Color(), clRed);
    EXPECT_EQ(minimapCopy.Shadow().Width(), 3);
    // The copy keeps its own initial values, false and 1, although the source holds true and 40.
    EXPECT_FALSE(minimapCopy.Clicked);
    EXPECT_EQ(minimapCopy.TopLine, 1);
    // The sub-objects notify through the shared handler, then the minimap once more.
    EXPECT_EQ(minimapCopy.Shadow().OnChange ? 1 : 0, 1);
    // One event each from the indicator, the shadow and the minimap. The minimap has to be last,
    // which the sender check below confirms, so a listener that waits for it finds the sub-objects
    // already copied.
    EXPECT_EQ(minimapLog.Count, 3);
    EXPECT_EQ(minimapLog.Sender, &minimapCopy);

    TWrenpadCodeFolding folding;
    folding.SetWidth(30);
    folding.SetVisible(true);
    folding.SetOutlining(true);
    folding.SetDelayInterval(1000);
    folding.SetCollapsedRowCharacterCount(7);
    folding.GuideLines().SetStyle(TWrenpadCodeFoldingGuideLineStyle::lsSolid);
    folding.Hint().SetCursor(-3);
    folding.Hint().Indicator().SetMarkStyle(TWrenpadCodeFoldingHintIndicatorMarkStyle::imsTriangle);
    folding.Hint().Indicator().Padding().SetLeft(5);
    folding.TextFolding().SetOutlineCharacter(QLatin1Char('>'));
    // This is momentary state like Clicked in the minimap, and the copy is expected to keep false.
    folding.MouseOverHint = true;
    TWrenpadCodeFolding foldingCopy;
    std::vector<TWrenpadCodeFoldingChanges> events;
    foldingCopy.OnChange = [&](TWrenpadCodeFoldingChanges AEvent) { events.push_back(AEvent); };
    foldingCopy.Assign(folding);
    EXPECT_EQ(foldingCopy.Width(), 30);
    EXPECT_TRUE(foldingCopy.Visible());
    EXPECT_TRUE(foldingCopy.Outlining());
    EXPECT_EQ(foldingCopy.DelayInterval(), 1000u);
    EXPECT_EQ(foldingCopy.CollapsedRowCharacterCount(), 7);
    EXPECT_EQ(foldingCopy.GuideLines().Style(), TWrenpadCodeFoldingGuideLineStyle::lsSolid);
    EXPECT_EQ(foldingCopy.Hint().Cursor(), -3);
    EXPECT_EQ(foldingCopy.Hint().Indicator().MarkStyle(),
              TWrenpadCodeFoldingHintIndicatorMarkStyle::imsTriangle);
    EXPECT_EQ(foldingCopy.Hint().Indicator().Padding().Left(), 5);
    EXPECT_EQ(foldingCopy.TextFolding().OutlineCharacter(), QLatin1Char('>'));
    EXPECT_FALSE(foldingCopy.MouseOverHint);
    // The whole copy ends in a single fcRefresh. Visible changes from false to true here, yet no
    // fcVisible is sent, so a listener that acts on that kind alone misses a change made through
    // Assign.
    EXPECT_EQ(events, std::vector<TWrenpadCodeFoldingChanges>{TWrenpadCodeFoldingChanges::fcRefresh});

    // Without clamps or engine notification.
    TWrenpadReplace replace;
    replace.SetEngine(TWrenpadSearchEngine::seWildcard);
    replace.SetAction(TWrenpadReplaceTextAction::rtaAddLineBreak);
    TWrenpadReplace replaceCopy;
    int replaceEvents = 0;
    replaceCopy.OnChange = [&](TWrenpadReplaceChanges) { ++replaceEvents; };
    replaceCopy.Assign(replace);
    EXPECT_EQ(replaceCopy.Engine(), TWrenpadSearchEngine::seWildcard);
    EXPECT_EQ(replaceCopy.Action(), TWrenpadReplaceTextAction::rtaAddLineBreak);
    // The engine did change, from seNormal to seWildcard, but Assign sends no rcEngineUpdate as
    // SetEngine would. Whoever assigns replace options has to see to the engine separately.
    EXPECT_EQ(replaceEvents, 0);

    TWrenpadSyncEdit syncEdit;
    syncEdit.SetActive(false);
    syncEdit.SetShortCut(0x4041);
    syncEdit.SetOptions({});
    syncEdit.SetVisible(true);
    syncEdit.SyncItems = {{1, 1}};
    TWrenpadSyncEdit syncCopy;
    syncCopy.Assign(syncEdit);
    EXPECT_FALSE(syncCopy.Active());
    EXPECT_EQ(syncCopy.ShortCut(), 0x4041);
    EXPECT_TRUE(syncCopy.Options().Empty());
    // Active, the shortcut and the options are settings and are copied; whether a sync edit is
    // currently showing and its item list belong to the source and stay behind.
    EXPECT_FALSE(syncCopy.Visible());
    EXPECT_TRUE(syncCopy.SyncItems.empty());
}

TEST(WrenpadOptionsAssignTest, SelectionTabsAndCaretCopyTheirSubObjects)
{
    TWrenpadSelection selection;
    selection.SetMode(TWrenpadSelectionMode::smColumn);
    // This has to follow SetMode, which would otherwise overwrite the active mode. The two now
    // differ, so the checks below can show that Assign copies each one on its own instead of
    // deriving the active mode from Mode.
    selection.SetActiveMode(TWrenpadSelectionMode::smNormal);
    selection.SetPrefixCharacters(QStringLiteral("#"));
    selection.SetVisible(false);
    TWrenpadSelection selectionCopy;
    selectionCopy.Assign(selection);
    EXPECT_EQ(selectionCopy.Mode(), TWrenpadSelectionMode::smColumn);
    EXPECT_EQ(selectionCopy.ActiveMode(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(selectionCopy.PrefixCharacters(), QStringLiteral("#"));
    EXPECT_TRUE(selectionCopy.IsPrefixCharactersStored());
    EXPECT_FALSE(selectionCopy.Visible());

    TWrenpadCaret caret;
    caret.SetVisible(false);
    caret.SetOptions({TWrenpadCaretOption::coRightMouseClickMove});
    caret.Offsets().SetLeft(2);
    caret.NonBlinking().SetActive(true);
    caret.MultiEdit().SetStyle(TWrenpadCaretStyle::csBlock);
    caret.Styles().SetOverwrite(TWrenpadCaretStyle::csBlock);
    TWrenpadCaret caretCopy;
    TChangeLog log;
    caretCopy.SetOnChange(log.Handler());
    caretCopy.Assign(caret);
    EXPECT_FALSE(caretCopy.Visible());
    EXPECT_EQ(caretCopy.Options().ToBits(), 1u);
    EXPECT_EQ(caretCopy.Offsets().Left(), 2);
    EXPECT_TRUE(caretCopy.NonBlinking().Active());
    EXPECT_EQ(caretCopy.MultiEdit().Style(), TWrenpadCaretStyle::csBlock);
    EXPECT_EQ(caretCopy.Styles().Overwrite(), TWrenpadCaretStyle::csBlock);
    // Four sub-objects and the caret itself.
    EXPECT_EQ(log.Count, 5);

    TWrenpadActiveLine activeLine;
    activeLine.SetVisible(false);
    activeLine.Indicator().SetVisible(true);
    activeLine.Indicator().SetLeft(7);
    TWrenpadActiveLine activeCopy;
    activeCopy.Assign(activeLine);
    EXPECT_FALSE(activeCopy.Visible());
    EXPECT_TRUE(activeCopy.Indicator().Visible());
    EXPECT_EQ(activeCopy.Indicator().Left(), 7);
    // Follows from the copied Visible and Left: the indicator no longer has its default settings,
    // so it now asks to be stored.
    EXPECT_TRUE(activeCopy.Indicator().IsStored());
}

TEST(WrenpadOptionsAssignTest, AnotherClassIsRefusedAndNothingChanges)
{
    TWrenpadTabs tabs;
    // 8 is not the default of 2, so the check at the end would notice both a partial copy and a
    // reset to the default.
    tabs.SetWidth(8);
    TWrenpadCaretOffsets offsets;
    TWrenpadCaretStyles styles;
    TWrenpadScroll scroll;
    // The message names the class of the source first, then that of the target. A null source is
    // refused in the same way and appears as "nil", and a sub-object is named by its own class,
    // TWrenpadGlyph, not by the scroll object that owns it.
    const struct
    {
        TWrenpadPersistent *Target;
        const TWrenpadPersistent *Source;
        const char *Message;
    } cases[] = {
        {&tabs, &scroll, "Cannot assign a TWrenpadScroll to a TWrenpadTabs"},
        {&offsets, &styles, "Cannot assign a TWrenpadCaretStyles to a TWrenpadCaretOffsets"},
        {&scroll, nullptr, "Cannot assign a nil to a TWrenpadScroll"},
        {&styles, &scroll.Indicator(), "Cannot assign a TWrenpadGlyph to a TWrenpadCaretStyles"},
    };
    for (const auto &c : cases) {
        try {
            c.Target->Assign(c.Source);
            // Reached only when Assign returns normally, so a refusal that goes missing is
            // reported instead of passing unnoticed.
            ADD_FAILURE() << c.Message;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
    }
    EXPECT_EQ(tabs.Width(), 8);
}

TEST(WrenpadOptionsScaleTest, PixelSizesFollowTheFactorGlyphsOnlyItsWholePart)
{
    // The factors are 144 / 96 = 1.5 and 192 / 96 = 2. At 1.5 the width 14 becomes 21, the minimap
    // 140 becomes 210 and the ruler 18 becomes 27. Guide padding 3 gives 4.5 and is stored as 5,
    // so a half is rounded up. The glyph uses the whole part of the factor: 4 stays 4 at 1.5 and
    // becomes 8 at 2.
    const struct
    {
        int Multiplier;
        int FoldingWidth, FoldingPadding, GuidePadding, HintGlyph, Minimap, Ruler;
    } cases[] = {
        {144, 21, 3, 5, 4, 210, 27},
        {192, 28, 4, 6, 8, 280, 36},
    };
    for (const auto &c : cases) {
        TWrenpadCodeFolding folding;
        // This glyph has no internal picture and a width of 0, so without a bitmap there would be
        // nothing to scale.
        folding.Hint().Indicator().Glyph().SetBitmap(QImage(4, 4, QImage::Format_RGB888));
        int events = 0;
        folding.OnChange = [&](TWrenpadCodeFoldingChanges AEvent) {
            EXPECT_EQ(AEvent, TWrenpadCodeFoldingChanges::fcRefresh);
            ++events;
        };
        folding.ChangeScale(c.Multiplier, 96);
        EXPECT_EQ(folding.Width(), c.FoldingWidth);
        EXPECT_EQ(folding.Padding(), c.FoldingPadding);
        EXPECT_EQ(folding.GuideLines().Padding(), c.GuidePadding);
        EXPECT_EQ(folding.Hint().Indicator().Glyph().Width(), c.HintGlyph);
        // The width of the hint indicator keeps its default although the glyph inside it is
        // scaled, and the next check shows that a count of characters is not treated as a pixel
        // size.
        EXPECT_EQ(folding.Hint().Indicator().Width(), 26);
        EXPECT_EQ(folding.CollapsedRowCharacterCount(), 20);
        // Width, padding, guide lines and glyph are changed by one call, yet the listener is asked
        // to refresh just once.
        EXPECT_EQ(events, 1);

        TWrenpadMinimap minimap;
        TChangeLog log;
        minimap.SetOnChange(log.Handler());
        minimap.ChangeScale(c.Multiplier, 96);
        EXPECT_EQ(minimap.Width(), c.Minimap);
        // The shadow keeps its default width of 8 at both factors; scaling the minimap changes the
        // minimap's own width.
        EXPECT_EQ(minimap.Shadow().Width(), 8);
        TWrenpadRuler ruler;
        ruler.SetOnChange(log.Handler());
        ruler.ChangeScale(c.Multiplier, 96);
        EXPECT_EQ(ruler.Height(), c.Ruler);
        // The log is shared, so 2 stands for one event from the minimap and one from the ruler.
        EXPECT_EQ(log.Count, 2);
    }
}
