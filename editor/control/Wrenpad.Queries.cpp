// The highlighter states stored per line and how they are brought up to date, and the tests of what
// stands at the caret (a fold keyword, a comment delimiter) that decide fold rescans and the fold
// range highlighted at the caret.

#include "editor/control/Wrenpad.h"

#include <algorithm>
#include <cmath>

// Highlighter range rescan

namespace {

// True when no range of the rule tree below ARange can still be open at the end of a line: each one
// either closes at the end of a line (or at a term, which the end of a line is), or is read whole as a
// run of allowed characters and never becomes the current range. Every line then ends in the main
// rules, whatever it holds, and a scan need not tokenize it to know that.
bool RangesCloseAtEveryLineEnd(const TWrenpadRange &ARange)
{
    for (int i = 0; i < ARange.RangeCount(); ++i) {
        const TWrenpadRange &range = *ARange.GetRange(i);
        if (range.AllowedCharacters().any())
            continue;
        if (!range.CloseOnEndOfLine() && !range.CloseOnTerm())
            return false;
        if (!RangesCloseAtEveryLineEnd(range))
            return false;
    }
    return true;
}

// After this many lines tokenized in one scan, a scan asks whether the definition lets it skip the rest.
constexpr int TokenizedLinesBeforeAsking = 64;

} // namespace

int TCustomWrenpad::RescanHighlighterRangesFrom(int ALine, int ALast)
{
    FRangeRescanCancelled = false;
    const int count = FLines->Count();
    if (ALine > count)
        return ALine;
    if (ALine <= 0)
        FHighlighter->ResetRange();
    else
        FHighlighter->SetRange(FLines->GetRanges(ALine - 1));
    int step = 0;
    int increment = 0;
    const bool progress = FLines->ShowProgress() && count > 0;
    if (progress) {
        FLines->SetProgressPosition(0);
        FLines->SetProgressType(TWrenpadProgressType::ptProcessing);
        step = std::max(1, count / 100);
        increment = std::max(1, int(std::lround(100.0 / count)));
    }
    if (count == 0)
        return ALine - 1;
    int sinceReport = 0;
    // Once the lines of the control's own definition are known to end in its main rules and the last
    // one tokenized did, the rest start and end there too. (A definition that prepares itself before
    // each line may change its rules, and a tokenizer handed in has rules of its own: their lines are
    // always tokenized.)
    TWrenpadHighlighter *const own =
        FHighlighter == FOwnHighlighter.get() && FOwnHighlighter->Definition().Loaded()
            ? &FOwnHighlighter->Definition()
            : nullptr;
    TWrenpadRange *const main = own ? own->MainRules() : nullptr;
    // Progress after every step lines; true when the user cancelled.
    auto cancelled = [&] {
        if (!progress || ++sinceReport < step)
            return false;
        sinceReport = 0;
        // A percentage: short texts add more than one per step and stop at 100.
        FLines->SetProgressPosition(std::uint8_t(std::min(100, int(FLines->ProgressPosition()) + increment)));
        bool cancel = false;
        if (OnLoadingProgress)
            OnLoadingProgress(this, cancel);
        else
            Repaint();
        if (cancel)
            FRangeRescanCancelled = true;
        return cancel;
    };
    bool mainAtEveryLineEnd = false;
    int tokenized = 0;
    TWrenpadRange *range = nullptr;
    int line = std::max(ALine, 0);
    for (; line < count; ++line) {
        if (line > ALast)
            return ALast;
        if (main && tokenized == TokenizedLinesBeforeAsking && range == main &&
            !own->Options().Contains(TWrenpadHighlighterOption::hoExecuteBeforePrepare)) {
            mainAtEveryLineEnd = RangesCloseAtEveryLineEnd(*main);
            if (mainAtEveryLineEnd)
                break;
        }
        FHighlighter->SetLine(FLines->GetTextLines(line));
        FHighlighter->NextToEndOfLine();
        range = FHighlighter->Range();
        ++tokenized;
        // The lines below start from the state this one ends in: unchanged, they are done.
        if (FLines->GetRanges(line) == range)
            return line;
        FLines->SetRanges(line, range);
        if (cancelled())
            return line + 1;
    }
    if (mainAtEveryLineEnd) {
        const auto items = FLines->Items();
        for (; line < count; ++line) {
            if (line > ALast)
                return ALast;
            TWrenpadStringRecord &record = items[std::size_t(line)];
            if (record.Range == main)
                return line;
            record.Range = main;
            if (cancelled())
                return line + 1;
        }
    }
    return count - 1;
}

