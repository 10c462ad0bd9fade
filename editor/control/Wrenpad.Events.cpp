// Bookmarks and marks placed, deleted and toggled with their events; chained controls; extra input
// handlers and key bindings.

#include "editor/control/Wrenpad.h"

#include <algorithm>

namespace {

// Keeps numbered bookmarks and marks in two line-ordered lists and lets a control display another
// control's line store and undo lists. Placing an entry first deletes the one with the same index,
// then adds the new one and sorts. Chaining saves the store's current handlers in this control,
// installs forwarding ones and repoints the line and undo pointers. Handlers therefore stack on
// the shared store, and the lender's FChainedBy records the stacking order. Unchaining must unwind
// that stack from the top, which is why later controls are unhooked and chained again.
void SortByLine(TWrenpadMarkList &AList)
{
    AList.Sort([](const TWrenpadMark &A, const TWrenpadMark &B) { return A.Line() < B.Line(); });
}

} // namespace

void TCustomWrenpad::SetBookmark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line > qMax(0, FLines->Count() - 1))
        return;
    // An index names at most one bookmark here, so the old holder goes first, with its delete
    // event. A failed lookup is harmless because DeleteBookmark returns on null.
    DeleteBookmark(FBookmarkList->Find(AIndex));
    auto bookmark = std::make_unique<TWrenpadMark>(this);
    bookmark->SetLine(ATextPosition.Line);
    bookmark->SetChar(ATextPosition.Char);
    // With -1 the image follows the index but stops at 9: index 3 gets image 3, index 12 gets
    // image 9.
    bookmark->SetImageIndex(AImageIndex == -1 ? qMin(AIndex, 9) : AImageIndex);
    bookmark->SetIndex(AIndex);
    bookmark->SetVisible(true);
    FBookmarkList->Add(std::move(bookmark));
    SortByLine(*FBookmarkList);
    // The handler receives AImageIndex as the caller passed it, so -1 arrives as -1 and not as the
    // image chosen above.
    if (OnAfterBookmarkPlaced)
        OnAfterBookmarkPlaced(this, AIndex, AImageIndex, ATextPosition);
    Repaint();
}

void TCustomWrenpad::DeleteBookmark(TWrenpadMark *ABookmark)
{
    if (!ABookmark)
        return;
    // Out of the list first; the handler still sees a valid bookmark, freed after it.
    std::unique_ptr<TWrenpadMark> bookmark = FBookmarkList->Extract(ABookmark);
    // Extract yields nothing for a bookmark the list does not hold, and then no event fires.
    if (!bookmark)
        return;
    if (OnAfterDeleteBookmark)
        OnAfterDeleteBookmark(this, bookmark.get());
}

// Removes every bookmark on the line, whatever its index; the result only tells whether one of
// them had AIndex.
bool TCustomWrenpad::DeleteBookmark(int ALine, int AIndex)
{
    bool found = false;
    QList<TWrenpadMark *> marks;
    FBookmarkList->GetMarksForLine(ALine, marks);
    // The loop runs over a separate list of pointers, so taking entries out of FBookmarkList does
    // not disturb it.
    for (TWrenpadMark *mark : marks) {
        if (mark->Index() == AIndex)
            found = true;
        DeleteBookmark(mark);
    }
    return found;
}

void TCustomWrenpad::ClearBookmarks()
{
    // Going through DeleteBookmark raises the delete event for each bookmark; the loop ends
    // because each call takes the first entry out.
    while (FBookmarkList->Count() > 0)
        DeleteBookmark(FBookmarkList->First());
}

