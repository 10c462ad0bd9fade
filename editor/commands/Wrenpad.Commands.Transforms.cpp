// Whole-text and whole-line operations the document commands call (case, sort, trim, comments,
// empty lines, block moves, line insertion) and the jumps to a line. Each change is one undo step.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

namespace K = TKeyCommands;
using Mode = TWrenpadSelectionMode;
using Reason = TWrenpadChangeReason;

// Lets an unordered set hold views and compare lines by their characters, without a string made
// for each line.
struct TViewHash
{
    std::size_t operator()(QStringView AText) const noexcept { return qHash(AText); }
};

bool IsComment(TWrenpadRangeType AType)
{
    return AType == TWrenpadRangeType::ttBlockComment || AType == TWrenpadRangeType::ttLineComment;
}

// Empty once every character of code 32 or less is gone from both ends.
bool IsBlank(QStringView AText)
{
    // True for an empty line too, since there is no character to fail the test. A no-break space
    // (code 160) is not blank here.
    return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() <= 32; });
}

// The part of a line a trim in AStyle keeps, as TWrenpadLines::Trim keeps it.
QStringView TrimmedPart(QStringView AText, TWrenpadTrimStyle AStyle)
{
    // tsRight leaves the start alone and tsLeft leaves the end alone; another style trims both.
    // The result is a view into AText and is valid no longer than that text.
    return TextTrimmedPart(AText, AStyle != TWrenpadTrimStyle::tsRight, AStyle != TWrenpadTrimStyle::tsLeft);
}

// Runs (first, count) of the lines APick picks, ascending.
template <typename TPick>
std::vector<std::pair<int, int>> RunsOf(std::span<const QStringView> ALines, TPick APick)
{
    std::vector<std::pair<int, int>> runs;
    const int count = int(ALines.size());
    for (int line = 0; line < count; ++line) {
        if (!APick(ALines[std::size_t(line)]))
            continue;
        // First plus count is the line just after the last run, so a picked line at that place
        // lengthens the run instead of starting another. Two runs therefore have at least one kept
        // line between them, on which DeleteLineRunsRecorded relies.
        if (!runs.empty() && runs.back().first + runs.back().second == line)
            ++runs.back().second;
        else
            runs.emplace_back(line, 1);
    }
    return runs;
}

std::vector<std::pair<int, int>> BlankRuns(std::span<const QStringView> ALines)
{
    return RunsOf(ALines, [](QStringView ALine) { return IsBlank(ALine); });
}

// The lines equal to one before them.
std::vector<std::pair<int, int>> DuplicateRuns(std::span<const QStringView> ALines)
{
    std::unordered_set<QStringView, TViewHash> seen;
    seen.reserve(ALines.size());
    // insert() reports false for a text that is already in the set, so the first of equal lines
    // stays. Lines a, b, a, a give the run (2, 2). The set holds views, so the lines must live
    // until the runs are made.
    return RunsOf(ALines, [&seen](QStringView ALine) { return !seen.insert(ALine).second; });
}

// Lengthens with spaces and leaves a text that is long enough as it is; it does not cut.
QString PaddedTo(const QString &AText, int ALength)
{
    return AText.size() < ALength ? AText + QString(ALength - AText.size(), u' ') : AText;
}

} // namespace

// Runs AChange and records it as whole lines: the old lines AFirst to ALast as deleted, then the
// lines that stand there afterwards as inserted. AChange returns the last line of the new range,
// which must exist, because its length is read. AReordered, if given, is the old text already
// joined with the default line break.
void TCustomWrenpad::ChangeLinesRecorded(int AFirst, int ALast, const std::function<int()> &AChange,
                                         const QString *AReordered)
{
    // The lines' text is read directly: reading it through a selection would move the selection.
    const auto wholeLines = [this, AFirst](int ALastLine) {
        QStringList lines;
        for (int i = AFirst; i <= ALastLine; ++i)
            lines << FLines->GetTextLines(i);
        return lines.join(FLines->DefaultLineBreak());
    };
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadTextPosition begin{1, AFirst};
    // Taken before AChange runs, as the lengths and the number of lines may differ afterwards.
    const TWrenpadTextPosition end{FLines->StringLength(ALast) + 1, ALast};
    if (AReordered) {
        // The same characters come back in another order: the count stays.
        NoteUnchangedState();
        // The caller's joined text is used as it is, which saves joining the lines a second time.
        // It must hold the lines as they were before the change.
        FUndoList->AddChange(Reason::crDelete, caret, begin, end, *AReordered, Mode::smNormal);
    } else {
        AddDeleteUndoChange(caret, begin, end, wholeLines(ALast), Mode::smNormal);
    }
    const int last = AChange();
    const TWrenpadTextPosition newEnd{FLines->StringLength(last) + 1, last};
    if (!AReordered)
        IncCharacterCount(wholeLines(last));
    // The inserted side carries an empty text and is described by its two positions, which must
    // therefore fit the lines as AChange left them.
    AddInsertUndoChange(caret, begin, newEnd, QString(), Mode::smNormal);
}

