// Search-all over the whole text, stepping through the hits, replacing them and the word search of
// sync edit.

#include "editor/control/Wrenpad.h"

#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"
#include "platform/RegEx.h"

#include <QApplication>
#include <QLocale>

#include <algorithm>

namespace K = TKeyCommands;

namespace {

// Two words with a few others between them, in either order.
QString NearExpression(const QString &A, const QString &B, int AMin, int AMax)
{
    // With the words foo and bar, a minimum of 0 and a maximum of 2, this finds "foo a b bar" and
    // "bar foo", but not the two with three words between them. The words go in unescaped and are
    // read as parts of the expression. One arg call places all four values in a single pass, so a
    // word containing "%2" is not filled in again.
    return QStringLiteral("\\b(?:%1(?:\\W+\\w+){%2,%3}?\\W+%4|%4(?:\\W+\\w+){%2,%3}?\\W+%1)\\b")
        .arg(A, QString::number(AMin), QString::number(AMax), B);
}

TRegExOptions ReplaceRegExOptions(TWrenpadReplaceOptions AOptions)
{
    // Anchors match at each line's start and end, and empty matches are refused, so an expression
    // like x* does not insert text between characters.
    TRegExOptions options{TRegExOption::roMultiLine, TRegExOption::roNotEmpty};
    if (!AOptions.Contains(TWrenpadReplaceOption::roCaseSensitive))
        options.Include(TRegExOption::roIgnoreCase);
    return options;
}

// The escapes of the extended engine; a doubled backslash keeps an escape as written.
QString ExpandExtendedEscapes(QString AText)
{
    static const struct
    {
        const char16_t *Escape;
        QChar Character;
    } Escapes[] = {{u"\\r", u'\r'}, {u"\\n", u'\n'}, {u"\\t", u'\t'}, {u"\\0", QChar(0)}};
    for (const auto &escape : Escapes) {
        const QString written = QString::fromUtf16(escape.Escape);
        // Two passes per escape. A backslash and n become a line feed. With the backslash doubled,
        // the first pass leaves a backslash before a line feed, and the second turns that pair
        // back into a backslash and n, so one backslash is gone and the escape stays as text.
        AText.replace(written, QString(escape.Character));
        AText.replace(QString(u'\\') + escape.Character, written);
    }
    return AText;
}

} // namespace

// Search-all

bool TCustomWrenpad::IsTextPositionInSearchBlock(const TWrenpadTextPosition &APosition)
{
    const TWrenpadTextPosition start = FSearch->InSelection().SelectionStartPosition();
    const TWrenpadTextPosition end = FSearch->InSelection().SelectionEndPosition();
    // The end is exclusive: in a block from column 3 to column 8 of one line, column 7 is inside
    // and column 8 is not.
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal)
        return start <= APosition && APosition < end;
    // In the other selection modes the block is a rectangle: the end line belongs to it, the end
    // column does not, and the columns are tested on whichever line the position is.
    return APosition.Line >= start.Line && APosition.Line <= end.Line && APosition.Char >= start.Char &&
           APosition.Char < end.Char;
}

// A text given here comes from a replacement, and the options are then read from FReplace; without
// one the search's own text and options are used. True means that the hits are up to date, not
// that there are some; false leaves the list empty and no longer following edits.
bool TCustomWrenpad::SearchAll(const QString &ASearchText)
{
    if (!FSearch->Enabled()) {
        StopSearchFollow();
        FSearch->ClearItems();
        return false;
    }
    const bool replace = !ASearchText.isEmpty();
    QString text = replace ? ASearchText : FSearch->SearchText();
    if (text.isEmpty()) {
        StopSearchFollow();
        FSearch->ClearItems();
        return false;
    }
    const TWrenpadSearchNearOperator &nearOperator = FSearch->NearOperator();
    if (nearOperator.Enabled()) {
        // The upper-case copy only serves to spot the operator in any case; the words themselves
        // are split from the text as typed.
        const QString upper = QLocale().toUpper(text);
        QStringList parts;
        if (upper.contains(QLatin1String(" NEAR ")) || upper.contains(QLatin1String(" NEAR:")))
            parts = text.split(u' ', Qt::SkipEmptyParts);
        // Exactly three parts make a near search: "foo NEAR:3 bar" gives foo, bar and a maximum of
        // 3. With "NEAR:x" the number does not parse and the configured maximum stays. Longer
        // phrases are searched as ordinary text.
        if (parts.size() == 3) {
            int max = nearOperator.MaxDistance();
            const qsizetype colon = parts[1].indexOf(u':');
            if (colon >= 0) {
                bool ok = false;
                const int value = parts[1].mid(colon + 1).toInt(&ok);
                if (ok)
                    max = value;
            }
            text = NearExpression(parts[0], parts[2], nearOperator.MinDistance(), max);
            CreateSearchEngine(TWrenpadSearchEngine::seRegularExpression);
        } else {
            // An earlier near search asked for a regular-expression engine, so an ordinary text
            // has to ask for the configured one again.
            CreateSearchEngine(FSearch->Engine());
        }
    }
    if (!FSearchEngine) {
        StopSearchFollow();
        FSearch->ClearItems();
        return false;
    }
    TWrenpadSearchAllRequest request;
    request.Lines = FLines;
    request.Engine = FSearchEngine.get();
    request.Pattern = text;
    if (replace) {
        request.CaseSensitive = FReplace->Options().Contains(TWrenpadReplaceOption::roCaseSensitive);
        request.WholeWordsOnly = FReplace->Options().Contains(TWrenpadReplaceOption::roWholeWordsOnly);
    } else {
        request.CaseSensitive = FSearch->Options().Contains(TWrenpadSearchOption::soCaseSensitive);
        request.WholeWordsOnly = FSearch->Options().Contains(TWrenpadSearchOption::soWholeWordsOnly);
        // Only the user's own search collapses the selection. ReplaceText still needs it after its
        // search, to start from the beginning of the selection.
        FPosition.SelectionStart = FPosition.SelectionEnd;
    }
    // After an edit only the changed lines are searched, where the hits allow it.
    if (SearchChangedLines(request))
        return true;
    FSearch->ClearItems();
    // The block and the comment filter are applied here, where the whole hit is known.
    FSearchAll->SearchAll(request, FSearch->Items());
    FilterSearchItems();
    // Comes last, as it judges the engine's status after the search and notes the change count the
    // hits belong to.
    StartSearchFollow(request);
    return true;
}