void TCustomWrenpad::RescanHighlighterRanges()
{
    if (FSimpleMode)
        return;
    const int count = FLines->Count();
    if (count > ForegroundScanLines && !FLines->ShowProgress()) {
        // A long text is scanned as after a change of all its lines: the first lines now, the rest
        // from the event loop. The states stored before go first, so that no run stops at one of
        // them (it may point into a rule tree that a definition load freed).
        for (TWrenpadStringRecord &record : FLines->Items())
            record.Range = nullptr;
        FRangesPending.Clear();
        FRangesPending.Add(0, count - 1);
        if (WordWrapActive())
            FLineNumbers.ResetCache = true;
        ScheduleHighlighterRanges();
        return;
    }
    int line = 0;
    bool cancelled = false;
    while (line < count) {
        line = RescanHighlighterRangesFrom(line);
        if (FRangeRescanCancelled) {
            cancelled = true;
            break;
        }
        ++line;
    }
    FRangesPending.Clear();
    if (cancelled && line < count) {
        // The lines not reached may still point into a rule tree that a definition load freed: they
        // start from the main rules and are tokenized again with the next rescan of changed lines.
        FHighlighter->ResetRange();
        TWrenpadRange *main = FHighlighter->Range();
        for (int i = line; i < count; ++i)
            FLines->SetRanges(i, main);
        FRangesPending.Add(line, count - 1);
    }
    // Wrapped rows are measured with the ranges their lines start in.
    if (WordWrapActive())
        FLineNumbers.ResetCache = true;
}

// Caret tests