// Case

void TCustomWrenpad::ToggleSelectedCase(int ACase)
{
    // Gives the selection the next case of a cycle, or the case ACase names when it is not -1. The
    // place in the cycle and the text it belongs to are kept in FToggleCase between calls.
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    const QString selected = SelectedText();
    const QLocale locale;
    // Both texts are compared in upper case, so a selection that changed in case alone goes on
    // with its cycle: after "Foo" has become "FOO", the next call still finds the same text.
    // Another text starts again at 0.
    if (locale.toUpper(selected) != locale.toUpper(FToggleCase.Text)) {
        FToggleCase.Cycle = 0;
        FToggleCase.Text = selected;
    }
    if (ACase != -1)
        FToggleCase.Cycle = ACase;
    // The ends are put back after the command, so that the next call finds the same characters
    // selected and the cycle can go on.
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    const bool column = FSelection->ActiveMode() == Mode::smColumn;
    TWrenpadCommand command = K::None;
    switch (FToggleCase.Cycle) {
    case 0:
        command = column ? K::UpperCaseBlock : K::UpperCase;
        break;
    case 1:
        command = column ? K::LowerCaseBlock : K::LowerCase;
        break;
    case 2:
        command = column ? K::AlternatingCaseBlock : K::AlternatingCase;
        break;
    case 3:
        command = K::SentenceCase;
        break;
    case 4:
        command = K::TitleCase;
        break;
    case 6:
    case 7:
    case 8:
        // Reached through ACase alone, because the counter returns to 0 once it passes 5. A cycle
        // of 7 gives command 628 + 7 - 6 = 629.
        command = TWrenpadCommand(628 + FToggleCase.Cycle - 6);
        break;
    default:
        break;
    }
    if (command != K::None)
        CommandProcessor(command, QChar(0), nullptr);
    FPosition.SelectionStart = start;
    FPosition.SelectionEnd = end;
    if (++FToggleCase.Cycle > 5)
        FToggleCase.Cycle = 0;
}

// Sort and trim

void TCustomWrenpad::TransformLines(const std::function<void(TWrenpadLines &, int, int)> &ATransform,
                                    TWrenpadSortOptions AOptions, const QString *AReordered)
{
    // Applies ATransform to the selected lines, or to the whole text without a selection, as one
    // undo block. A column selection takes a path of its own, in which ATransform sees a separate
    // store and AReordered is not used.
    if (FLines->Count() == 0)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadTextPosition selectionStart = FPosition.SelectionStart;
    const TWrenpadTextPosition selectionEnd = FPosition.SelectionEnd;
    if (FSelection->ActiveMode() == Mode::smColumn) {
        if (!SelectionAvailable())
            SelectAll();
        // The block's rows go through a store of their own, so that only the block changes.
        TWrenpadLines rows;
        // ATransform may sort this store, which does not share the options of FLines, so they are
        // set on it before it is filled.
        rows.SetSortOptions(AOptions);
        rows.SetText(SelectedText());
        ATransform(rows, 0, rows.Count() - 1);
        QStringList lines;
        for (int i = 0; i < rows.Count(); ++i)
            lines << rows.GetTextLines(i);
        const int first = qMin(FPosition.SelectionStart.Line, FPosition.SelectionEnd.Line);
        const int last =
            qMin(qMax(FPosition.SelectionStart.Line, FPosition.SelectionEnd.Line), FLines->Count() - 1);
        // Undone as whole lines: the block replacement itself is not recorded.
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        // The caret and selection go into the block ahead of the change, while the values from
        // before it are still at hand.
        FUndoList->AddChange(Reason::crCaret, caret, selectionStart, selectionEnd, QString(), Mode::smColumn);
        ChangeLinesRecorded(first, last, [&] {
            // ChangeLinesRecorded already records the whole lines. Without the lock
            // SetSelectedText could record its own change inside that one, and undo would apply
            // both.
            FUndoList->Lock();
            TCleanup unlock([this] { FUndoList->Unlock(); });
            SetSelectedText(lines.join(FLines->DefaultLineBreak()));
            return qMin(last, FLines->Count() - 1);
        });
        return;
    }
    const bool selection = SelectionAvailable();
    int first = 0;
    int last = 0;
    // Must run before the change, since it reads the selection as the user left it.
    TransformLineRange(first, last);
    FUndoList->BeginBlock();
    {
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crCaret, caret, selectionStart, selectionEnd, QString(), Mode::smNormal);
        ChangeLinesRecorded(
            first, last,
            [&] {
                ATransform(*FLines, first, last);
                // The range is taken to end where it did, so a transform passed here has to keep
                // the number of lines.
                return last;
            },
            AReordered);
    }
    // A selection is widened to the whole lines that were changed, with the caret at its end.
    // Without one, the caret goes back to where it was.
    if (selection) {
        const TWrenpadTextPosition end{FLines->StringLength(last) + 1, last};
        SetTextPositionAndSelection(end, {1, first}, end);
    } else {
        SetTextPositionAndSelection(caret, caret, caret);
    }
    SetModified(true);
}