// Hits that follow the edits

void TCustomWrenpad::StartSearchFollow(const TWrenpadSearchAllRequest &ARequest)
{
    // Ends the former following first, so that the early return below leaves none active.
    StopSearchFollow();
    // Only the plain search-all over the whole text, with nothing dropped afterwards: the search
    // block and the comments depend on more than a hit's own line, and another search-all may find
    // its hits otherwise. A search that stopped on an error found only some of its hits.
    if (SearchItemsFiltered() || !dynamic_cast<TWrenpadEngineSearchAll *>(FSearchAll.get()) ||
        !ARequest.Engine->Status().isEmpty() || !ARequest.Engine->MatchesStayInLines())
        return;
    TWrenpadSearchFollow &follow = FSearchFollow;
    follow.Active = true;
    follow.Lines = FLines;
    // The counter of the text at the moment the hits are right; later comparisons with it show
    // whether a change was missed.
    follow.Changes = FLines->Changes();
    follow.Engine = ARequest.Engine;
    // Kept beside the pointer, since a new engine of another kind could come to lie at the old
    // one's address.
    follow.Kind = ARequest.Engine->Engine();
    follow.Pattern = ARequest.Pattern;
    follow.CaseSensitive = ARequest.CaseSensitive;
    follow.WholeWordsOnly = ARequest.WholeWordsOnly;
    follow.Pending.Clear();
    FSearch->FollowText();
}

void TCustomWrenpad::StopSearchFollow()
{
    // The remaining fields keep their old values; the functions that use them test Active first.
    FSearchFollow.Active = false;
    FSearchFollow.Engine = nullptr;
    FSearchFollow.Pending.Clear();
}

bool TCustomWrenpad::SearchFollowsChange()
{
    TWrenpadSearchFollow &follow = FSearchFollow;
    if (!follow.Active)
        return false;
    // Each notification comes with one change; more mean one went by unreported (a sort, a load).
    if (follow.Lines != FLines || FLines->Changes() != follow.Changes + 1 || !FSearch->FollowingText()) {
        StopSearchFollow();
        return false;
    }
    follow.Changes = FLines->Changes();
    return true;
}

