// The text as a whole: Text and SelectedText, loading with progress and cancel, saving, clearing,
// the line-store handlers that keep marks, folds, highlighter ranges, rows and spelling errors in
// step, the character and word counts, and zooming.

#include "editor/control/Wrenpad.h"
#include "editor/control/Wrenpad.Export.HTML.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QFile>
#include <QSaveFile>
#include <QScreen>

#include <algorithm>
#include <cmath>

// Text

QString TCustomWrenpad::Text()
{
    return FDestroying ? QString() : FLines->GetText();
}

void TCustomWrenpad::SetText(const QString &AValue)
{
    FLines->SetText(AValue);
    // Counted again from the new text when asked.
    ResetCharacterCount();
    SetTopLine(1);
    MoveCaretToBeginning();
    ClearUndo();
}

void TCustomWrenpad::MoveCaretToBeginning()
{
    const TWrenpadTextPosition start{1, 0};
    SetTextPositionAndSelection(start, start, start);
}

void TCustomWrenpad::SetSelectedText(const QString &AValue)
{
    ReplaceSelectedText(AValue, nullptr, nullptr);
}

void TCustomWrenpad::SetSelectedText(const TWrenpadTextPieces &APieces, const QString *ARemoved)
{
    // Prepared lines are taken by the insertion: the caller's pieces keep theirs.
    TWrenpadTextPieces pieces = APieces.Unprepared();
    ReplaceSelectedText(QString(), &pieces, ARemoved);
}

void TCustomWrenpad::SetSelectedText(TWrenpadTextPieces &&APieces, const QString *ARemoved)
{
    // Pieces without their lines raise here, before anything changed.
    if (!APieces.Whole())
        (void)APieces.Unprepared();
    ReplaceSelectedText(QString(), &APieces, ARemoved);
}

void TCustomWrenpad::ReplaceSelectedText(const QString &AValue, TWrenpadTextPieces *APieces,
                                         const QString *ARemoved)
{
    const bool inside = FLines->Updating() || FUndoList->InsideUndoBlock();
    if (!inside)
        ClearCodeFolding();
    if (SelectionAvailable()) {
        // The caller's copy of the selected text is what the selection gives in the normal mode.
        const bool given = ARemoved && FSelection->ActiveMode() != TWrenpadSelectionMode::smColumn;
        AddDeleteUndoChange(TextPosition(), SelectionStartPosition(), SelectionEndPosition(),
                            given ? *ARemoved : RemovedSelectedText(), FSelection->ActiveMode());
    } else {
        FSelection->SetActiveMode(FSelection->Mode());
    }
    FTrimmedBlanks.clear();
    InsertTextAtCaret(AValue, APieces);
    const bool empty = APieces ? APieces->IsEmpty() : AValue.isEmpty();
    if (!empty && FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal) {
        AddInsertUndoChange(TextPosition(), FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                            TWrenpadSelectionMode::smNormal);
        if (APieces)
            FCharacterCount.Value += std::int32_t(APieces->NonBlank);
        else
            IncCharacterCount(AValue);
    }
    RecordTrimmedBlanks(TextPosition());
    // The inserted text is not left selected.
    FPosition.SelectionStart = FPosition.SelectionEnd = TextPosition();
    // Also a change made while undo is locked marks the document.
    SetModified(true);
    if (!inside) {
        InitCodeFolding();
        SearchAll();
    }
}

void TCustomWrenpad::SetTextBetween(const TWrenpadTextPosition &ATextBeginPosition,
                                    const TWrenpadTextPosition &ATextEndPosition, const QString &AValue)
{
    const TWrenpadSelectionMode mode = FSelection->Mode();
    FSelection->SetMode(TWrenpadSelectionMode::smNormal);
    FUndoList->BeginBlock();
    try {
        const TWrenpadTextPosition start = SelectionStartPosition();
        FUndoList->AddChange(TWrenpadChangeReason::crCaret, TextPosition(), start, start, QString(),
                             TWrenpadSelectionMode::smNormal);
        FPosition.SelectionStart = ATextBeginPosition;
        FPosition.SelectionEnd = ATextEndPosition;
        SetSelectedText(AValue);
    } catch (...) {
        FUndoList->EndBlock();
        FSelection->SetMode(mode);
        throw;
    }
    FUndoList->EndBlock();
    FSelection->SetMode(mode);
}