// Gives the 0-based first and last line that TransformLines works on: the lines of the selection,
// or the whole text. The text must have at least one line, as the result is bounded to 0 and
// Count() - 1.
void TCustomWrenpad::TransformLineRange(int &AFirst, int &ALast)
{
    AFirst = 0;
    ALast = FLines->Count() - 1;
    if (SelectionAvailable()) {
        const TWrenpadTextPosition start = SelectionStartPosition();
        const TWrenpadTextPosition end = SelectionEndPosition();
        AFirst = start.Line;
        ALast = end.Line;
        if (end.Char == 1 && ALast > AFirst)
            --ALast;
    }
    AFirst = qBound(0, AFirst, FLines->Count() - 1);
    ALast = qBound(AFirst, ALast, FLines->Count() - 1);
}

void TCustomWrenpad::Sort(TWrenpadSortOptions AOptions)
{
    // The order of the lines is worked out first, from their text joined in one string (which undo
    // keeps), where long work runs: the window goes on meanwhile, and a cancel leaves everything as
    // it was. The memory the lines are joined in and the records move through is made there too,
    // beforehand: the first touch of fresh memory, a fault per page, costs more than the copies that
    // fill it. A shuffle and a column block are made here.
    std::vector<int> order;
    QString joined;
    TWrenpadSortRoom sortRoom;
    int orderFirst = -1;
    int orderLast = -1;
    if (OnLongWork && FLines->Count() > 1 && !AOptions.Contains(TWrenpadSortOption::soRandom) &&
        FSelection->ActiveMode() != Mode::smColumn) {
        TransformLineRange(orderFirst, orderLast);
        const QString lineBreak = FLines->DefaultLineBreak();
        const int count = orderLast - orderFirst + 1;
        const qsizetype length = FLines->JoinedLength(orderFirst, orderLast, lineBreak.size());
        // The text can change while OnLongWork runs. This count is compared after each wait to
        // tell whether the sizes and the order still belong to the lines.
        const std::uint64_t changes = FLines->Changes();
        auto lines = std::make_shared<TWrenpadJoinedLines>();
        if (!OnLongWork([lines, count, length] { *lines = TWrenpadLines::JoinedLinesRoom(count, length); }))
            return;
        // The work holds these through shared pointers, so they outlive this method if it returns
        // on a cancel while the work still has them.
        auto made = std::make_shared<std::vector<int>>();
        auto room = std::make_shared<TWrenpadSortRoom>();
        // Lines changed meanwhile are sorted here (below).
        if (FLines->Changes() == changes) {
            *lines = FLines->JoinedLines(orderFirst, orderLast, lineBreak, std::move(*lines));
            // The lines are captured as joined text of their own, so the sort does not read FLines
            // while the window goes on.
            if (!OnLongWork([lines, AOptions, made, room, count] {
                    *made = TWrenpadLines::SortedOrderOf(lines->Lines(), AOptions);
                    // The lengths go there, not here.
                    lines->Lengths = {};
                    *room = TWrenpadLines::SortRoom(count);
                }))
                return;
        }
        // Lines changed meanwhile are sorted here, as they now stand, and so are other lines
        // selected meanwhile.
        int first = -1;
        int last = -1;
        TransformLineRange(first, last);
        // An order is a list of indexes and fits just the lines it was made from. The text, the
        // range, the selection mode and the number of entries must all agree, or order stays empty
        // and the lines are sorted below in the usual way.
        if (FLines->Changes() == changes && first == orderFirst && last == orderLast &&
            FSelection->ActiveMode() != Mode::smColumn && made->size() == std::size_t(count)) {
            order = std::move(*made);
            joined = std::move(lines->Text);
            sortRoom = std::move(*room);
        }
    }
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FLines->SetSortOptions(AOptions);
    int first = -1;
    int last = -1;
    TransformLines(
        [&](TWrenpadLines &ALines, int AFirst, int ALast) {
            // TransformLines may pass its separate store for a column block, and the prepared
            // order does not belong to that one. The address check and the range check keep it to
            // the lines it was made for.
            const bool given =
                !order.empty() && AFirst == orderFirst && ALast == orderLast && &ALines == FLines;
            ALines.Sort(AFirst, ALast, given ? &order : nullptr, given ? &sortRoom : nullptr);
            first = AFirst;
            last = ALast;
        },
        AOptions, order.empty() ? nullptr : &joined);
    // For a column block, first and last are rows of the separate store and not lines of the text,
    // so no states are set from them. They stay -1 if the transform did not run.
    if (first >= 0 && FSelection->ActiveMode() == Mode::smNormal)
        FLines->SetLineStates(first, last, TWrenpadLineState::lsModified);
}