void TCustomWrenpad::ToggleBookmark(int AIndex)
{
    const TWrenpadTextPosition position = TextPosition();
    if (AIndex == -1) {
        // An unnumbered bookmark: the one on the caret line goes, or a new one takes the number
        // above every other, at least 10.
        QList<TWrenpadMark *> marks;
        FBookmarkList->GetMarksForLine(position.Line, marks);
        if (!marks.isEmpty()) {
            DeleteBookmark(marks.first());
            return;
        }
        // With bookmarks 3 and 12 the new number is 13; with only 0 to 9 in use it is 10.
        int number = 10;
        for (const auto &mark : *FBookmarkList)
            number = qMax(number, mark->Index() + 1);
        SetBookmark(number, position, -1);
        return;
    }
    // A false result can still mean that other bookmarks on the line were removed: toggling 2 on a
    // line holding 5 deletes 5 and places 2.
    if (!DeleteBookmark(position.Line, AIndex))
        SetBookmark(AIndex, position, -1);
}

void TCustomWrenpad::SetMark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex,
                             TColor AColor)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line > qMax(0, FLines->Count() - 1))
        return;
    DeleteMark(FMarkList->Find(AIndex));
    auto mark = std::make_unique<TWrenpadMark>(this);
    mark->SetLine(ATextPosition.Line);
    mark->SetChar(ATextPosition.Char);
    mark->SetBackground(AColor);
    mark->SetImageIndex(AImageIndex);
    mark->SetIndex(AIndex);
    mark->SetVisible(true);
    // The handler step may empty the pointer, which vetoes the mark. The earlier mark with this
    // index is already gone by then, and DoAfterMarkPlaced runs either way.
    DoBeforeMarkPlaced(mark);
    if (mark) {
        FMarkList->Add(std::move(mark));
        SortByLine(*FMarkList);
    }
    DoAfterMarkPlaced();
}

void TCustomWrenpad::DeleteMark(TWrenpadMark *AMark)
{
    if (!AMark)
        return;
    if (OnBeforeDeleteMark)
        OnBeforeDeleteMark(this, AMark);
    FMarkList->Remove(AMark);
    if (OnAfterDeleteMark)
        OnAfterDeleteMark(this);
}

void TCustomWrenpad::ClearMarks()
{
    while (FMarkList->Count() > 0) {
        // The count is taken before the call so that a pass which removed nothing can be detected;
        // otherwise the loop could run forever.
        const int count = FMarkList->Count();
        DeleteMark(FMarkList->First());
        // A handler that swapped the mark for one outside the list must not stop the clearing.
        if (FMarkList->Count() == count)
            FMarkList->Delete(0);
    }
}

// Chaining

namespace {

[[noreturn]] void ChainAssertion(const char *AWhat)
{
    throw EAssertionFailed(QStringLiteral("Assertion failed: %1").arg(QString::fromUtf8(AWhat)));
}

} // namespace