void TCustomWrenpad::DeleteSelection()
{
    if (SelectionAvailable())
        SetSelectedText(QString());
}

// Loading and saving

bool TCustomWrenpad::HasParentWindow() const
{
    return parentWidget() || testAttribute(Qt::WA_WState_Created);
}

void TCustomWrenpad::SetBeforePrepareOption()
{
    if (FOwnHighlighter->Definition().BeforePrepare)
        FHighlighter->SetOption(TWrenpadHighlighterOption::hoExecuteBeforePrepare, true);
}

void TCustomWrenpad::LinesProgress()
{
    // Painting is deferred here, so the progress handler is asked at once rather than from the paint
    // pass; its cancel stops the line store's reading.
    if (OnLoadingProgress) {
        bool cancelled = false;
        OnLoadingProgress(this, cancelled);
        if (cancelled)
            FLines->SetLoadingCancelled(true);
    }
    Repaint();
}

void TCustomWrenpad::LoadFromFile(const QString &AFilename, TEncoding *AEncoding)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EWrenpadLinesException(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFilename, file.errorString()));
    LoadFromStream(&file, AEncoding);
}

void TCustomWrenpad::LoadFromStream(QIODevice *AStream, TEncoding *AEncoding)
{
    LoadLines(AStream, AEncoding, nullptr);
}

void TCustomWrenpad::LoadFromLines(TWrenpadLines &ALoaded)
{
    LoadLines(nullptr, nullptr, &ALoaded);
}