// Joins the lines AFirst to ALast and runs AWork on them through OnLongWork. Done means that the
// lines did not change meanwhile, and then alone is AJoined filled. Here and Changed leave the
// work to the caller, and Cancelled means that nothing should be done.
TCustomWrenpad::TLinesWork TCustomWrenpad::WorkOnLinesElsewhere(
    int AFirst, int ALast, const std::function<void(const TWrenpadJoinedLines &)> &AWork, QString &AJoined)
{
    if (!OnLongWork)
        return TLinesWork::Here;
    // The memory the lines are joined in is made and touched there first: the first touch of fresh
    // memory, a fault per page, costs more than the copy that fills it.
    const QString lineBreak = FLines->DefaultLineBreak();
    const int count = ALast - AFirst + 1;
    const qsizetype length = FLines->JoinedLength(AFirst, ALast, lineBreak.size());
    const std::uint64_t changes = FLines->Changes();
    auto lines = std::make_shared<TWrenpadJoinedLines>();
    if (!OnLongWork([lines, count, length] { *lines = TWrenpadLines::JoinedLinesRoom(count, length); }))
        return TLinesWork::Cancelled;
    // The room was sized for the lines as they were before the wait, so it is not filled from
    // changed ones.
    if (FLines->Changes() != changes)
        return TLinesWork::Changed;
    *lines = FLines->JoinedLines(AFirst, ALast, lineBreak, std::move(*lines));
    if (!OnLongWork([lines, AWork] {
            AWork(*lines);
            // Freed there, not here.
            lines->Lengths = {};
        }))
        return TLinesWork::Cancelled;
    // Checked again because the second wait lets edits in too. What AWork made would then describe
    // old lines, and the caller has to drop it.
    if (FLines->Changes() != changes)
        return TLinesWork::Changed;
    AJoined = std::move(lines->Text);
    return TLinesWork::Done;
}

void TCustomWrenpad::TrimText(TWrenpadTrimStyle ATrimStyle)
{
    // The trimmed lines are made where long work runs, from the lines joined there (the undo text),
    // and take the place of the lines' texts here; a cancel leaves everything as it was. A column
    // block is trimmed here.
    std::shared_ptr<TWrenpadNewLines> trimmed;
    QString joined;
    int first = -1;
    int last = -1;
    if (OnLongWork && FLines->Count() > 0 && FSelection->ActiveMode() != Mode::smColumn) {
        TransformLineRange(first, last);
        auto made = std::make_shared<TWrenpadNewLines>();
        // Copied here, so that the work below needs nothing from FLines while it runs.
        made->TabWidth = FLines->TabWidth();
        made->Columns = FLines->Columns();
        const int from = first;
        const TLinesWork work = WorkOnLinesElsewhere(
            first, last,
            [made, from, ATrimStyle](const TWrenpadJoinedLines &ALines) {
                const std::vector<QStringView> lines = ALines.Lines();
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const QStringView kept = TrimmedPart(lines[i], ATrimStyle);
                    if (kept.size() != lines[i].size())
                        made->Add(from + int(i), kept);
                }
            },
            joined);
        if (work == TLinesWork::Cancelled)
            return;
        // Other lines selected meanwhile, or lines changed, are trimmed here as they now stand.
        int nowFirst = -1;
        int nowLast = -1;
        TransformLineRange(nowFirst, nowLast);
        // The lines may be unchanged and the selection not, so the range is worked out again. If
        // it differs, trimmed stays null and the trim runs directly on the lines.
        if (work == TLinesWork::Done && nowFirst == first && nowLast == last &&
            FSelection->ActiveMode() != Mode::smColumn)
            trimmed = std::move(made);
    }
    {
        BeginUpdate();
        TCleanup update([this] { EndUpdate(); });
        // Trimming takes blanks only: the count of the other characters stays.
        TransformLines(
            [&](TWrenpadLines &ALines, int AFirst, int ALast) {
                // The prepared texts carry line numbers of FLines for this one range. Another
                // store or range is trimmed by ATransform itself, as a column block is.
                if (trimmed && &ALines == FLines && AFirst == first && ALast == last)
                    ALines.ReplaceTexts(*trimmed);
                else
                    ALines.Trim(ATrimStyle, AFirst, ALast);
            },
            FLines->SortOptions(), trimmed ? &joined : nullptr);
    }
    // Called after the inner block has closed, so EndUpdate has run by then.
    DoChange();
    Repaint();
}

// Recorded like every other change, so that older undo steps still find their lines.
void TCustomWrenpad::TrimBeginning()
{
    int count = 0;
    while (count < FLines->Count() && IsBlank(FLines->GetTextLines(count)))
        ++count;
    if (count == 0)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    FUndoList->AddChange(Reason::crCaret, caret, start, end, QString(), FSelection->ActiveMode());
    const Mode mode = FSelection->ActiveMode();
    // The lines to remove are a run of text from one position to another. In column mode the same
    // two ends would mean a rectangle, so the mode is switched for the deletion and put back after
    // it.
    FSelection->SetActiveMode(Mode::smNormal);
    const TWrenpadTextPosition to =
        count < FLines->Count() ? TWrenpadTextPosition{1, count}
                                : TWrenpadTextPosition{FLines->StringLength(count - 1) + 1, count - 1};
    SetTextPositionAndSelection(to, {1, 0}, to);
    SetSelectedText(QString());
    FSelection->SetActiveMode(mode);
    MoveCaretToBeginning();
}

