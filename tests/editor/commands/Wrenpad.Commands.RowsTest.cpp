// The row table, the highlighter ranges and the fold lookups that edits keep up to date line by line
// are exactly what a rebuild from scratch makes, through random edits, updates, undo and redo.

#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace editing;

// Block comments in braces and strings in quotes, so that typing one character can change the range
// every later line starts in.
const char *const Definition = R"json({
  "Highlighter": {
    "MainRules": {
      "Attributes": {"Element": "Editor"},
      "SubRules": {
        "Range": [{"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"}, "Attributes": {"Element": "Comment"}},
                  {"Type": "String", "TokenRange": {"Open": "\"", "Close": "\""}, "Attributes": {"Element": "String"}}],
        "KeyList": [{"Type": "ReservedWord", "Words": ["ab"], "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json";

// Fold ranges from a line with "(" to the line of its ")", found by a scan of the whole text.
class TParenthesisFolds final : public TWrenpadFoldRangeList
{
public:
    void ScanRanges(TWrenpadLines &ALines, IWrenpadHighlighter &, bool) override
    {
        std::vector<int> open;
        for (int line = 0; line < ALines.Count(); ++line)
            for (QChar c : ALines.GetTextLines(line)) {
                if (c == u'(') {
                    open.push_back(line + 1);
                } else if (c == u')' && !open.empty()) {
                    if (open.back() < line + 1)
                        Add(open.back(), line + 1);
                    open.pop_back();
                }
            }
    }
};

struct TKept
{
    std::vector<int> Rows;
    std::vector<int> ViewLength, Length, Width, CharsBefore, ColumnsBefore;
    int Count = 0;
    std::vector<const void *> Ranges;
    std::vector<const void *> Folds;
    bool operator==(const TKept &) const = default;
};

TKept Kept(TWrenpad &AEditor)
{
    TKept kept;
    kept.Rows = AEditor.LineNumbersCache().Cache;
    kept.Count = AEditor.LineNumbersCache().Count;
    kept.ViewLength = AEditor.WordWrapLine().ViewLength;
    kept.Length = AEditor.WordWrapLine().Length;
    kept.Width = AEditor.WordWrapLine().Width;
    kept.CharsBefore = AEditor.WordWrapLine().CharsBefore;
    kept.ColumnsBefore = AEditor.WordWrapLine().ColumnsBefore;
    for (int line = 0; line < AEditor.Lines()->Count(); ++line)
        kept.Ranges.push_back(AEditor.Lines()->GetRanges(line));
    for (int line = 0; line <= AEditor.Lines()->Count() + 1; ++line)
        kept.Folds.push_back(AEditor.GetCollapsableFoldRange(line));
    return kept;
}

// Where the kept and the rebuilt state part: the first row, line or fold line that differs.
std::string Difference(const TKept &AKept, const TKept &ARebuilt)
{
    const auto first = [](const auto &A, const auto &B) {
        std::size_t i = 0;
        while (i < A.size() && i < B.size() && A[i] == B[i])
            ++i;
        return std::to_string(i) + " (sizes " + std::to_string(A.size()) + ", " + std::to_string(B.size()) +
               ")";
    };
    std::string result;
    if (AKept.Rows != ARebuilt.Rows || AKept.Count != ARebuilt.Count)
        result += " rows from " + first(AKept.Rows, ARebuilt.Rows);
    if (AKept.ViewLength != ARebuilt.ViewLength || AKept.Length != ARebuilt.Length ||
        AKept.Width != ARebuilt.Width)
        result += " row lengths from " + first(AKept.Length, ARebuilt.Length) + " / " +
                  first(AKept.Width, ARebuilt.Width);
    if (AKept.CharsBefore != ARebuilt.CharsBefore || AKept.ColumnsBefore != ARebuilt.ColumnsBefore)
        result += " row starts from " + first(AKept.CharsBefore, ARebuilt.CharsBefore) + " / " +
                  first(AKept.ColumnsBefore, ARebuilt.ColumnsBefore);
    if (AKept.Ranges != ARebuilt.Ranges)
        result += " highlighter ranges from line " + first(AKept.Ranges, ARebuilt.Ranges);
    if (AKept.Folds != ARebuilt.Folds)
        result += " fold lookups from line " + first(AKept.Folds, ARebuilt.Folds);
    return result;
}

struct TRowsCase
{
    const char *Name;
    bool WordWrap;
    bool Highlighter;
    bool Folding;
};

class KeptRowsTest : public ::testing::TestWithParam<TRowsCase>
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        if (GetParam().Highlighter) {
            QByteArray definition(Definition);
            QBuffer buffer(&definition);
            buffer.open(QIODevice::ReadOnly);
            Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Rows"));
        }
        if (GetParam().Folding) {
            Editor.CodeFolding().SetVisible(true);
            Editor.SetFoldStore(std::make_unique<TParenthesisFolds>());
        }
        Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
        // Wrapped at a few columns, so that most lines take several rows and an edit changes their number.
        Editor.RightMargin().SetPosition(5);
        Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
        Editor.WordWrap().SetActive(GetParam().WordWrap);
    }

    int Below(int ANumber) { return int(Random() % unsigned(qMax(1, ANumber))); }
    QString Text(int AMaxLength)
    {
        static const QString alphabet = QStringLiteral("ab ab\t{}\"(())");
        QString result;
        for (int i = Below(AMaxLength) + 1; i > 0; --i)
            result += Below(6) == 0 ? QStringLiteral("\r\n") : QString(alphabet[Below(int(alphabet.size()))]);
        return result;
    }
    TWrenpadTextPosition Position()
    {
        const int line = Below(Editor.Lines()->Count());
        return {Below(Editor.Lines()->StringLength(line) + 2) + 1, line};
    }

    // One edit of a random kind: through the commands (with undo), or on the line store directly.
    void Edit()
    {
        TWrenpadLines &lines = *Editor.Lines();
        switch (Below(10)) {
        case 9: {
            // The deleting, inserting and clipboard commands at a random caret.
            static const TWrenpadCommand commands[] = {K::Backspace,  K::DeleteChar, K::DeleteLine,
                                                       K::DeleteWord, K::InsertLine, K::DeleteWordBackward,
                                                       K::Paste,      K::Cut};
            const TWrenpadCommand command = commands[Below(8)];
            TWrenpadTextPosition at = Position();
            Editor.CommandProcessor(K::GoToXY, QChar(0), &at);
            if (command == K::Cut) {
                at = Position();
                Editor.CommandProcessor(K::SelectionGoToXY, QChar(0), &at);
            } else if (command == K::Paste) {
                Editor.SetClipboardText(Text(6));
            }
            Editor.CommandProcessor(command, QChar(0), nullptr);
            break;
        }
        case 0:
        case 1: {
            TWrenpadTextPosition at = Position();
            Editor.CommandProcessor(K::GoToXY, QChar(0), &at);
            const QString typed = Text(3).remove(u'\r').remove(u'\n');
            for (QChar c : typed)
                Editor.CommandProcessor(K::Char, c, nullptr);
            break;
        }
        case 2: {
            TWrenpadTextPosition at = Position();
            Editor.CommandProcessor(K::GoToXY, QChar(0), &at);
            Editor.CommandProcessor(K::LineBreak, QChar(0), nullptr);
            break;
        }
        case 3:
        case 4: {
            // Replaces a selection, which may span lines, by a text that may hold line breaks.
            const TWrenpadTextPosition at = Position();
            Editor.SetTextPositionAndSelection(at, Position(), at);
            Editor.SetSelectedTextEmpty(Below(3) == 0 ? QString() : Text(6));
            break;
        }
        case 5:
            Editor.CommandProcessor(K::Undo, QChar(0), nullptr);
            break;
        case 6:
            Editor.CommandProcessor(K::Redo, QChar(0), nullptr);
            break;
        case 7:
            if (Below(2) == 0)
                lines.Insert(Below(lines.Count() + 1), Text(4).remove(u'\r').remove(u'\n'));
            else if (lines.Count() > 1)
                lines.Delete(Below(lines.Count()));
            break;
        default:
            lines.SetStrings(Below(lines.Count()), Text(8).remove(u'\r').remove(u'\n'));
            break;
        }
    }

    // The kept state against a rebuild from scratch: ranges by tokenizing every line, rows by the
    // whole rebuild, fold lookups from the ranges in the store.
    void ExpectAsRebuilt(int ARun, int AStep, bool AInsideUpdate)
    {
        // As every conversion sees the rows; inside an update the ranges wait for its end.
        Editor.CreateLineNumbersCache(false);
        const TKept kept = Kept(Editor);
        // Each row's start is the sum of the rows of its line before it.
        if (GetParam().WordWrap)
            for (std::size_t row = 1; row < kept.Rows.size(); ++row) {
                const bool continued = row > 1 && kept.Rows[row - 1] == kept.Rows[row];
                ASSERT_EQ(kept.CharsBefore[row],
                          continued ? kept.CharsBefore[row - 1] + kept.Length[row - 1] : 0)
                    << "run " << ARun << " step " << AStep << " row " << row;
                ASSERT_EQ(kept.ColumnsBefore[row],
                          continued ? kept.ColumnsBefore[row - 1] + kept.ViewLength[row - 1] : 0)
                    << "run " << ARun << " step " << AStep << " row " << row;
            }
        if (!AInsideUpdate && GetParam().Highlighter)
            Editor.RescanHighlighterRanges();
        Editor.CreateLineNumbersCache(true);
        Editor.UpdateFoldRangeLookup();
        TKept rebuilt = Kept(Editor);
        if (AInsideUpdate)
            rebuilt.Ranges = kept.Ranges;
        ASSERT_TRUE(kept == rebuilt) << "run " << ARun << " step " << AStep
                                     << (AInsideUpdate ? " inside an update:" : ":")
                                     << Difference(kept, rebuilt) << "\ntext:\n"
                                     << Editor.Text().toStdString();
    }

    std::mt19937 Random{20261215};
    TWrenpad Editor;
};

TEST_P(KeptRowsTest, RandomEditsKeepWhatARebuildMakes)
{
    for (int run = 0; run < 150; ++run) {
        Editor.Lines()->SetText(Text(40));
        Editor.ClearUndo();
        for (int step = 0; step < 25; ++step) {
            // Several edits in one update, as a command made of steps makes them.
            const bool update = Below(4) == 0;
            // An update sets the collapsed folds aside until its end; the rows hide their lines until
            // the first change.
            const QString before = Editor.Text();
            if (update)
                Editor.BeginUpdate();
            for (int edits = update ? Below(4) + 1 : 1; edits > 0; --edits) {
                Edit();
                if (update && Editor.Text() != before)
                    ExpectAsRebuilt(run, step, true);
                if (HasFatalFailure())
                    return;
            }
            if (update)
                Editor.EndUpdate();
            ExpectAsRebuilt(run, step, false);
            if (HasFatalFailure())
                return;
            // A collapsed fold hides lines from the rows; the next update opens it again.
            if (GetParam().Folding && Below(2) == 0) {
                const int lines = Editor.Lines()->Count();
                for (int line = Below(lines) + 1; line <= lines; ++line)
                    if (IWrenpadFoldRange *range = Editor.GetCollapsableFoldRange(line)) {
                        Editor.CollapseCodeFoldingRange(range);
                        // Painted before the next edit, so that the rows hide the folded lines.
                        Editor.CreateLineNumbersCache(false);
                        break;
                    }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeptRowsTest,
                         ::testing::Values(TRowsCase{"Plain", false, false, false},
                                           TRowsCase{"Wrapped", true, false, false},
                                           TRowsCase{"Highlighted", false, true, false},
                                           TRowsCase{"HighlightedAndWrapped", true, true, false},
                                           TRowsCase{"Folded", false, true, true},
                                           TRowsCase{"FoldedAndWrapped", true, true, true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