void TCustomWrenpad::LoadLines(QIODevice *AStream, TEncoding *AEncoding, TWrenpadLines *ALoaded)
{
    ResetCharacterCount();
    FFile.Loaded = false;
    FFile.Incomplete = true;
    const bool wordWrap = FWordWrap->Active();
    FWordWrap->SetActive(false);
    const bool parentWindow = HasParentWindow();
    if (parentWindow) {
        ClearMatchingPair();
        ClearCodeFolding();
        ClearBookmarks();
    }
    FLines->SetBufferSize(FFile.MaxReadBufferSize);
    const qint64 size = AStream ? AStream->size() : 0;
    const bool progress = size > FFile.MinShowProgressSize;
    FLines->SetShowProgress(progress);
    if (progress) {
        FLines->SetProgressPosition(0);
        FLines->SetProgressType(TWrenpadProgressType::ptLoading);
        FLines->SetProgressStep(size / 100);
    }
    auto finish = [this, progress] {
        if (progress && OnHideProgressDialog)
            OnHideProgressDialog(this);
        FLines->SetShowProgress(false);
        UpdateScrollBars();
    };
    try {
        if (progress && OnShowProgressDialog)
            OnShowProgressDialog(this);
        FLines->SetTrailingLineBreak(FOptions.Contains(TWrenpadOption::eoTrailingLineBreak));
        if (ALoaded)
            FLines->ExchangeLines(*ALoaded);
        else
            FLines->LoadFromStream(AStream, AEncoding);
        if (FLines->LoadResult() == TWrenpadLoadResult::lrCompleted) {
            if (!ALoaded && OnAfterLoadFromStream)
                OnAfterLoadFromStream(this, AStream, AEncoding);
            // Through the store's own handlers, so that controls showing the same store follow too.
            if (FLines->OnInserted)
                FLines->OnInserted(FLines, 0, FLines->Count());
            if (FLines->OnChange)
                FLines->OnChange(FLines);
            if (FLines->Count() == 0)
                FLines->Add(QString());
            // A loaded line carries no line state.
            FModifiedLines.Known = true;
            FModifiedLines.Store = FLines;
            FModifiedLines.Changes = FLines->Changes();
            FModifiedLines.Lines.clear();
            if (parentWindow) {
                InitCodeFolding();
                if (wordWrap && !progress && !FSimpleMode)
                    FWordWrap->SetActive(true);
                SizeOrFontChanged(true);
                SetBeforePrepareOption();
                FFile.Loaded = true;
            }
            FFile.Incomplete = false;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TCustomWrenpad::ChangeModifiedAfterSave()
{
    SetModified(false);
    FUndoList->SetChanged(false);
    if (!FUndo->Options().Contains(TWrenpadUndoOption::uoUndoAfterSave))
        FUndoList->Clear();
    FFile.Saved = true;
}

bool TCustomWrenpad::TrimsTrailingSpaces() const
{
    return FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces) && !FLines->BinaryContentFound();
}

void TCustomWrenpad::SaveToStream(QIODevice *AStream, TEncoding *AEncoding, bool AChangeModified)
{
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    FLines->SetTrailingLineBreak(FOptions.Contains(TWrenpadOption::eoTrailingLineBreak));
    FLines->SetTrimTrailingSpaces(TrimsTrailingSpaces());
    FLines->SaveToStream(AStream, AEncoding);
    if (AChangeModified)
        ChangeModifiedAfterSave();
}

bool TCustomWrenpad::SaveToFile(const QString &AFilename, TEncoding *AEncoding)
{
    bool cancel = false;
    if (OnBeforeSaveToFile)
        OnBeforeSaveToFile(this, AFilename, AEncoding, cancel);
    if (cancel)
        return false;
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        throw EWrenpadLinesException(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
    // The document counts as saved only once the file is in place; until then it keeps its encoding.
    TEncoding *const encoding = FLines->Encoding();
    // A failed write names the file and the system's cause, as a file that cannot be created does.
    const auto writeFailed = [&file, &AFilename](const QString &AOtherwise) {
        const QString cause = file.error() != QFileDevice::NoError ? file.errorString() : AOtherwise;
        file.cancelWriting();
        return EWrenpadLinesException(QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, cause));
    };
    try {
        try {
            SaveToStream(&file, AEncoding, false);
        } catch (const EWrenpadLinesException &E) {
            throw writeFailed(E.Message());
        }
        // A full disk can end a write short without an error; the temporary file must hold every byte.
        if (!file.flush() || file.size() != file.pos())
            throw writeFailed(QStringLiteral("Not all of the text could be written."));
        if (!file.commit())
            throw EWrenpadLinesException(
                QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, file.errorString()));
    } catch (...) {
        FLines->SetEncoding(encoding);
        throw;
    }
    ChangeModifiedAfterSave();
    return true;
}

void TCustomWrenpad::Clear()
{
    FLines->Clear();
    FScrollHelper.HorizontalPosition = 0;
    CreateLineNumbersCache(true);
    UpdateScrollBars();
}

// Counts

void TCustomWrenpad::ResetCharacterCount()
{
    FCharacterCount.Calculate = true;
    FCharacterCount.Value = 0;
}

namespace {

// The characters above the blank, in a loop the compiler runs in vectors: a whole document may
// pass through here when it is replaced.
std::int32_t CharactersAboveBlank(const QString &AText)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(AText.utf16());
    const qsizetype size = AText.size();
    std::int32_t count = 0;
    for (qsizetype i = 0; i < size; ++i)
        count += text[i] > 32 ? 1 : 0;
    return count;
}

} // namespace

void TCustomWrenpad::IncCharacterCount(const QString &AText)
{
    FCharacterCount.Value += CharactersAboveBlank(AText);
}

void TCustomWrenpad::DecCharacterCount(const QString &AText)
{
    FCharacterCount.Value -= CharactersAboveBlank(AText);
}

std::int32_t TCustomWrenpad::CharacterCount(bool ASelected)
{
    if (!ASelected && !FCharacterCount.Calculate)
        return FCharacterCount.Value;
    const QString text = ASelected ? SelectedText() : FLines->GetText();
    const std::int32_t count =
        std::int32_t(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 32; }));
    if (!ASelected) {
        FCharacterCount.Value = count;
        FCharacterCount.Calculate = false;
    }
    return count;
}

std::int32_t TCustomWrenpad::WordCount(bool ASelected)
{
    const QString text = ASelected ? SelectedText() : FLines->GetText();
    std::int32_t count = 0;
    bool inRun = false;
    bool allLetters = true;
    for (QChar c : text) {
        const bool separator = (c.unicode() >= 1 && c.unicode() <= 32) || IsWordBreakChar(c);
        if (separator) {
            if (inRun && allLetters)
                ++count;
            inRun = false;
            allLetters = true;
            continue;
        }
        inRun = true;
        if (!c.isLetter())
            allLetters = false;
    }
    if (inRun && allLetters)
        ++count;
    return count;
}