void TCustomWrenpad::TrimEnd()
{
    int last = FLines->Count() - 1;
    while (last >= 0 && IsBlank(FLines->GetTextLines(last)))
        --last;
    // Nothing blank stands at the end. This also covers a text without lines, where last is -1 and
    // Count() - 1 is -1 as well.
    if (last == FLines->Count() - 1)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    FUndoList->AddChange(Reason::crCaret, caret, start, end, QString(), FSelection->ActiveMode());
    const Mode mode = FSelection->ActiveMode();
    FSelection->SetActiveMode(Mode::smNormal);
    const int final = FLines->Count() - 1;
    const TWrenpadTextPosition from =
        last >= 0 ? TWrenpadTextPosition{FLines->StringLength(last) + 1, last} : TWrenpadTextPosition{1, 0};
    const TWrenpadTextPosition to{FLines->StringLength(final) + 1, final};
    SetTextPositionAndSelection(to, from, to);
    SetSelectedText(QString());
    FSelection->SetActiveMode(mode);
    // A caret on a kept line stays there; one on a removed line goes to the end of the text that
    // is left.
    const TWrenpadTextPosition here = caret.Line <= last ? caret : from;
    SetTextPositionAndSelection(here, here, here);
}

// Comments and empty lines

void TCustomWrenpad::DeleteComments()
{
    if (FLines->Count() == 0)
        return;
    QStringList lines;
    bool removed = false;
    for (int line = 0; line < FLines->Count(); ++line) {
        // The range from the lines before has to be set ahead of SetLine. Without it, a line
        // inside a block comment opened further up would be read as ordinary text.
        SetHighlighterRangeForLine(line);
        FHighlighter->SetLine(FLines->GetTextLines(line));
        QString kept;
        // A comment's closing token follows it with the type of the text around the comment.
        bool afterComment = false;
        while (!FHighlighter->EndOfLine()) {
            const bool comment = IsComment(FHighlighter->TokenType());
            if (!comment && !afterComment)
                kept += FHighlighter->TokenView();
            else
                removed = true;
            afterComment = comment;
            FHighlighter->Next();
        }
        // A line that was all comment stays as an empty line, so the number of lines does not
        // change.
        lines << kept;
    }
    const QString text = lines.join(FLines->DefaultLineBreak());
    // Without a dropped token the method ends before an undo block is begun, and the text is not
    // replaced by itself.
    if (!removed)
        return;
    {
        BeginUpdate();
        TCleanup update([this] { EndUpdate(); });
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crCaret, TextPosition(), FPosition.SelectionStart,
                             FPosition.SelectionEnd, QString(), FSelection->ActiveMode());
        const Mode mode = FSelection->ActiveMode();
        FSelection->SetActiveMode(Mode::smNormal);
        const int last = FLines->Count() - 1;
        const TWrenpadTextPosition end{FLines->StringLength(last) + 1, last};
        // The new text holds the whole document, so the whole document is selected, in normal
        // mode, for SetSelectedText to replace.
        SetTextPositionAndSelection(end, {1, 0}, end);
        SetSelectedText(text);
        FSelection->SetActiveMode(mode);
        MoveCaretToBeginning();
    }
    DoChange();
}

// Fills ARuns with the runs AFind finds and returns false just for a cancel; true with no runs
// means that there is nothing to delete. The search goes through WorkOnLinesElsewhere first and is
// repeated here if that could not run or the lines changed. The text must have at least one line,
// which both callers check.
bool TCustomWrenpad::LineRunsToDelete(
    const std::function<std::vector<std::pair<int, int>>(std::span<const QStringView>)> &AFind,
    std::vector<std::pair<int, int>> &ARuns)
{
    const int last = FLines->Count() - 1;
    // Shared with the work and separate from ARuns, so a cancelled search leaves the caller's list
    // as it was.
    auto runs = std::make_shared<std::vector<std::pair<int, int>>>();
    QString joined;
    switch (WorkOnLinesElsewhere(
        0, last, [runs, AFind](const TWrenpadJoinedLines &ALines) { *runs = AFind(ALines.Lines()); },
        joined)) {
    case TLinesWork::Cancelled:
        return false;
    case TLinesWork::Done:
        ARuns = std::move(*runs);
        return true;
    case TLinesWork::Changed:
    case TLinesWork::Here:
        break;
    }
    // Found here, from the lines as they now stand.
    std::vector<QStringView> lines;
    lines.reserve(std::size_t(FLines->Count()));
    for (int i = 0; i < FLines->Count(); ++i)
        lines.push_back(FLines->GetTextLines(i));
    ARuns = AFind(lines);
    return true;
}

void TCustomWrenpad::DeleteEmptyLines()
{
    if (GetReadOnly() || FLines->Count() == 0)
        return;
    std::vector<std::pair<int, int>> runs;
    if (LineRunsToDelete(BlankRuns, runs))
        DeleteLineRunsRecorded(runs);
}