// Makes this control show a borrowed store and undo lists. The handlers found there may belong to
// the lender or to a control chained earlier: with B and then C chained to A, an event enters C's
// handler, which calls B's, which calls A's.
void TCustomWrenpad::HookEditorLines(TWrenpadLines *ALines, TWrenpadUndoList *AUndo, TWrenpadUndoList *ARedo)
{
    // There is one set of FChain fields, so a second hook would overwrite the saved handlers and
    // lose the way back.
    if (FChainedEditor || FLines != FOwnLines.get())
        ChainAssertion("the control shows another line store already");
    const TWrenpadTextPosition caret = FPosition.Text;
    // Measured while the old store is still shown, since the answer decides whether to scroll
    // after the swap.
    const bool caretInView = CaretInView();

    FChainLinesCleared = ALines->OnCleared;
    FChainLinesDeleted = ALines->OnDeleted;
    FChainLinesInserted = ALines->OnInserted;
    FChainLinesPutted = ALines->OnPutted;
    FChainLinesBeforePutted = ALines->OnBeforePutted;
    FChainLinesChanging = ALines->OnChanging;
    FChainLinesChanged = ALines->OnChange;
    FChainUndoAdded = AUndo->OnAddedUndo;
    FChainRedoAdded = ARedo->OnAddedUndo;
    // The lending control follows its store first, then this one.
    ALines->OnCleared = [this](TWrenpadLines *ASender) {
        if (FChainLinesCleared)
            FChainLinesCleared(ASender);
        LinesCleared();
    };
    ALines->OnDeleted = [this](TWrenpadLines *ASender, int AIndex, int ACount) {
        if (FChainLinesDeleted)
            FChainLinesDeleted(ASender, AIndex, ACount);
        LinesDeleted(AIndex, ACount);
    };
    ALines->OnInserted = [this](TWrenpadLines *ASender, int AIndex, int ACount) {
        if (FChainLinesInserted)
            FChainLinesInserted(ASender, AIndex, ACount);
        LinesInserted(AIndex, ACount);
    };
    ALines->OnPutted = [this](TWrenpadLines *ASender, int AIndex, int ACount) {
        if (FChainLinesPutted)
            FChainLinesPutted(ASender, AIndex, ACount);
        LinesPutted(AIndex, ACount);
    };
    ALines->OnBeforePutted = [this](TWrenpadLines *ASender, int AIndex, int ACount) {
        if (FChainLinesBeforePutted)
            FChainLinesBeforePutted(ASender, AIndex, ACount);
        LinesBeforePutted(AIndex);
    };
    ALines->OnChanging = [this](TWrenpadLines *ASender) {
        if (FChainLinesChanging)
            FChainLinesChanging(ASender);
        LinesChanging();
    };
    ALines->OnChange = [this](TWrenpadLines *ASender) {
        if (FChainLinesChanged)
            FChainLinesChanged(ASender);
        LinesChanged();
    };
    AUndo->OnAddedUndo = [this](TWrenpadUndoList *ASender) {
        if (FChainUndoAdded)
            FChainUndoAdded(ASender);
        AddedUndo(ASender);
    };
    ARedo->OnAddedUndo = [this](TWrenpadUndoList *ASender) {
        if (FChainRedoAdded)
            FChainRedoAdded(ASender);
        AddedUndo(ASender);
    };

    // From here on the control reads and edits the borrowed objects; its own lines stay in
    // FOwnLines.
    FLines = ALines;
    FUndoList = AUndo;
    FRedoList = ARedo;
    FPosition.Text = caret;
    RefreshViewForStore(caretInView);
}

// Expects FLines to point at the new store already, while ACaretWasInView must come from before
// the swap.
void TCustomWrenpad::RefreshViewForStore(bool ACaretWasInView)
{
    // What the tag scan kept belongs to the store shown before.
    FTagLineStates.clear();
    FTagBlocks.clear();
    CreateLineNumbersCache(true);
    if (WordWrapActive())
        FViewPosition = TextToViewPosition(FPosition.Text);
    // Set again, so that they are clamped to the store now shown.
    SetTopLine(FLineNumbers.TopLine);
    if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine)) {
        SetSelectionStartPosition(FPosition.SelectionStart);
        SetSelectionEndPosition(FPosition.SelectionEnd);
    }
    if (ACaretWasInView)
        EnsureCursorPositionVisible(false, false);
    // A scroll offset beyond the new store's width is pulled back: position 500 with a maximum of
    // 300 becomes 300.
    SetHorizontalScrollPosition(qMin(FScrollHelper.HorizontalPosition, GetHorizontalScrollMax()));
    UpdateScrollBars();
}