// Brings the hits up to date by searching only the lines noted as changed. False means that this
// cannot be done for the request, and SearchAll then searches everything.
bool TCustomWrenpad::SearchChangedLines(const TWrenpadSearchAllRequest &ARequest)
{
    TWrenpadSearchFollow &follow = FSearchFollow;
    // The hits can be patched only if they came from the very same request and no change has gone
    // unreported. Here the counters must be equal, since SearchFollowsChange has already moved its
    // own along with each edit.
    if (!follow.Active || follow.Lines != FLines || FLines->Changes() != follow.Changes ||
        !FSearch->FollowingText() || follow.Engine != ARequest.Engine ||
        follow.Kind != ARequest.Engine->Engine() || follow.Pattern != ARequest.Pattern ||
        follow.CaseSensitive != ARequest.CaseSensitive || follow.WholeWordsOnly != ARequest.WholeWordsOnly ||
        SearchItemsFiltered() || !dynamic_cast<TWrenpadEngineSearchAll *>(FSearchAll.get()))
        return false;
    TWrenpadSearchBase &engine = *ARequest.Engine;
    // As the whole search sets them; the same values leave the engine's prepared pattern alone.
    engine.SetPattern(ARequest.Pattern);
    if (engine.CaseSensitive() != ARequest.CaseSensitive)
        engine.SetCaseSensitive(ARequest.CaseSensitive);
    engine.SetWholeWordsOnly(ARequest.WholeWordsOnly);
    // Nothing has changed since the last search, so the hits in the list are the answer as they
    // stand.
    if (follow.Pending.Empty())
        return true;
    if (!engine.MatchesStayInLines())
        return false;
    std::vector<TWrenpadLineMatch> matches;
    std::vector<TWrenpadSearchItem> hits;
    // Take hands over the ranges, so a failure halfway leaves some lines patched and the rest
    // forgotten. That does no harm, as the caller answers false by clearing the list and searching
    // the whole text.
    for (const auto &[first, last] : follow.Pending.Take()) {
        matches.clear();
        if (!engine.SearchLineRange(*FLines, first, last, matches))
            return false;
        hits.clear();
        hits.reserve(matches.size());
        for (const TWrenpadLineMatch &match : matches)
            hits.push_back({{match.Char, match.Line}, {match.Char + match.Length, match.Line}});
        // Called with an empty list too, so that the former hits of lines that no longer match go
        // away.
        FSearch->ReplaceLineHits(first, last, hits);
    }
    // The engine's own offsets belong to the text of its last whole search.
    engine.Clear();
    return true;
}

// Tells whether hits are dropped after a search. The comment option counts only with a loaded
// highlighter outside simple mode, since otherwise there are no tokens to judge by.
// StartSearchFollow and SearchChangedLines refuse to follow edits while this holds.
bool TCustomWrenpad::SearchItemsFiltered() const
{
    return FSearch->InSelection().Active() ||
           (FSearch->Options().Contains(TWrenpadSearchOption::soIgnoreComments) && FHighlighter->Loaded() &&
            !FSimpleMode);
}

void TCustomWrenpad::FilterSearchItems()
{
    std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    if (items.empty() || !SearchItemsFiltered())
        return;
    const bool inSelection = FSearch->InSelection().Active();
    const bool ignoreComments = FSearch->Options().Contains(TWrenpadSearchOption::soIgnoreComments) &&
                                FHighlighter->Loaded() && !FSimpleMode;
    const TWrenpadTextPosition blockStart = FSearch->InSelection().SelectionStartPosition();
    const TWrenpadTextPosition blockEnd = FSearch->InSelection().SelectionEndPosition();
    const bool column = FSelection->ActiveMode() != TWrenpadSelectionMode::smNormal;
    // The end is exclusive: a hit that ends where the block ends lies inside it.
    auto endInBlock = [&](const TWrenpadTextPosition &AEnd) {
        if (!column)
            return blockStart < AEnd && AEnd <= blockEnd;
        return AEnd.Line >= blockStart.Line && AEnd.Line <= blockEnd.Line && AEnd.Char > blockStart.Char &&
               AEnd.Char <= blockEnd.Char;
    };
    // CommentSpansOfLine starts from the range stored for the line before, so changed lines have
    // to be rescanned before the first hit is judged.
    if (ignoreComments)
        RescanPendingHighlighterRanges();
    // The spans of the last line asked for are kept, so several hits in a row on one line scan it
    // once; -1 matches no line and forces the first scan. The lambda below takes them by
    // reference, so they survive any copying of it by std::remove_if.
    int commentLine = -1;
    std::vector<std::pair<int, int>> comments;
    auto kept = std::remove_if(items.begin(), items.end(), [&](const TWrenpadSearchItem &AItem) {
        const TWrenpadTextPosition &begin = AItem.BeginTextPosition;
        const TWrenpadTextPosition &end = AItem.EndTextPosition;
        if (inSelection) {
            if (begin.Line < blockStart.Line || begin.Line > blockEnd.Line)
                return true;
            const bool between = end.Line > blockStart.Line && end.Line < blockEnd.Line;
            if (!between && !(IsTextPositionInSearchBlock(begin) && endInBlock(end)))
                return true;
        }
        if (ignoreComments) {
            if (begin.Line != commentLine) {
                commentLine = begin.Line;
                comments = CommentSpansOfLine(begin.Line);
            }
            // A hit is judged by its first character alone, so one that begins in code and runs
            // into a comment stays. Columns count from one and spans from zero: column 5 is index
            // 4, which a span from 4 to 9 drops.
            const int index = begin.Char - 1;
            for (const auto &[from, to] : comments)
                if (index >= from && index < to)
                    return true;
        }
        return false;
    });
    items.erase(kept, items.end());
}