// Line-store handlers

void TCustomWrenpad::LinesChanging()
{
    FState.Flags.Include(TWrenpadStateFlag::sfLinesChanging);
}

void TCustomWrenpad::LinesChanged()
{
    FState.Flags.Exclude(TWrenpadStateFlag::sfLinesChanging);
    if (!IsControlVisible())
        return;
    // The margin's own change handler widens it when the line numbers need another digit.
    if (FLeftMargin->LineNumbers().Visible() && FLeftMargin->Autosize())
        FLeftMargin->AutosizeDigitCount(FLines->Count());
    UpdateScrollBars();
    Repaint();
}

void TCustomWrenpad::LinesCleared()
{
    StopSearchFollow();
    // A fold scan going on read lines that are gone.
    FFoldScan.reset();
    // No line is left to carry a state.
    FModifiedLines.Known = true;
    FModifiedLines.Store = FLines;
    FModifiedLines.Changes = FLines->Changes();
    FModifiedLines.Lines.clear();
    FTagLineStates.clear();
    FTagBlocks.clear();
    // The occurrences and the edited word of a sync edit belonged to the former text.
    if (FSyncEdit->Visible())
        FSyncEdit->SetVisible(false);
    FViewPosition = {1, 1};
    FPosition.Text = FPosition.SelectionStart = FPosition.SelectionEnd = {1, 0};
    ClearCodeFolding();
    ClearMatchingPair();
    FBookmarkList->Clear();
    FMarkList->Clear();
    // The errors went with their lines; left in place they would move past the new text's end.
    if (SpellChecking())
        FSpellCheck->ClearItems();
    ClearUndo();
    FLineNumbers.ResetCache = true;
    FRowsPending.Clear();
    FRangesPending.Clear();
    SetModified(false);
    Repaint();
}

void TCustomWrenpad::RebuildRows()
{
    const TWrenpadTextPosition caret = FPosition.Text;
    UpdateRows();
    if (WordWrapActive())
        FViewPosition = TextToViewPosition(caret);
}

namespace {

// Marks follow deleted lines: those on the deleted lines (and the first line after them) go to the
// first deleted line, later ones move up; none goes past the last line.
void MarksFollowDeletion(TWrenpadMarkList &AList, int AIndex, int ACount, int ALineCount)
{
    for (const auto &mark : AList) {
        int line = mark->Line();
        if (line >= AIndex && line <= AIndex + ACount)
            line = AIndex;
        else if (line > AIndex + ACount)
            line -= ACount;
        mark->SetLine(std::clamp(line, 0, qMax(0, ALineCount - 1)));
    }
}

void MarksFollowInsertion(TWrenpadMarkList &AList, int AIndex, int ACount, int ALineCount)
{
    for (const auto &mark : AList)
        if (mark->Line() >= AIndex)
            mark->SetLine(std::clamp(mark->Line() + ACount, 0, qMax(0, ALineCount - 1)));
}

} // namespace