// Puts the saved handlers back by plain assignment, so this control's handlers must be the topmost
// on the store. Otherwise the handlers of controls chained later would be overwritten.
void TCustomWrenpad::UnhookEditorLines()
{
    // Callers clear FChainedEditor before calling, as RemoveChainedEditor does.
    if (FChainedEditor)
        ChainAssertion("the chained editor is still set");
    if (FLines == FOwnLines.get())
        return;
    const bool caretInView = !FDestroying && CaretInView();
    FLines->OnCleared = std::move(FChainLinesCleared);
    FLines->OnDeleted = std::move(FChainLinesDeleted);
    FLines->OnInserted = std::move(FChainLinesInserted);
    FLines->OnPutted = std::move(FChainLinesPutted);
    FLines->OnBeforePutted = std::move(FChainLinesBeforePutted);
    FLines->OnChanging = std::move(FChainLinesChanging);
    FLines->OnChange = std::move(FChainLinesChanged);
    FUndoList->OnAddedUndo = std::move(FChainUndoAdded);
    FRedoList->OnAddedUndo = std::move(FChainRedoAdded);
    // A moved-from handler is not guaranteed to be empty, so each saved one is cleared explicitly.
    FChainLinesCleared = nullptr;
    FChainLinesDeleted = nullptr;
    FChainLinesInserted = nullptr;
    FChainLinesPutted = nullptr;
    FChainLinesBeforePutted = nullptr;
    FChainLinesChanging = nullptr;
    FChainLinesChanged = nullptr;
    FChainUndoAdded = nullptr;
    FChainRedoAdded = nullptr;
    FLines = FOriginal.Lines;
    FUndoList = FOriginal.UndoList;
    FRedoList = FOriginal.RedoList;
    // During destruction the pointers and handlers are restored, but the view is not rebuilt.
    if (FDestroying)
        return;
    RefreshViewForStore(caretInView);
}

void TCustomWrenpad::ChainEditor(TCustomWrenpad *AEditor)
{
    // A control that is chained itself shows its lender's store: that lender is the one to follow,
    // so that unchaining or freeing the middle control leaves no handler of its own in the store.
    while (AEditor && AEditor->FChainedEditor)
        AEditor = AEditor->FChainedEditor;
    // The walk can end at this control, when AEditor already shows this control's store; chaining
    // to itself is then ignored.
    if (!AEditor || AEditor == this)
        return;
    HookEditorLines(AEditor->Lines(), AEditor->UndoList(), AEditor->RedoList());
    InitCodeFolding();
    // Set only after hooking, because HookEditorLines refuses a control whose FChainedEditor is
    // set.
    FChainedEditor = AEditor;
    // Appending keeps FChainedBy in the order the handlers were stacked, which RemoveChainedEditor
    // relies on.
    AEditor->FChainedBy.push_back(this);
    UpdateScrollBars();
}

void TCustomWrenpad::RemoveChainedEditor()
{
    if (!FChainedEditor)
        return;
    TCustomWrenpad *lender = FChainedEditor;
    std::vector<TCustomWrenpad *> &chain = lender->FChainedBy;
    const auto self = std::find(chain.begin(), chain.end(), this);
    // Handlers stack in the order the controls were chained: the later ones come off first and go
    // back afterwards, so that none keeps a handler of this control.
    const std::vector<TCustomWrenpad *> later(self + 1, chain.end());
    // If B, C and D are chained in that order and B leaves, D is unhooked, then C, then B; C and D
    // are afterwards chained again in their old order.
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
        (*it)->FChainedEditor = nullptr;
        (*it)->UnhookEditorLines();
    }
    FChainedEditor = nullptr;
    UnhookEditorLines();
    // Drops the later controls along with this one, since ChainEditor appends them again and they
    // would otherwise be listed twice.
    chain.erase(self, chain.end());
    for (TCustomWrenpad *editor : later)
        editor->ChainEditor(lender);
}

// Key bindings

void TCustomWrenpad::AddKeyCommand(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey,
                                   TShiftState ASecondaryShift, std::uint16_t ASecondaryKey)
{
    // No search for an existing binding is made here; each call asks the list for a new item and
    // fills it in.
    TWrenpadKeyCommand *command = FKeyCommands->NewItem();
    command->SetCommand(ACommand);
    command->SetKey(AKey);
    command->SetSecondaryKey(ASecondaryKey);
    command->SetShiftState(AShift);
    command->SetSecondaryShiftState(ASecondaryShift);
}