// Returns half-open spans, counted from zero, in the order they stand in the line; a line outside
// the text has none. It moves the shared highlighter to this line, so it must not be called in the
// middle of another walk over tokens.
std::vector<std::pair<int, int>> TCustomWrenpad::CommentSpansOfLine(int ALine)
{
    // A run of block-comment tokens is one region, a line comment runs to the line end; the line's
    // tokens start from the range the line before ended in.
    std::vector<std::pair<int, int>> spans;
    if (ALine < 0 || ALine >= FLines->Count())
        return spans;
    // The range has to be in place before SetLine, or a line inside a block comment begun further
    // up would be read as code.
    SetHighlighterRangeForLine(ALine);
    const QString &line = FLines->GetTextLines(ALine);
    FHighlighter->SetLine(line);
    // Where the current run of block-comment tokens began, or -1 outside one. Tokens at 4 and 7
    // followed by code at 9 give the single span from 4 to 9.
    int open = -1;
    while (!FHighlighter->EndOfLine()) {
        // Comments are ranges: the key lists' word types need not be looked up.
        const TWrenpadRangeType type = FHighlighter->RangeTokenType();
        const int position = FHighlighter->TokenPosition();
        if (type == TWrenpadRangeType::ttLineComment) {
            // A block comment directly before the line comment is closed here, since the return
            // below skips the closing after the loop.
            if (open >= 0)
                spans.emplace_back(open, position);
            // One past the text's length, so that a hit on the line's end also counts as
            // commented: ten characters give an end of 11, which takes in index 10.
            spans.emplace_back(position, int(line.size()) + 1);
            return spans;
        }
        if (type == TWrenpadRangeType::ttBlockComment) {
            if (open < 0)
                open = position;
        } else if (open >= 0) {
            spans.emplace_back(open, position);
            open = -1;
        }
        FHighlighter->Next();
    }
    // The block comment goes on into the next line, so its span takes the rest of this one.
    if (open >= 0)
        spans.emplace_back(open, int(line.size()) + 1);
    return spans;
}

QString TCustomWrenpad::SearchStatus() const
{
    return FSearchEngine ? FSearchEngine->Status() : QString();
}

// Stepping through the hits

bool TCustomWrenpad::FindNext(bool AHandleNotFound)
{
    const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    const int index = FSearch->GetNextSearchItemIndex(TextPosition());
    // Also set when nothing is found, so the index of an earlier hit does not linger.
    FSearch->ItemIndex = index;
    if (index >= 0) {
        // A copy, because moving the caret and repainting run other code, and a reference would
        // not outlive a refilled list.
        const TWrenpadSearchItem item = items[std::size_t(index)];
        // The caret goes to the hit's end, so that the next call looks beyond it. The selection is
        // set afterwards and thus replaces whatever the move left.
        GoToLineAndSetPosition(item.EndTextPosition.Line, item.EndTextPosition.Char,
                               FSearch->ResultPosition());
        FPosition.SelectionStart = item.BeginTextPosition;
        FPosition.SelectionEnd = item.EndTextPosition;
        Repaint();
        return true;
    }
    if (!AHandleNotFound || FSearch->SearchText().isEmpty())
        return false;
    const TWrenpadSearchOptions options = FSearch->Options();
    const bool wrap = options.Contains(TWrenpadSearchOption::soWrapAround);
    // No beep when the search is about to wrap. An assigned MessageBeep handler takes the place of
    // the application's own beep.
    if (options.Contains(TWrenpadSearchOption::soBeepIfStringNotFound) && !wrap) {
        if (MessageBeep)
            MessageBeep();
        else
            QApplication::beep();
    }
    const std::size_t count = items.size();
    if (count == 1)
        return true;
    if (count > 1) {
        // The question is asked only when wrapping is not already switched on. From the beginning
        // of the text the second call has the hits ahead of it again.
        if (wrap || (options.Contains(TWrenpadSearchOption::soShowSearchMatchNotFound) &&
                     ConfirmSearchWrapAround())) {
            MoveCaretToBeginning();
            return FindNext(true);
        }
    } else if (options.Contains(TWrenpadSearchOption::soShowSearchStringNotFound)) {
        ShowSearchStringNotFound();
    }
    return false;
}