void TCustomWrenpad::DeleteDuplicateLines()
{
    if (GetReadOnly() || FLines->Count() == 0)
        return;
    std::vector<std::pair<int, int>> runs;
    if (LineRunsToDelete(DuplicateRuns, runs))
        DeleteLineRunsRecorded(runs);
}

void TCustomWrenpad::DeleteLineRunsRecorded(const std::vector<std::pair<int, int>> &ARuns)
{
    // ARuns has to be ascending, with a kept line between two runs, as RunsOf makes it. No undo
    // block is begun for an empty list.
    if (ARuns.empty())
        return;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    const TWrenpadTextPosition caret = TextPosition();
    const QString lineBreak = FLines->DefaultLineBreak();
    FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         Mode::smNormal);
    // The runs are recorded from the last to the first; each run's undo item holds the lines as they
    // were. A run's positions do not depend on the runs after it, so every item is recorded first
    // and the runs then leave the store in one pass.
    const int lineCount = FLines->Count();
    for (auto run = ARuns.rbegin(); run != ARuns.rend(); ++run) {
        const int first = run->first;
        const int line = run->first + run->second - 1;
        // Only the last run can reach the end of the text. It has no line after it at which a
        // deletion could end, so its positions are worked out differently.
        const bool atEnd = line == lineCount - 1;
        QString text;
        TWrenpadTextPosition begin{1, first};
        TWrenpadTextPosition end{1, line + 1};
        // Built in a string of its own rather than by growing a copy of the first line.
        text.reserve(8);
        if (!atEnd) {
            // Each line goes with its own break, from character 1 of the first line to character 1
            // of the line after the run. The stored breaks are used, so undo brings back a break
            // that differs from the default.
            for (int i = first; i <= line; ++i) {
                text.append(FLines->GetTextLines(i));
                text.append(FLines->GetLineBreak(i));
            }
        } else if (first > 0) {
            // The run ends the text: it goes with the line break before it.
            begin = {FLines->StringLength(first - 1) + 1, first - 1};
            for (int i = first; i <= line; ++i) {
                text.append(lineBreak);
                text.append(FLines->GetTextLines(i));
            }
            end = {FLines->StringLength(line) + 1, line};
        } else {
            // The run is the whole text. No break stands before or after it, so the lines are
            // joined with breaks between them alone.
            QStringList all;
            for (int i = first; i <= line; ++i)
                all << FLines->GetTextLines(i);
            text = all.join(lineBreak);
            end = {FLines->StringLength(line) + 1, line};
        }
        AddDeleteUndoChange(caret, begin, end, text, Mode::smNormal);
    }
    // Must follow the loop, which reads the texts, breaks and lengths of these lines from the
    // store.
    FLines->DeleteLineRuns(ARuns);
    SetModified(true);
    // The caret stays where it was unless its line went.
    const int lastLine = qMax(0, FLines->Count() - 1);
    if (caret.Line > lastLine) {
        const TWrenpadTextPosition here{FLines->Count() > 0 ? FLines->StringLength(lastLine) + 1 : 1,
                                        lastLine};
        SetTextPositionAndSelection(here, here, here);
    } else {
        SetTextPositionAndSelection(caret, caret, caret);
    }
}

// Block moves