void TCustomWrenpad::LinesDeleted(int AIndex, int ACount)
{
    // The hits of the deleted lines go, those after them move up.
    if (SearchFollowsChange()) {
        FSearch->HitLinesDeleted(AIndex, ACount);
        FSearchFollow.Pending.Deleted(AIndex, ACount);
    }
    ModifiedLinesFollowChange(AIndex, ACount, -ACount);
    FoldScanFollowChange(AIndex, -ACount);
    TagLinesChanged(AIndex);
    if (OnLinesDeleted)
        OnLinesDeleted(this, AIndex, ACount);
    if (!FSimpleMode && FCodeFolding->Visible()) {
        // Ranges follow the deletion of the 1-based lines first..last; a range whose first line
        // went goes with it.
        const int first = AIndex + 1;
        const int last = AIndex + ACount;
        IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
        std::vector<IWrenpadFoldRange *> gone;
        for (int i = 0; i < ranges.AllCount(); ++i) {
            IWrenpadFoldRange *range = ranges.Items(i);
            if (!range)
                continue;
            if (range->FromLine() > last)
                range->MoveBy(-ACount);
            else if (range->FromLine() >= first)
                gone.push_back(range);
            else if (range->ToLine() >= first)
                range->Widen(-(qMin(range->ToLine(), last) - first + 1));
        }
        FCodeFoldings.RangeFromLine.clear();
        FCodeFoldings.RangeToLine.clear();
        FHighlightedFoldRange = nullptr;
        for (IWrenpadFoldRange *range : gone)
            ranges.Delete(range);
    }
    MarksFollowDeletion(*FBookmarkList, AIndex, ACount, FLines->Count());
    MarksFollowDeletion(*FMarkList, AIndex, ACount, FLines->Count());
    std::optional<TWrenpadViewPositions> follow = PositionsToFollow();
    RowsDeleted(AIndex, ACount);
    if (follow)
        FollowLinesChange(*follow, AIndex, -ACount);
    // The line after the deleted ones now starts in the range of another line.
    FRangesPending.Deleted(AIndex, ACount);
    if (AIndex < FLines->Count())
        FRangesPending.Add(AIndex, AIndex);
    if (FLines->Updating()) {
        MoveCollapsedBackup(AIndex, -ACount);
        // Like the marks, the errors keep to their lines; the lines are checked after the update.
        if (SpellChecking())
            MoveSpellCheckItems(AIndex, -ACount);
        return;
    }
    ScheduleHighlighterRanges();
    RebuildRows();
    UpdateFoldRangeLookup();
    EnsureCursorPositionVisible(false, false);
    SearchAll();
    if (SpellChecking())
        UpdateSpellCheckItems(AIndex, -ACount);
    Repaint();
}

void TCustomWrenpad::LinesInserted(int AIndex, int ACount)
{
    if (SearchFollowsChange()) {
        FSearch->HitLinesInserted(AIndex, ACount);
        FSearchFollow.Pending.Inserted(AIndex, ACount);
        FSearchFollow.Pending.Add(AIndex, AIndex + ACount - 1);
    }
    ModifiedLinesFollowChange(AIndex, ACount, ACount);
    FoldScanFollowChange(AIndex, ACount);
    TagLinesChanged(AIndex);
    const bool streaming = FLines->Streaming();
    if (!streaming) {
        MarksFollowInsertion(*FBookmarkList, AIndex, ACount, FLines->Count());
        MarksFollowInsertion(*FMarkList, AIndex, ACount, FLines->Count());
    }
    std::optional<TWrenpadViewPositions> follow;
    if (!streaming)
        follow = PositionsToFollow();
    RowsInserted(AIndex, ACount);
    if (follow)
        FollowLinesChange(*follow, AIndex, ACount);
    FRangesPending.Inserted(AIndex, ACount);
    FRangesPending.Add(AIndex, AIndex + ACount - 1);
    if (FLines->Updating()) {
        MoveCollapsedBackup(AIndex, ACount);
        if (SpellChecking())
            MoveSpellCheckItems(AIndex, ACount);
        return;
    }
    if (!streaming) {
        if (!FSimpleMode && FCodeFolding->Visible()) {
            const int line = AIndex + 1;
            IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
            for (int i = 0; i < ranges.AllCount(); ++i) {
                IWrenpadFoldRange *range = ranges.Items(i);
                if (!range)
                    continue;
                if (range->FromLine() >= line)
                    range->MoveBy(ACount);
                else if (range->ToLine() >= line)
                    range->Widen(ACount);
            }
        }
        SetBeforePrepareOption();
    }
    ScheduleHighlighterRanges();
    RebuildRows();
    UpdateFoldRangeLookup();
    SearchAll();
    if (SpellChecking())
        UpdateSpellCheckItems(AIndex, ACount);
    Repaint();
}

void TCustomWrenpad::LinesPutted(int AIndex, int ACount)
{
    if (SearchFollowsChange())
        FSearchFollow.Pending.Add(AIndex, AIndex + ACount - 1);
    ModifiedLinesFollowChange(AIndex, ACount, 0);
    FoldScanFollowChange(AIndex, 0);
    TagLinesChanged(AIndex);
    // A line replaced in place keeps its rows unless it wraps; the end of an update measures and
    // tokenizes it again.
    std::optional<TWrenpadViewPositions> follow = PositionsToFollow();
    RowsPutted(AIndex, ACount);
    if (follow)
        FollowLinesChange(*follow, AIndex, 0);
    FRangesPending.Add(AIndex, AIndex + ACount - 1);
    if (FLines->Updating())
        return;
    ScheduleHighlighterRanges();
    // A changed line may wrap to another number of rows.
    if (WordWrapActive())
        RebuildRows();
    if (OnLinesPutted)
        OnLinesPutted(this, AIndex, ACount);
    SetBeforePrepareOption();
    if (SpellChecking())
        UpdateSpellCheckItems(AIndex, 0);
    Repaint();
}