bool TCustomWrenpad::FindPrevious(bool AHandleNotFound)
{
    const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    const int index = FSearch->GetPreviousSearchItemIndex(TextPosition());
    FSearch->ItemIndex = index;
    if (index >= 0) {
        const TWrenpadSearchItem item = items[std::size_t(index)];
        // The mirror of FindNext: the caret goes to the hit's beginning, so that the next call
        // looks before it.
        GoToLineAndSetPosition(item.BeginTextPosition.Line, item.BeginTextPosition.Char,
                               FSearch->ResultPosition());
        FPosition.SelectionStart = item.BeginTextPosition;
        FPosition.SelectionEnd = item.EndTextPosition;
        Repaint();
        return true;
    }
    if (!AHandleNotFound || FSearch->SearchText().isEmpty())
        return false;
    const TWrenpadSearchOptions options = FSearch->Options();
    if (options.Contains(TWrenpadSearchOption::soBeepIfStringNotFound)) {
        if (MessageBeep)
            MessageBeep();
        else
            QApplication::beep();
    }
    const std::size_t count = items.size();
    if (count == 1)
        return true;
    if (count > 1) {
        // Backwards, only the option wraps; the question FindNext may ask is not put here.
        if (options.Contains(TWrenpadSearchOption::soWrapAround)) {
            MoveCaretToEnd();
            return FindPrevious(true);
        }
    } else if (options.Contains(TWrenpadSearchOption::soShowSearchStringNotFound)) {
        ShowSearchStringNotFound();
    }
    return false;
}

bool TCustomWrenpad::FindFirst()
{
    return SelectSearchItem(0);
}

bool TCustomWrenpad::FindLast()
{
    // An empty list gives -1, which SelectSearchItem refuses.
    return SelectSearchItem(int(FSearch->Items().size()) - 1);
}

bool TCustomWrenpad::SelectSearchItem(int AIndex)
{
    // The index is checked here, so callers may pass one that is out of range and get false with
    // caret, selection and ItemIndex unchanged.
    const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    if (AIndex < 0 || AIndex >= int(items.size()))
        return false;
    const TWrenpadSearchItem item = items[std::size_t(AIndex)];
    FSearch->ItemIndex = AIndex;
    GoToLineAndSetPosition(item.BeginTextPosition.Line, item.BeginTextPosition.Char,
                           FSearch->ResultPosition());
    FPosition.SelectionStart = item.BeginTextPosition;
    FPosition.SelectionEnd = item.EndTextPosition;
    Repaint();
    return true;
}

// Replacing

void TCustomWrenpad::ReplaceSelection(const QString &AText, TWrenpadReplaceTextAction AAction)
{
    // Deleting and the command after it are undone as one step. The cleanup object closes the
    // block even if one of them throws.
    BeginUndoBlock();
    TCleanup endBlock([this] { EndUndoBlock(); });
    switch (AAction) {
    case TWrenpadReplaceTextAction::rtaAddLineBreak:
        DeleteSelection();
        ExecuteCommand(K::LineBreak, QChar(), nullptr);
        break;
    case TWrenpadReplaceTextAction::rtaDeleteLine:
        // Takes out the selected text first, then the line the caret is left on; AText plays no
        // part in this or in the line-break action.
        DeleteSelection();
        ExecuteCommand(K::DeleteLine, QChar(), nullptr);
        break;
    case TWrenpadReplaceTextAction::rtaReplace:
        SetSelectedText(AText);
        break;
    }
}

bool TCustomWrenpad::ReplaceSelectedText(const QString &AReplaceText, const QString &ASearchText,
                                         TWrenpadReplaceTextAction AAction)
{
    // Without a selection nothing is replaced and no undo block is opened.
    if (!SelectionAvailable())
        return false;
    // Alone, the replacement is one edit: the folds and the hits follow it as they follow text set
    // over a selection, so that the next hit is found in the changed text. Inside a run of
    // replacements (an outer undo block or update) the run refreshes them at its end.
    const bool inside = FLines->Updating() || FUndoList->InsideUndoBlock();
    QString text = AReplaceText;
    if (AAction == TWrenpadReplaceTextAction::rtaReplace) {
        switch (FReplace->Engine()) {
        case TWrenpadSearchEngine::seNormal:
        // Both engines insert the replacement exactly as given, so backslashes and dollar signs in
        // it mean nothing special.
        case TWrenpadSearchEngine::seWildcard:
            break;
        case TWrenpadSearchEngine::seExtended:
            text = ExpandExtendedEscapes(AReplaceText);
            break;
        case TWrenpadSearchEngine::seRegularExpression: {
            // An expression that does not compile replaces nothing.
            try {
                const TRegEx regex(ASearchText, ReplaceRegExOptions(FReplace->Options()));
                // The expression sees the selected text alone, so one that looks at its
                // surroundings may fail to match here. That is why ReplaceText first tries
                // RegexReplacementAt and comes here only when that yields nothing.
                text = regex.Replace(SelectedText(), AReplaceText);
            } catch (const ERegularExpressionError &) {
                return false;
            }
            break;
        }
        }
    }
    ReplaceSelection(text, AAction);
    ResetCharacterCount();
    if (!inside) {
        InitCodeFolding();
        // The hits of the whole text again: those kept in step with the edit stood where it was.
        StopSearchFollow();
        SearchAll();
    }
    return true;
}