void TCustomWrenpad::MoveSelection(TWrenpadMoveDirection ADirection)
{
    using D = TWrenpadMoveDirection;
    const TWrenpadTextPosition start = SelectionStartPosition();
    const TWrenpadTextPosition end = SelectionEndPosition();
    // The block is a rectangle: these columns on each line from start to end, whatever the
    // selection mode. A selection whose end is not to the right of its start gives no width and is
    // not moved.
    const int width = end.Char - start.Char;
    if (ADirection == D::mdNone || width < 1 || (ADirection == D::mdUp && start.Line == 0) ||
        (ADirection == D::mdLeft && start.Char == 1) || start.Line < 0 || end.Line >= FLines->Count())
        return;
    const bool trim = FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    // The option is off while lines are written, because a moved block can leave padding at the
    // end of a line that belongs to the rectangle. The cleanup turns it back on if it was on.
    FOptions.Exclude(TWrenpadOption::eoTrimTrailingSpaces);
    TCleanup restoreTrim([this, trim] {
        if (trim)
            FOptions.Include(TWrenpadOption::eoTrimTrailingSpaces);
    });
    // The block is copied out before a line changes, since the writes below go over its old place.
    // Lines too short for it are padded, so each piece has exactly width characters.
    QStringList block;
    for (int line = start.Line; line <= end.Line; ++line)
        block << PaddedTo(FLines->GetTextLines(line).mid(start.Char - 1, width), width);
    const int col = start.Char - 1; // 0-based first column of the block
    // Writes AText over the characters from the 0-based AColumn on and does not push the rest of
    // the line aside. A shorter line is filled up first: "xy" at column 4 of "ab" gives "ab", two
    // spaces and "xy".
    auto put = [this](int ALine, int AColumn, const QString &AText) {
        QString text = PaddedTo(FLines->GetTextLines(ALine), AColumn + int(AText.size()));
        text.replace(AColumn, AText.size(), AText);
        FLines->SetStrings(ALine, text);
    };
    // The lines that will change: those of the block, and for a move up or down also the line it
    // moves onto. Left and right stay within the block's own lines.
    int first = start.Line;
    int last = end.Line;
    TWrenpadTextPosition newStart = start;
    TWrenpadTextPosition newEnd = end;
    switch (ADirection) {
    case D::mdUp:
        first = start.Line - 1;
        newStart.Line -= 1;
        newEnd.Line -= 1;
        break;
    case D::mdDown:
        last = end.Line + 1;
        newStart.Line += 1;
        newEnd.Line += 1;
        break;
    case D::mdLeft:
        newStart.Char -= 1;
        newEnd.Char -= 1;
        break;
    // This is the move to the right, as mdNone has already returned.
    default:
        newStart.Char += 1;
        newEnd.Char += 1;
        break;
    }
    const TWrenpadTextPosition caret = TextPosition();
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock(6);
    TCleanup close([this] { FUndoList->EndBlock(); });
    FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    // Moving down from the last line makes last equal to Count(), and that line has no old text to
    // record. The old range is therefore cut to the existing lines, while the lambda returns last
    // itself, which exists once the line is added.
    ChangeLinesRecorded(first, qMin(last, FLines->Count() - 1), [&] {
        // A block moved down from the last line takes a new line below it.
        if (last >= FLines->Count())
            FLines->Add(QString());
        const QString spaces(width, u' ');
        switch (ADirection) {
        case D::mdUp:
            for (int i = 0; i < block.size(); ++i)
                put(first + i, col, block[i]);
            put(end.Line, col, spaces);
            break;
        // The line the block leaves is blanked first; the pieces then go to the lines from the
        // next one on, so they do not touch it.
        case D::mdDown:
            put(start.Line, col, spaces);
            for (int i = 0; i < block.size(); ++i)
                put(start.Line + 1 + i, col, block[i]);
            break;
        // The piece and a space after it are width + 1 characters: they cover the column on the
        // left and blank the one left free on the right. "xabc" with the block "abc" becomes "abc"
        // and a space. The move to the right mirrors this.
        case D::mdLeft:
            for (int i = 0; i < block.size(); ++i)
                put(start.Line + i, col - 1, block[i] + u' ');
            break;
        default:
            for (int i = 0; i < block.size(); ++i)
                put(start.Line + i, col, u' ' + block[i]);
            break;
        }
        return last;
    });
    // A caret at the end of the selection stays at the end; one anywhere else goes to the start.
    SetTextPositionAndSelection(caret == end ? newEnd : newStart, newStart, newEnd);
    SetModified(true);
}

// Caret jumps and lines

void TCustomWrenpad::MoveCaretToEnd()
{
    const int last = qMax(0, FLines->Count() - 1);
    const TWrenpadTextPosition end{FLines->Count() > 0 ? FLines->StringLength(last) + 1 : 1, last};
    SetTextPositionAndSelection(end, end, end);
}

void TCustomWrenpad::InsertLine(int ALineNumber, const QString &AValue)
{
    {
        BeginUpdate();
        TCleanup update([this] { EndUpdate(); });
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        // ALineNumber counts from 1. Count() + 1 puts the line after the last one; numbers outside
        // that range go to the nearest end.
        const int number = qBound(1, ALineNumber, FLines->Count() + 1);
        const TWrenpadTextPosition caret = TextPosition();
        FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd,
                             QString(), Mode::smNormal);
        const int line = number - 1;
        FLines->Insert(line, AValue);
        // The inserted text is the line with the break after it, up to character 1 of the next
        // line.
        TWrenpadTextPosition begin{1, line};
        TWrenpadTextPosition end{1, line + 1};
        if (line == FLines->Count() - 1) {
            begin = line > 0 ? TWrenpadTextPosition{FLines->StringLength(line - 1) + 1, line - 1}
                             : TWrenpadTextPosition{1, line};
            end = {int(AValue.size()) + 1, line};
        }
        AddInsertUndoChange(caret, begin, end, QString(), Mode::smNormal);
        IncCharacterCount(AValue);
        SetModified(true);
    }
    RescanHighlighterRanges();
}