// Line states

void TCustomWrenpad::ModifiedLinesFollowChange(int AIndex, int ACount, int ADelta)
{
    TWrenpadModifiedLines &modified = FModifiedLines;
    if (!modified.Known)
        return;
    // One change per notification; more mean one went by unreported (a sort marks its lines).
    if (modified.Store != FLines || FLines->Changes() != modified.Changes + 1) {
        modified.Known = false;
        modified.Lines.clear();
        return;
    }
    modified.Changes = FLines->Changes();
    if (ACount <= 0)
        return;
    // Enough to stay well below a look at every line of a large text.
    constexpr std::size_t limit = 1 << 16;
    std::vector<int> &lines = modified.Lines;
    if (ADelta < 0) {
        std::erase_if(lines, [&](int ALine) { return ALine >= AIndex && ALine < AIndex + ACount; });
        for (int &line : lines)
            if (line >= AIndex + ACount)
                line -= ACount;
        return;
    }
    if (ADelta > 0)
        for (int &line : lines)
            if (line >= AIndex)
                line += ACount;
    if (lines.size() + std::size_t(ACount) > limit) {
        modified.Known = false;
        lines.clear();
        return;
    }
    for (int i = 0; i < ACount; ++i)
        lines.push_back(AIndex + i);
}

void TCustomWrenpad::ClearModifiedLineStates()
{
    TWrenpadModifiedLines &modified = FModifiedLines;
    const int count = FLines->Count();
    if (modified.Known && modified.Store == FLines && modified.Changes == FLines->Changes()) {
        std::vector<int> &lines = modified.Lines;
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        for (const int line : lines)
            if (line < count)
                FLines->SetLineStates(line, line, TWrenpadLineState::lsNormal);
    } else if (count > 0) {
        FLines->SetLineStates(0, count - 1, TWrenpadLineState::lsNormal);
    }
    modified.Known = true;
    modified.Store = FLines;
    modified.Changes = FLines->Changes();
    modified.Lines.clear();
}

// Views sharing a line store

bool TCustomWrenpad::AnotherViewEditing() const
{
    // The view that makes the change sets its own positions; the others hold positions of the text
    // before it.
    if (FPaintLock > 0 || FCommandDepth > 0 || FLines->Streaming())
        return false;
    const TCustomWrenpad *lender = FChainedEditor ? FChainedEditor : this;
    bool otherEditing = lender != this && (lender->FPaintLock > 0 || lender->FCommandDepth > 0);
    for (const TCustomWrenpad *other : lender->FChainedBy)
        otherEditing |= other != this && (other->FPaintLock > 0 || other->FCommandDepth > 0);
    return otherEditing;
}

void TCustomWrenpad::LinesBeforePutted(int AIndex)
{
    // Counted like every notification; the line is searched again once it is put.
    SearchFollowsChange();
    ModifiedLinesFollowChange(AIndex, 0, 0);
    // What the line held, so that positions on it can follow the characters that stay.
    FFollowed.Line = -1;
    if (AIndex < FLines->Count() && AnotherViewEditing()) {
        FFollowed.Line = AIndex;
        FFollowed.Before = FLines->GetTextLines(AIndex);
    }
}

std::optional<TCustomWrenpad::TWrenpadViewPositions> TCustomWrenpad::PositionsToFollow()
{
    // Taken before the rows follow the change, while the view positions still name them.
    if (!AnotherViewEditing()) {
        FFollowed = {};
        return std::nullopt;
    }
    TWrenpadViewPositions positions;
    positions.Items.push_back(ViewToTextPosition(FViewPosition));
    positions.Items.push_back(FPosition.SelectionStart);
    positions.Items.push_back(FPosition.SelectionEnd);
    for (const TWrenpadMultiCaretRecord &caret : FMultiEdit.Carets) {
        positions.Items.push_back(ViewToTextPosition(caret.ViewPosition));
        positions.Items.push_back(caret.SelectionStart);
    }
    return positions;
}