std::optional<QString> TCustomWrenpad::RegexReplacementAt(const TWrenpadSearchItem &AHit,
                                                          const QString &ASearchText,
                                                          const QString &AReplaceText)
{
    // The expression sees the hit's lines and the one after them, so that look-arounds and anchors
    // judge the hit where it stands.
    const int first = AHit.BeginTextPosition.Line;
    const int last = qMin(AHit.EndTextPosition.Line + 1, FLines->Count() - 1);
    // An empty text gives a last line of -1 and leaves here.
    if (first < 0 || first > last)
        return std::nullopt;
    QString context;
    WrenpadAppendSearchText(*FLines, first, last + 1, context);
    try {
        const TRegEx regex(ASearchText, ReplaceRegExOptions(FReplace->Options()));
        // The context begins at the start of the hit's first line, so the hit's column is also its
        // position in the context.
        return regex.ReplacementAt(context, AReplaceText, AHit.BeginTextPosition.Char);
    } catch (const ERegularExpressionError &) {
        return std::nullopt;
    }
}

int TCustomWrenpad::ReplaceText(const QString &ASearchText, const QString &AReplaceText, bool AReplaceAll,
                                int APageIndex)
{
    if (!FSearchEngine)
        throw EWrenpadBaseException(QStringLiteral("Search engine has not been assigned"));
    // Cleared before the return for an empty text, so that a cancel of an earlier run is not taken
    // for one of this run.
    FState.ReplaceCanceled = false;
    int count = 0;
    if (ASearchText.isEmpty())
        return 0;
    // Read before the caret is moved below: this is the border for replacing all hits from the
    // caret on, and a prompted run sets it anew.
    TWrenpadTextPosition start = TextPosition();
    const TWrenpadReplaceOptions options = FReplace->Options();
    TWrenpadReplaceTextParams params;
    params.Backwards = options.Contains(TWrenpadReplaceOption::roBackwards);
    params.Prompt = options.Contains(TWrenpadReplaceOption::roPrompt);
    params.ReplaceAll = options.Contains(TWrenpadReplaceOption::roReplaceAll);
    params.AddLineBreak = FReplace->Action() == TWrenpadReplaceTextAction::rtaAddLineBreak;
    params.DeleteLine = FReplace->Action() == TWrenpadReplaceTextAction::rtaDeleteLine;
    params.ReplaceTextAction = FReplace->Action();
    params.ReplaceText = AReplaceText;
    params.SearchText = ASearchText;
    const bool prompt = params.Prompt;
    const bool backwards = params.Backwards;
    const bool entireScope = options.Contains(TWrenpadReplaceOption::roEntireScope);
    const bool regex = FReplace->Engine() == TWrenpadSearchEngine::seRegularExpression;

    // Remembered so that it can be put back, and switched off so that no step of the run sees it.
    const bool wrapAround = FSearch->Options().Contains(TWrenpadSearchOption::soWrapAround);
    FSearch->SetOption(TWrenpadSearchOption::soWrapAround, false);
    // These tell the cleanup what is still open. The normal ending clears each flag before it
    // closes the bracket itself, so nothing is closed twice.
    bool blockOpen = false;
    bool updating = false;
    // Whatever ends the run (a handler, a limit), the wrap option, the undo block and the update
    // bracket come back as they were.
    TCleanup restore([&] {
        FSearch->SetOption(TWrenpadSearchOption::soWrapAround, wrapAround);
        if (blockOpen)
            EndUndoBlock();
        if (updating)
            EndUpdate();
    });
    ClearCodeFolding();
    // Passing the text makes the search use the replace options; the hits it leaves in FSearch
    // drive the whole run.
    SearchAll(ASearchText);
    count = int(FSearch->Items().size());
    if (OnReplaceSearchCount)
        OnReplaceSearchCount(this, count, APageIndex);

    BeginUndoBlock();
    blockOpen = true;
    // One undo of the whole run puts the caret back where the run began.
    {
        const TWrenpadTextPosition caret = TextPosition();
        const TWrenpadTextPosition selectionStart = SelectionStartPosition();
        // Recorded after the block is opened, so that it belongs to the block and is its first
        // entry.
        FUndoList->AddChange(TWrenpadChangeReason::crCaret, caret, selectionStart, selectionStart, QString(),
                             TWrenpadSelectionMode::smNormal);
    }
    // The walk begins at the end of the text it moves away from, so that every hit lies ahead of
    // it.
    if (entireScope) {
        if (backwards)
            MoveCaretToEnd();
        else
            MoveCaretToBeginning();
    }
    // From the beginning of the selection, a forward search also finds a hit that is selected at
    // the moment, as after a FindNext.
    if (SelectionAvailable())
        SetTextPosition(SelectionStartPosition());
    // A prompted run stays outside the update bracket, because the hit being asked about has to be
    // shown.
    if (!prompt) {
        BeginUpdate();
        updating = true;
    }
    // Kept across the turns of the loop, so a handler is handed its own previous answer and leaves
    // it in force by not changing it.
    TWrenpadReplaceAction action =
        AReplaceAll ? TWrenpadReplaceAction::raReplaceAll : TWrenpadReplaceAction::raReplace;
    if (prompt)
        count = 0;

    // Makes the hit the selection and replaces it. An expansion is finished text and goes in
    // directly; sent through ReplaceSelectedText it would be run through the expression once more.
    // Without one, ReplaceSelectedText works out the text itself.
    auto replaceHit = [&](const TWrenpadSearchItem &AHit, const std::optional<QString> &AExpansion) {
        SetTextPosition(AHit.EndTextPosition);
        FPosition.SelectionStart = AHit.BeginTextPosition;
        FPosition.SelectionEnd = AHit.EndTextPosition;
        if (AExpansion && FReplace->Action() == TWrenpadReplaceTextAction::rtaReplace) {
            ReplaceSelection(*AExpansion, TWrenpadReplaceTextAction::rtaReplace);
            ResetCharacterCount();
        } else {
            ReplaceSelectedText(AReplaceText, ASearchText, FReplace->Action());
        }
    };

    for (;;) {
        const bool found = backwards ? FindPrevious(false) : FindNext(false);
        if (!found)
            break;
        const int index = FSearch->ItemIndex;
        if (index < 0 || index >= int(FSearch->Items().size()))
            break;
        // A copy, since the searches further down refill the list while this hit is still needed.
        const TWrenpadSearchItem current = FSearch->Items()[std::size_t(index)];
        if (prompt && OnReplaceText) {
            const TWrenpadTextPosition caret = TextPosition();
            params.Char = caret.Char;
            params.Line = caret.Line;
            OnReplaceText(this, params, action);
            // Replacements already made stay; the loop ends and the common ending closes their
            // undo block.
            if (action == TWrenpadReplaceAction::raCancel) {
                FState.ReplaceCanceled = true;
                break;
            }
            if (action == TWrenpadReplaceAction::raReplaceAll) {
                // Searches again, so that the list read below fits the text as it stands after the
                // handler's turn.
                SearchAll(ASearchText);
                // The hit the question was about is replaced too, in either direction.
                start = current.BeginTextPosition;
            }
        }
        // The caret needs no move: FindNext left it at the hit's end and FindPrevious at its
        // beginning, so the next turn goes past it.
        if (action == TWrenpadReplaceAction::raSkip) {
            --count;
            continue;
        }
        if (action == TWrenpadReplaceAction::raReplaceAll) {
            // No line has been deleted in this walk yet.
            FLast.DeletedLine = -1;
            // The hits and their expansions are taken before the first change: each replacement
            // moves the text after it, so the walk goes from the last hit to the first.
            const std::vector<TWrenpadSearchItem> hits = FSearch->Items();
            std::vector<std::optional<QString>> expansions(hits.size());
            // A prompted walk replaces only from the hit asked about on: a hit the user answered No
            // to stays as it is, whatever the options say.
            const bool limited =
                prompt || (!options.Contains(TWrenpadReplaceOption::roReplaceAll) && !entireScope);
            std::vector<bool> take(hits.size(), true);
            for (std::size_t i = 0; i < hits.size(); ++i) {
                const TWrenpadTextPosition &begin = hits[i].BeginTextPosition;
                // With start at column 5, a forward run keeps a hit on the same line that begins
                // at column 5 and drops one at column 4; backwards, column 5 is kept and column 6
                // dropped.
                if (limited && (backwards ? start < begin : begin < start))
                    take[i] = false;
                else if (regex)
                    expansions[i] = RegexReplacementAt(hits[i], ASearchText, AReplaceText);
            }
            // The index is tested before it is lowered: three hits give 2, 1, 0, and no hits never
            // enter the loop, although the type is unsigned.
            for (std::size_t i = hits.size(); i-- > 0;) {
                if (!take[i])
                    continue;
                const TWrenpadSearchItem &hit = hits[i];
                // Two hits on one line delete it once. For the second hit the line is already
                // gone, and deleting again would take the line that moved up into its place.
                if (FReplace->Action() == TWrenpadReplaceTextAction::rtaDeleteLine &&
                    hit.BeginTextPosition.Line == FLast.DeletedLine)
                    continue;
                replaceHit(hit, expansions[i]);
                FLast.DeletedLine = hit.BeginTextPosition.Line;
            }
            // Replacing with nothing but a line break also changes the kind of break the text is
            // marked with. The comparison is with the replacement as typed, backslashes included,
            // not with its expanded characters.
            if (FReplace->Engine() == TWrenpadSearchEngine::seExtended) {
                if (AReplaceText == QLatin1String("\\r\\n"))
                    FLines->SetLineBreakFlags(TWrenpadLineBreak::lbCRLF);
                else if (AReplaceText == QLatin1String("\\n"))
                    FLines->SetLineBreakFlags(TWrenpadLineBreak::lbLF);
                else if (AReplaceText == QLatin1String("\\r"))
                    FLines->SetLineBreakFlags(TWrenpadLineBreak::lbCR);
            }
            break;
        }
        // One hit.
        replaceHit(current, regex ? RegexReplacementAt(current, ASearchText, AReplaceText) : std::nullopt);
        // Without questions a single replacement is the whole job.
        if (!prompt)
            break;
        ++count;
        // Backwards, the search goes on before the replaced text, never into it.
        if (backwards)
            SetTextPosition(current.BeginTextPosition);
        // The edit has moved the text after it, and inside the undo block ReplaceSelectedText does
        // not refresh the hits, so it is done here before the next turn.
        SearchAll(ASearchText);
    }

    // The hits belong to the replaced text and would point at wrong places.
    FSearch->ClearItems();
    FSearch->SetOption(TWrenpadSearchOption::soWrapAround, wrapAround);
    blockOpen = false;
    EndUndoBlock();
    ResetCharacterCount();
    const TWrenpadTextPosition selectionStart = SelectionStartPosition();
    // Collapses the selection to its beginning, so that the last replacement does not stay
    // selected.
    FPosition.SelectionEnd = FPosition.SelectionStart = selectionStart;
    if (!prompt) {
        updating = false;
        EndUpdate();
    } else {
        // A prompted run had no update bracket whose end could refresh the control, so the steps
        // are taken one by one.
        CreateLineNumbersCache(true);
        if (FSyncEdit->Visible())
            DoSyncEdit();
        UpdateFoldRangeLookup();
        EnsureCursorPositionVisible();
        ScanMatchingPair();
        // Without an argument this searches for the search's own text again, not for the one just
        // replaced.
        SearchAll();
        DoChange();
        Repaint();
    }
    return count;
}