namespace {

bool FoldPrefixAt(const QString &AText, int APosition, const QString &AToken)
{
    if (AToken.isEmpty() || APosition < 0 || APosition + AToken.size() > AText.size())
        return false;
    for (qsizetype i = 0; i < AToken.size(); ++i)
        if (CodeFoldingFoldCase(AText[APosition + i].unicode()) != AToken[i].unicode())
            return false;
    return true;
}

bool DigitOrCapital(const QString &AText, int AIndex)
{
    if (AIndex < 0 || AIndex >= AText.size())
        return false;
    const char16_t c = AText[AIndex].unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

} // namespace

bool TCustomWrenpad::IsKeywordAtCaretPosition(bool *AOpenKeyword)
{
    if (AOpenKeyword)
        *AOpenKeyword = false;
    if (FSimpleMode || !FCodeFolding->Visible() || FCodeFolding->TextFolding().Active() ||
        FHighlighter != FOwnHighlighter.get())
        return false;
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    const TWrenpadCodeFoldingRegions &regions = definition.CodeFoldingRegions();
    if (regions.empty() || !definition.Loaded())
        return false;
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return false;
    const QString &text = FLines->GetTextLines(caret.Line);
    if (text.trimmed().isEmpty())
        return false;
    int position = std::clamp(caret.Char - 2, 0, int(text.size()) - 1);
    if (definition.FoldTags()) {
        while (position > 0 && text[position] != u'<' && text[position] != u'>')
            --position;
    } else if (!IsWordBreakChar(text[position])) {
        while (position > 0 && !IsWordBreakChar(text[position - 1]))
            --position;
    }
    for (const auto &region : regions) {
        if (!region)
            continue;
        for (int i = 0; i < region->Count(); ++i) {
            const TWrenpadCodeFoldingRegionItem &item = region->Items(i);
            const int at = item.BeginWithBreakChar && position > 0 ? position - 1 : position;
            const bool open = FoldPrefixAt(text, at, item.OpenToken) ||
                              (!item.OpenTokenCanBeFollowedBy.isEmpty() &&
                               FoldPrefixAt(text, at, item.OpenTokenCanBeFollowedBy));
            if (open || FoldPrefixAt(text, at, item.CloseToken)) {
                if (AOpenKeyword)
                    *AOpenKeyword = open;
                return true;
            }
        }
    }
    return false;
}

bool TCustomWrenpad::IsKeywordAtCaretPositionOrAfter(const TWrenpadTextPosition &ATextPosition)
{
    if (FSimpleMode || !FCodeFolding->Visible() || FCodeFolding->TextFolding().Active() ||
        FHighlighter != FOwnHighlighter.get())
        return false;
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    const TWrenpadCodeFoldingRegions &regions = definition.CodeFoldingRegions();
    if (regions.empty() || ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return false;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int length = int(text.size());
    if (text.trimmed().isEmpty())
        return false;
    int start = std::max(ATextPosition.Char - 2, 0);
    if (start >= length || !definition.Loaded())
        return false;
    if (!IsWordBreakChar(text[start]))
        while (start > 0 && !IsWordBreakChar(text[start - 1]))
            --start;
    // A token counts where it does not run on into capitals or digits of the line itself.
    const auto standsAlone = [&text](int AAt, const QString &AToken) {
        return FoldPrefixAt(text, AAt, AToken) && !DigitOrCapital(text, AAt - 1) &&
               !DigitOrCapital(text, AAt + int(AToken.size()));
    };
    for (const auto &region : regions) {
        if (!region)
            continue;
        for (int i = 0; i < region->Count(); ++i) {
            const TWrenpadCodeFoldingRegionItem &item = region->Items(i);
            int p = item.BeginWithBreakChar && start > 0 ? start - 1 : start;
            while (p < length) {
                while (p < length && text[p].unicode() <= 32)
                    ++p;
                if (p >= length)
                    break;
                if (standsAlone(p, item.OpenToken) || standsAlone(p, item.CloseToken))
                    return true;
                while (p < length && DigitOrCapital(text, p))
                    ++p;
                ++p;
            }
        }
    }
    return false;
}

bool TCustomWrenpad::IsCommentAtCaretPosition()
{
    if (FSimpleMode || !FCodeFolding->Visible() || FCodeFolding->TextFolding().Active() ||
        FHighlighter != FOwnHighlighter.get())
        return false;
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    const TWrenpadHighlighterComments &comments = definition.Comments();
    if ((!comments.BlockCommentsFound() && !comments.LineCommentsFound()) || !definition.Loaded())
        return false;
    const TWrenpadTextPosition caret = TextPosition();
    const QString text = GetCommentAtTextPosition({caret.Char - 1, caret.Line});
    if (text.isEmpty())
        return false;
    for (const QString &token : comments.BlockComments())
        if (!token.isEmpty() && text.startsWith(token))
            return true;
    for (const QString &token : comments.LineComments())
        if (!token.isEmpty() && text.startsWith(token))
            return true;
    return false;
}

// Small queries and handlers

bool TCustomWrenpad::IsMultiEditCaretFound(int ALine)
{
    if (!FCaret->MultiEdit().Options().Contains(TWrenpadCaretMultiEditOption::meoShowActiveLine))
        return false;
    return std::any_of(
        FMultiEdit.Carets.begin(), FMultiEdit.Carets.end(),
        [ALine](const TWrenpadMultiCaretRecord &ACaret) { return ACaret.ViewPosition.Row == ALine; });
}

bool TCustomWrenpad::GetBookmark(int AIndex, TWrenpadTextPosition &ATextPosition)
{
    for (int i = 0; i < FBookmarkList->Count(); ++i) {
        const TWrenpadMark *mark = FBookmarkList->Items(i);
        if (mark && mark->Index() == AIndex) {
            ATextPosition = {mark->Char(), mark->Line()};
            return true;
        }
    }
    return false;
}

void TCustomWrenpad::UpdateGestures()
{
    const TScrollStyle bars = FScroll->Bars();
    if (bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth)
        grabGesture(Qt::PanGesture);
    else
        ungrabGesture(Qt::PanGesture);
}