void TCustomWrenpad::FollowLinesChange(TWrenpadViewPositions &APositions, int AIndex, int ADelta)
{
    std::vector<TWrenpadTextPosition> &items = APositions.Items;
    const int count = FLines->Count();
    const auto endOfText = [&] {
        return TWrenpadTextPosition{count > 0 ? FLines->StringLength(count - 1) + 1 : 1, qMax(0, count - 1)};
    };
    // Positions that stood on deleted lines wait for the line that takes their place: when it is
    // the joined rest of a deleted range, they go to where the range was.
    std::vector<TWrenpadFollowedLines::TWaiting> waiting;
    const bool joined = ADelta == 0 && FFollowed.JoinLine == AIndex;
    if (joined)
        waiting = std::move(FFollowed.Waiting);
    FFollowed.JoinLine = -1;
    FFollowed.Waiting.clear();
    // A line extended by the text of the line after it, which then goes: positions on that line
    // move to the text's new place.
    const int appendedLine = std::exchange(FFollowed.AppendedLine, -1);
    if (ADelta < 0) {
        for (std::size_t slot = 0; slot < items.size(); ++slot) {
            TWrenpadTextPosition &position = items[slot];
            if (position.Line >= AIndex - ADelta) {
                position.Line += ADelta;
            } else if (position.Line >= AIndex) {
                if (ADelta == -1 && appendedLine >= 0 && appendedLine == AIndex - 1) {
                    position = {FFollowed.AppendedAt + position.Char, AIndex - 1};
                } else if (AIndex < count) {
                    FFollowed.Waiting.push_back({slot, position.Char, position.Line == AIndex});
                    position = {1, AIndex};
                } else {
                    position = endOfText();
                }
            }
        }
        if (AIndex < count)
            FFollowed.JoinLine = AIndex;
    } else if (ADelta > 0) {
        for (TWrenpadTextPosition &position : items)
            if (position.Line >= AIndex)
                position.Line += ADelta;
    } else if (FFollowed.Line == AIndex && AIndex < count) {
        // The characters before and after the replaced part stay: positions on them keep to them,
        // positions inside it go to its start.
        const QString &before = FFollowed.Before;
        const QString after = FLines->GetTextLines(AIndex);
        const qsizetype shorter = qMin(before.size(), after.size());
        qsizetype prefix = 0;
        while (prefix < shorter && before[prefix] == after[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        // A position where text went in stays before it, except on the kept rest of a joined
        // line, where the text came in front of it.
        for (TWrenpadTextPosition &position : items) {
            if (position.Line != AIndex)
                continue;
            const qsizetype k = position.Char - 1;
            if (!joined && k <= prefix)
                continue;
            if (k >= before.size() - suffix)
                position.Char = int(k + after.size() - before.size()) + 1;
            else if (k > prefix)
                position.Char = int(prefix) + 1;
        }
        if (prefix == before.size() && after.size() > before.size()) {
            FFollowed.AppendedLine = AIndex;
            FFollowed.AppendedAt = int(before.size());
        }
        // The joined line ends with the kept line's rest; what stands before it came from the first
        // deleted line.
        qsizetype kept = 0;
        while (kept < shorter && before[before.size() - 1 - kept] == after[after.size() - 1 - kept])
            ++kept;
        const int head = int(after.size() - kept);
        for (const TWrenpadFollowedLines::TWaiting &wait : waiting)
            if (wait.Slot < items.size())
                items[wait.Slot] = {wait.First ? qMin(wait.Char, head + 1) : head + 1, AIndex};
    }
    FFollowed.Line = -1;

    const bool pastEnd = FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
    for (TWrenpadTextPosition &position : items) {
        position.Line = std::clamp(position.Line, 0, qMax(0, count - 1));
        const int length = position.Line < count ? FLines->StringLength(position.Line) : 0;
        position.Char = qMax(1, pastEnd ? position.Char : qMin(position.Char, length + 1));
    }
    FPosition.Text = items[0];
    FViewPosition = TextToViewPosition(items[0]);
    FPosition.SelectionStart = items[1];
    FPosition.SelectionEnd = items[2];
    for (std::size_t i = 0; i < FMultiEdit.Carets.size() && 4 + 2 * i < items.size(); ++i) {
        TWrenpadMultiCaretRecord &caret = FMultiEdit.Carets[i];
        caret.ViewPosition = TextToViewPosition(items[3 + 2 * i]);
        caret.SelectionStart = items[4 + 2 * i];
    }
}

void TCustomWrenpad::ForgetFollowedLines()
{
    TCustomWrenpad *lender = FChainedEditor ? FChainedEditor : this;
    lender->FFollowed = {};
    for (TCustomWrenpad *other : lender->FChainedBy)
        other->FFollowed = {};
}

// Zoom and scaling

int TCustomWrenpad::BaseScale() const
{
    const QScreen *screen = this->screen();
    const int dpi = screen ? int(std::lround(screen->logicalDotsPerInchY())) : 0;
    return dpi > 0 ? dpi : DefaultPixelsPerInch;
}

void TCustomWrenpad::Zoom(int APercentage)
{
    // A zoom to nothing would leave sizes of 0, which no later zoom could bring back.
    if (APercentage < 1)
        return;
    IncPaintLock();
    try {
        FZoom.Percentage = APercentage;
        const int base = BaseScale();
        if (FZoom.Divider == 0)
            FZoom.Divider = base;
        const int scaled = int(std::lround(APercentage / 100.0 * base));
        FZoom.Return = true;
        try {
            ChangeObjectScale(base, FZoom.Divider, true);
        } catch (...) {
            FZoom.Return = false;
            throw;
        }
        FZoom.Return = false;
        ChangeObjectScale(scaled, base, true);
        FZoom.Divider = scaled;
    } catch (...) {
        DecPaintLock();
        throw;
    }
    DecPaintLock();
}

void TCustomWrenpad::ChangeObjectScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
    if (AMultiplier == ADivider || ADivider <= 0 || AMultiplier <= 0)
        return;
    FPixelsPerInch = AMultiplier;
    if (OnChangeScale && !FZoom.Return)
        OnChangeScale(this, AMultiplier, ADivider, AIsDpiChange);
    // Each font and margin notifies on its own; the layout is worked out once, at the end.
    const bool canChangeSize = FState.CanChangeSize;
    FState.CanChangeSize = false;
    try {
        FFonts->ChangeScale(AMultiplier, ADivider, AIsDpiChange);
        FLeftMargin->ChangeScale(AMultiplier, ADivider);
        FActiveLine->Indicator().ChangeScale(AMultiplier, ADivider);
        FScroll->Indicator().ChangeScale(AMultiplier, ADivider);
        FSyncEdit->Activator().ChangeScale(AMultiplier, ADivider);
        FWordWrap->Indicator().ChangeScale(AMultiplier, ADivider);
        FRuler->ChangeScale(AMultiplier, ADivider);
        FCodeFolding->ChangeScale(AMultiplier, ADivider);
        FCompletionProposal->ChangeScale(AMultiplier, ADivider);
        FMinimap->ChangeScale(AMultiplier, ADivider);
        FSearch->Map().ChangeScale(AMultiplier, ADivider);
    } catch (...) {
        FState.CanChangeSize = canChangeSize;
        throw;
    }
    FState.CanChangeSize = canChangeSize;
    FreeBookmarkImages();
    SizeOrFontChanged(true);
}

// HTML export

void TCustomWrenpad::ExportToHTML(const QString &AFilename, const QString &ACharSet, TEncoding *AEncoding)
{
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        throw EWrenpadLinesException(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
    ExportToHTML(&file, ACharSet, AEncoding);
    if (!file.flush() || file.size() != file.pos() || !file.commit()) {
        file.cancelWriting();
        throw EWrenpadLinesException(
            QStringLiteral("Cannot write file \"%1\". Not all of the text could be written.").arg(AFilename));
    }
}

void TCustomWrenpad::ExportToHTML(QIODevice *AStream, const QString &ACharSet, TEncoding *AEncoding)
{
    TWrenpadExportHTML exporter(*this, FFonts->Text(), ACharSet);
    exporter.SaveToStream(AStream, AEncoding);
}

QString TCustomWrenpad::TextToHTML(bool AClipboardFormat)
{
    TWrenpadExportHTML exporter(*this, FFonts->Text());
    return exporter.AsText(AClipboardFormat);
}