// The word search of sync edit

void TCustomWrenpad::FindWords(const QString &AWord, std::vector<TWrenpadTextPosition> &AList,
                               bool ACaseSensitive, bool AWholeWordsOnly)
{
    const qsizetype length = AWord.size();
    const int count = FLines->Count();
    // An empty word would match everywhere and never move the loop below forward.
    if (length == 0 || count == 0)
        return;
    const TWrenpadSearchInSelection &block = FSearch->InSelection();
    const bool inBlock = block.Active();
    const TWrenpadTextPosition blockStart = block.SelectionStartPosition();
    const TWrenpadTextPosition blockEnd = block.SelectionEndPosition();
    // The block's lines are bounded to the text, since it may have become shorter since the block
    // was set.
    const int firstLine = inBlock ? qBound(0, blockStart.Line, count - 1) : 0;
    const int lastLine = inBlock ? qBound(0, blockEnd.Line, count - 1) : count - 1;
    const TWrenpadCharSet excluded = FHighlighter->ExcludedWordBreakCharacters();
    auto isBreak = [&](QChar AChar) {
        return IsDefaultWordBreakChar(AChar.unicode()) && !CharInSet(AChar, excluded);
    };
    // The word is folded once and the text's characters as they are compared. Folding goes one
    // character to one, so lengths and positions stay the same.
    QString word = AWord;
    if (!ACaseSensitive)
        for (QChar &c : word)
            c = WrenpadCaseUpper(c);
    for (int line = firstLine; line <= lastLine; ++line) {
        const QString text = FLines->GetStrings(line);
        const qsizetype size = text.size();
        // Columns count from one and indexes from zero: a block starting at column 5 begins at
        // index 4. Lines after the first are searched from their start.
        qsizetype from = inBlock && line == firstLine ? qMax(blockStart.Char - 1, 0) : 0;
        // On the block's last line an occurrence must end by the block's end.
        const qsizetype limit =
            inBlock && line == lastLine ? qMin<qsizetype>(qMax(blockEnd.Char - 1, 0), size) : size;
        while (from + length <= limit) {
            bool equal = true;
            for (qsizetype k = 0; k < length && equal; ++k) {
                const QChar c = text[from + k];
                equal = (ACaseSensitive ? c : WrenpadCaseUpper(c)) == word[k];
            }
            if (equal && AWholeWordsOnly) {
                // The neighbours are looked up in the whole line, even beyond the block's borders,
                // so half a word cut off by the block does not pass for a whole one.
                const bool before = from == 0 || isBreak(text[from - 1]);
                const bool after = from + length >= size || isBreak(text[from + length]);
                equal = before && after;
            }
            if (equal) {
                AList.push_back({int(from + 1), line});
                // Occurrences do not overlap: "aa" in "aaaa" is found at columns 1 and 3. A match
                // refused as part of a longer word moves on by only one character.
                from += length;
            } else {
                ++from;
            }
        }
    }
}