void TCustomWrenpad::ReplaceLine(int ALineNumber, const QString &AValue, TWrenpadStringFlags AFlags)
{
    const int line = ALineNumber - 1;
    if (line < 0 || line >= FLines->Count())
        return;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    const bool empty = AFlags.Contains(TWrenpadStringFlag::sfEmptyLine);
    const bool wasEmpty = FLines->GetFlags(line).Contains(TWrenpadStringFlag::sfEmptyLine);
    // A filler line is no text: a real line that becomes one is undone as a deleted line, a filler
    // that becomes real as an inserted one. With no real line after it, the line's text goes with
    // the line break before it.
    bool last = true;
    for (int i = line + 1; i < FLines->Count() && last; ++i)
        last = FLines->GetFlags(i).Contains(TWrenpadStringFlag::sfEmptyLine);
    last = last && line > 0;
    const TWrenpadTextPosition endOfPrevious{line > 0 ? FLines->StringLength(line - 1) + 1 : 1,
                                             qMax(0, line - 1)};
    const TWrenpadSelectionMode mode = FSelection->ActiveMode();
    // The undo item is added before SetStrings, while the old text can still be read. A filler
    // replaced by a filler adds none, because no text changes.
    if (empty && !wasEmpty) {
        const QString old = FLines->GetTextLines(line);
        // Both ends of the new range are the same position, as nothing takes the place of the
        // text. The old text is kept with the break on the side where it is removed.
        if (last)
            AddPasteUndoChange({1, line}, endOfPrevious, endOfPrevious, FLines->DefaultLineBreak() + old,
                               mode);
        else
            AddPasteUndoChange({1, line}, {1, line}, {1, line}, old + FLines->DefaultLineBreak(), mode);
    } else if (!empty && wasEmpty) {
        // The reverse case: the old text is empty, and the range covers the new text with the
        // break before or after it.
        if (last)
            AddPasteUndoChange({1, line}, endOfPrevious, {int(AValue.size()) + 1, line}, QString(), mode);
        else
            AddPasteUndoChange({1, line}, {1, line}, {1, line + 1}, QString(), mode);
    } else if (!empty) {
        // A real line replaced by a real line: its break stays, so the range ends behind the new
        // text on the same line.
        AddPasteUndoChange({1, line}, {1, line}, {int(AValue.size()) + 1, line}, FLines->GetTextLines(line),
                           mode);
    }
    FLines->SetStrings(line, AValue);
    if (empty)
        FLines->IncludeFlag(line, TWrenpadStringFlag::sfEmptyLine);
    else
        FLines->ExcludeFlag(line, TWrenpadStringFlag::sfEmptyLine);
    SetModified(true);
}

void TCustomWrenpad::SelectAll()
{
    const int last = qMax(0, FLines->Count() - 1);
    int length = FLines->Count() > 0 ? FLines->StringLength(last) : 0;
    // In a column selection the end column sets the width for every row, so the longest line
    // decides. Lengths 3, 9 and 2 give character 10 on the last line, where the length of that
    // line alone would cut the second one.
    if (FSelection->ActiveMode() == Mode::smColumn)
        for (int line = 0; line < FLines->Count(); ++line)
            length = qMax(length, FLines->StringLength(line));
    FreeMultiCarets();
    const TWrenpadTextPosition end{length + 1, last};
    SetTextPositionAndSelection(end, {1, 0}, end);
    Repaint();
}

void TCustomWrenpad::GoToLine(int ALine)
{
    const int line = qBound(0, ALine - 1, qMax(0, FLines->Count() - 1));
    const TWrenpadTextPosition position{1, line};
    SetTextPositionAndSelection(position, position, position);
    Repaint();
}

void TCustomWrenpad::GoToOriginalLineAndSetPosition(int ALine, int AChar, const QString &AText,
                                                    TWrenpadResultPosition AResultPosition)
{
    // The load-time numbers ascend in line order; lines added since carry none (-1) and are passed.
    const auto find = [this, ALine]() -> int {
        const auto items = std::as_const(*FLines).Items();
        int low = 0;
        int high = int(items.size()) - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            // A line without a number cannot be compared, so the search steps forward to the next
            // one that has a number. With numbers 5, -1, -1, 9 and ALine 9, middle is 1 and at
            // moves on to 3, where it is found.
            int at = middle;
            while (at <= high && items[std::size_t(at)].OriginalLineNumber < 0)
                ++at;
            if (at > high) {
                // No line from middle to high carries a number, so the search goes on below
                // middle.
                high = middle - 1;
                continue;
            }
            const int number = items[std::size_t(at)].OriginalLineNumber;
            if (number == ALine)
                return at;
            // The lines from middle up to at have no numbers, so the lower part may end before
            // middle and the upper part start after at. The range shrinks on each pass, and the
            // loop ends.
            if (number < ALine)
                low = at + 1;
            else
                high = middle - 1;
        }
        return -1;
    };
    int line = find();
    if (line < 0)
        return;
    // If the line no longer reads as AText, case aside, the file is loaded again and the line
    // looked up anew. This is not done with unsaved changes, which the load would replace, nor
    // without a file name.
    if (!AText.isEmpty() && !Modified() &&
        FLines->GetTextLines(line).compare(AText, Qt::CaseInsensitive) != 0 && !FFile.FullName.isEmpty()) {
        LoadFromFile(FFile.FullName);
        // The load sets the lines anew, so the index found before may belong to another line or to
        // none.
        line = find();
        if (line < 0)
            return;
    }
    GoToLineAndSetPosition(line, AChar, AResultPosition);
}
