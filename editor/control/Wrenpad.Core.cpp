// Construction, sub-objects and their change handlers, update brackets, size and font changes, the
// caret and the back buffer.

#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

#include <cmath>

// Builds the sub-objects in the order they need each other: the fonts before the paint helper that
// measures them, the lines before the tokenizer that reads them, and the margin, minimap and
// search before the left margin width is summed up. Each settings object gets its change handler
// right after it is made; the first layout comes last, when everything the handlers touch exists.
TCustomWrenpad::TCustomWrenpad(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    resize(200, 150);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt does not clear the background of an opaque viewport, so painting has to cover every pixel
    // of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Scroll bars are shown by the window-message layer; until then the client is the whole area.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);

    FSystemMetrics.HorizontalDrag = QApplication::startDragDistance();
    FSystemMetrics.VerticalDrag = QApplication::startDragDistance();
    FSystemMetrics.VerticalScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FDoubleClickTime = QApplication::doubleClickInterval();
    FLineNumbers.ResetCache = true;

    FCodeFolding = std::make_unique<TWrenpadCodeFolding>();
    FCodeFolding->OnChange = [this](TWrenpadCodeFoldingChanges AEvent) { CodeFoldingChanged(AEvent); };
    FCodeFoldings.AllRanges = std::make_unique<TWrenpadAllCodeFoldingRanges>();
    FCodeFoldings.DelayTimer = new TWrenpadTimer(this);
    FCodeFoldings.DelayTimer->SetInterval(int(FCodeFolding->DelayInterval()));
    connect(FCodeFoldings.DelayTimer, &QTimer::timeout, this, [this] {
        // The timer is switched off on its first tick, so one start gives at most one scan.
        FCodeFoldings.DelayTimer->SetEnabled(false);
        if (FCodeFoldings.Rescan)
            RescanCodeFoldingRanges();
    });
    FColors = std::make_unique<TWrenpadColors>();
    FColors->OnChange = [this](TWrenpadPersistent *) { ColorsChanged(); };
    FMatchingPairs = std::make_unique<TWrenpadMatchingPairs>();
    FLineSpacing = 0;
    FSpecialChars = std::make_unique<TWrenpadSpecialChars>();
    FSpecialChars->SetOnChange([this](TWrenpadPersistent *) { Repaint(); });
    FCaret = std::make_unique<TWrenpadCaret>();
    FCaret->SetOnChange([this](TWrenpadPersistent *) { CaretChanged(); });
    FOwnLines = std::make_unique<TWrenpadLines>(this);
    // FLines is a plain pointer in use beside its owner FOwnLines, and FOriginal remembers the
    // control's own store. The two undo lists below are set up in the same way.
    FLines = FOwnLines.get();
    FOriginal.Lines = FLines;
    WireLines();
    FUnknownChars = std::make_unique<TWrenpadUnknownChars>();
    FUnknownChars->SetOnChange([this](TWrenpadPersistent *) { UnknownCharsChanged(); });
    FState.UnknownChars = FUnknownChars.get();
    FFonts = std::make_unique<TWrenpadFonts>();
    FFonts->OnChange = [this](TWrenpadPersistent *) { FontChanged(); };
    // Each font also reports its own changes, so altering the size of a single font lays the
    // control out again just as replacing the whole set does.
    for (TFont *font : {&FFonts->CodeFoldingHint(), &FFonts->CompletionProposal(), &FFonts->LineNumbers(),
                        &FFonts->Minimap(), &FFonts->Ruler(), &FFonts->Text()})
        font->OnChange = [this](TFont *) { FontChanged(); };
    FFontStyles = std::make_unique<TWrenpadFontStyles>();
    FPaintHelper = std::make_unique<TWrenpadPaintHelper>(TFontStyles{}, &FFonts->Text());
    FItalic.Offset = 0;
    FUndo = std::make_unique<TWrenpadUndo>();
    FOwnUndoList = std::make_unique<TWrenpadUndoList>();
    FOwnRedoList = std::make_unique<TWrenpadUndoList>();
    FUndoList = FOwnUndoList.get();
    FRedoList = FOwnRedoList.get();
    FUndoList->OnAddedUndo = [this](TWrenpadUndoList *ASender) { AddedUndo(ASender); };
    FRedoList->OnAddedUndo = [this](TWrenpadUndoList *ASender) { AddedUndo(ASender); };
    FOriginal.UndoList = FUndoList;
    FOriginal.RedoList = FRedoList;
    FSelection = std::make_unique<TWrenpadSelection>();
    FSelection->SetOnChange([this](TWrenpadPersistent *) { Repaint(); });
    FBookmarkList = std::make_unique<TWrenpadMarkList>(this);
    FBookmarkList->OnChange = [this](TWrenpadMarkList *) { Repaint(); };
    FMarkList = std::make_unique<TWrenpadMarkList>(this);
    FMarkList->OnChange = [this](TWrenpadMarkList *) { Repaint(); };
    FRightMargin = std::make_unique<TWrenpadRightMargin>();
    FRightMargin->SetOnChange([this](TWrenpadPersistent *) { RightMarginChanged(); });
    FRuler = std::make_unique<TWrenpadRuler>();
    FRuler->SetOnChange([this](TWrenpadPersistent *) { RulerChanged(); });
    FTabs = std::make_unique<TWrenpadTabs>();
    FTabs->SetOnChange([this](TWrenpadPersistent *) { TabsChanged(); });
    FOvertypeMode = TWrenpadOvertypeMode::omInsert;
    FKeyboardHandler = std::make_unique<TWrenpadKeyboardHandler>();
    FKeyCommands = std::make_unique<TWrenpadKeyCommands>(this);
    FKeyCommands->ResetDefaults();
    FState.WantReturns = true;
    FLineNumbers.TopLine = 1;
    // View positions are column and row, both from 1. Text positions are a character from 1 and a
    // line from 0, so {1, 1} here and {1, 0} below are both the start of the text.
    FViewPosition = {1, 1};
    FPosition.SelectionStart = {1, 0};
    FPosition.SelectionEnd = {1, 0};
    // Stored without the setter, which is why the drop setting has to be brought in line by the
    // call that follows.
    FOptions = TWrenpadOptions::FromBits(2550);
    UpdateAcceptDrops();
    FScrollHelper.HorizontalPosition = 0;
    // No real scroll position is -1, so the first comparison with these values finds a difference.
    FScrollHelper.LastHorizontalPosition = -1;
    FScrollHelper.LastVerticalPosition = -1;

    FScrollHelper.Timer = new TWrenpadTimer(this);
    FScrollHelper.Timer->SetInterval(100);
    FMouse.ScrollTimer = new TWrenpadTimer(this);
    FMouse.ScrollTimer->SetInterval(100);
    connect(FScrollHelper.Timer, &QTimer::timeout, this, [this] { ScrollTimerHandler(); });
    connect(FMouse.ScrollTimer, &QTimer::timeout, this, [this] { MouseScrollTimerHandler(); });
    FCompletionProposal = std::make_unique<TWrenpadCompletionProposal>();
    FCompletionProposalTimer = new TWrenpadTimer(this);
    connect(FCompletionProposalTimer, &QTimer::timeout, this, [this] { CompletionProposalTimerHandler(); });
    FSearch = std::make_unique<TWrenpadSearch>();
    FSearch->SetOnChange([this](TWrenpadSearchChanges AEvent) { SearchChanged(AEvent); });
    CreateSearchEngine(FSearch->Engine());
    FReplace = std::make_unique<TWrenpadReplace>();
    FReplace->OnChange = [this](TWrenpadReplaceChanges AEvent) { ReplaceChanged(AEvent); };
    FScroll = std::make_unique<TWrenpadScroll>();
    FScroll->SetOnChange([this](TWrenpadPersistent *) { ScrollChanged(); });
    UpdateGestures();
    CreateScrollShadow();
    FMinimap = std::make_unique<TWrenpadMinimap>();
    FMinimap->SetOnChange([this](TWrenpadPersistent *) { MinimapChanged(); });
    FActiveLine = std::make_unique<TWrenpadActiveLine>();
    FActiveLine->SetOnChange([this](TWrenpadPersistent *ASender) { ActiveLineChanged(ASender); });
    FWordWrap = std::make_unique<TWrenpadWordWrap>();
    FWordWrap->SetOnChange([this](TWrenpadPersistent *) { WordWrapChanged(); });
    FSyncEdit = std::make_unique<TWrenpadSyncEdit>();
    FSyncEdit->SetOnChange([this](TWrenpadPersistent *) { SyncEditChanged(); });
    FLeftMargin = std::make_unique<TWrenpadLeftMargin>(this);
    FLeftMargin->SetOnChange([this](TWrenpadPersistent *ASender) { LeftMarginChanged(ASender); });

    FLeftMarginCharWidth = FPaintHelper->CharWidth();
    FLeftMarginWidth = GetLeftMarginWidth();

    FHighlightLine = std::make_unique<TWrenpadHighlightLine>(this);
    FOwnHighlighter = std::make_unique<TWrenpadHighlighterTokenizer>(this, FLines);
    FHighlighter = FOwnHighlighter.get();
    FSearchAll = std::make_unique<TWrenpadEngineSearchAll>();

    // The caret blinks at the platform's cursor flash time (a full on-off cycle).
    FCaretBlinkTimer = new TWrenpadTimer(this);
    // Each tick flips the caret once, so the interval is half of the cycle: a flash time of 1000
    // ms gives 500 ms on and 500 ms off. A negative flash time counts as 0.
    FCaretBlinkTimer->SetInterval(qMax(0, QApplication::cursorFlashTime() / 2));
    connect(FCaretBlinkTimer, &QTimer::timeout, this, [this] { CaretBlink(); });

    CreateMouseScrollCursors();

    // This reads the highlighter, the ruler, the minimap and the word wrap, so it cannot move
    // further up. TabsChanged then hands the tab width to the lines.
    SizeOrFontChanged(true);
    TabsChanged();
}

TCustomWrenpad::~TCustomWrenpad()
{
    // ResetCaret, StartBackgroundScan and ScanInBackground return at once when this is set, so the
    // calls below cannot start new work on a control that is going away.
    FDestroying = true;
    // A fold scan left to the event loop reads the lines and the definition: it goes first.
    if (FBackgroundScan)
        FBackgroundScan->stop();
    FFoldScan.reset();
    // The completion popup is a child window that outlives the members it is chained into.
    FreeCompletionProposalPopupWindow();
    // A sync edit still on leaves its undo block open; it closes with the control.
    if (FSyncEdit->InEditor) {
        // The flag is cleared before the block is closed, so that whatever closing the block sets
        // off no longer sees a running sync edit.
        FSyncEdit->InEditor = false;
        FUndoList->EndBlock();
    }
    FSyncEdit->Abort();
    // Controls showing this one's lines let go of them before they are freed.
    while (!FChainedBy.empty())
        FChainedBy.back()->RemoveChainedEditor();
    RemoveChainedEditor();
    // The line store's handlers call back into the control; detach them before members go.
    FLines->OnChanging = nullptr;
    FLines->OnChange = nullptr;
    FLines->OnCleared = nullptr;
    FLines->OnInserted = nullptr;
    FLines->OnDeleted = nullptr;
    FLines->OnPutted = nullptr;
    FLines->OnBeforePutted = nullptr;
    FLines->OnBeforeSetText = nullptr;
    FLines->OnAfterSetText = nullptr;
    FLines->PaintProgress = nullptr;
    // These tables and the highlighted range hold plain pointers into the fold store and own
    // nothing, so they are emptied before the store is destroyed with the members.
    FCodeFoldings.RangeFromLine.clear();
    FCodeFoldings.RangeToLine.clear();
    FHighlightedFoldRange = nullptr;
}

// Connects the current line store to this control. The destructor clears the same ten callbacks
// one by one, so a callback added here has to be cleared there too, or the store could call into a
// half-destroyed control.
void TCustomWrenpad::WireLines()
{
    FLines->OnChanging = [this](TWrenpadLines *) { LinesChanging(); };
    FLines->OnChange = [this](TWrenpadLines *) { LinesChanged(); };
    FLines->OnCleared = [this](TWrenpadLines *) { LinesCleared(); };
    FLines->OnInserted = [this](TWrenpadLines *, int AIndex, int ACount) { LinesInserted(AIndex, ACount); };
    FLines->OnDeleted = [this](TWrenpadLines *, int AIndex, int ACount) { LinesDeleted(AIndex, ACount); };
    FLines->OnPutted = [this](TWrenpadLines *, int AIndex, int ACount) { LinesPutted(AIndex, ACount); };
    FLines->OnBeforePutted = [this](TWrenpadLines *, int AIndex, int) { LinesBeforePutted(AIndex); };
    // Replacing the whole text makes every fold range stale, so the folds are dropped before the
    // new text is set and scanned again after it.
    FLines->OnBeforeSetText = [this](TWrenpadLines *) { ClearCodeFolding(); };
    FLines->OnAfterSetText = [this](TWrenpadLines *) { InitCodeFolding(); };
    FLines->PaintProgress = [this](TWrenpadLines *) { LinesProgress(); };
}

bool TCustomWrenpad::IsControlVisible() const
{
    // As a stored control: visible unless it was hidden on purpose.
    return !testAttribute(Qt::WA_WState_ExplicitShowHide) || !isHidden();
}

// The handler fills the stream through the reference. The result is null when there is no handler
// or when it leaves the stream empty, so callers must check it.
std::unique_ptr<QIODevice> TCustomWrenpad::CreateHighlighterStream(const QString &AName)
{
    std::unique_ptr<QIODevice> stream;
    if (OnCreateHighlighterStream)
        OnCreateHighlighterStream(this, AName, stream);
    return stream;
}

// The changed flags of both lists are reset before the event, so an edit made inside the handler
// counts as a new change.
void TCustomWrenpad::DoChange()
{
    FUndoList->SetChanged(false);
    FRedoList->SetChanged(false);
    if (OnChange)
        OnChange(this);
}

// Takes ownership of the given highlighter; null goes back to the built-in one, so FHighlighter
// always points to a highlighter afterwards.
void TCustomWrenpad::SetHighlighter(std::unique_ptr<IWrenpadHighlighter> AValue)
{
    FOtherHighlighter = std::move(AValue);
    FHighlighter = FOtherHighlighter ? FOtherHighlighter.get() : FOwnHighlighter.get();
    // The stored ranges came from the previous highlighter and mean nothing to the new one. They
    // are cleared even if the new one has no definition loaded yet, in which case no scan follows.
    for (int i = 0; i < FLines->Count(); ++i)
        FLines->SetRanges(i, nullptr);
    if (FHighlighter->Loaded())
        RescanHighlighterRanges();
    FLineNumbers.ResetCache = true;
    Repaint();
}

void TCustomWrenpad::ClearHighlightLine()
{
    // Items a loaded definition brought are dropped with it.
    TWrenpadHighlightLineItems &items = FHighlightLine->Items();
    // Runs backwards, so that deleting an item does not shift the ones still to be looked at.
    for (int i = items.Count() - 1; i >= 0; --i)
        if (items.Items(i).Options().Contains(TWrenpadHighlightLineItemOption::hlDeleteOnHighlighterLoad))
            items.Delete(i);
}

// False means no handler is set, and AKeywords is then left as it was. With a handler the list is
// emptied first and the result is true, even if nothing was added.
bool TCustomWrenpad::AdditionalKeywords(const QString &AHighlighterName, QStringList &AKeywords)
{
    if (!OnAdditionalKeywords)
        return false;
    AKeywords.clear();
    OnAdditionalKeywords(this, AHighlighterName, AKeywords);
    return true;
}

void TCustomWrenpad::SetFoldStore(std::unique_ptr<IWrenpadFoldStore> AValue)
{
    // The lookups point into the old store, which goes now, update or not.
    DropCodeFolding();
    // A null store brings back the default kind, so AllRanges can be used everywhere without a
    // check.
    FCodeFoldings.AllRanges = AValue ? std::move(AValue) : std::make_unique<TWrenpadAllCodeFoldingRanges>();
    FLineNumbers.ResetCache = true;
}

void TCustomWrenpad::SetSearchAll(std::unique_ptr<IWrenpadSearchAll> AValue)
{
    FSearchAll = AValue ? std::move(AValue) : std::make_unique<TWrenpadEngineSearchAll>();
}

// Brackets

void TCustomWrenpad::BeginUpdate()
{
    // The paint lock is taken first and released last, after the lines have ended their own
    // update. Every call needs a matching EndUpdate; one too many there raises an assertion in
    // DecPaintLock.
    IncPaintLock();
    // Only the outermost bracket saves and clears the folds. It has to happen before the lines
    // enter their update, because ClearCodeFolding does nothing while they are updating.
    if (!FLines->Updating() && !FUndoList->InsideUndoBlock()) {
        SaveCollapsedFolds();
        ClearCodeFolding();
    }
    FLines->BeginUpdate();
}

void TCustomWrenpad::EndUpdate()
{
    FLines->EndUpdate();
    DecPaintLock();
    // An inner bracket, or one inside an undo block, stops here; the outermost one does the
    // rescans and sends a single change event for the whole batch.
    if (FLines->Updating() || FUndoList->InsideUndoBlock())
        return;
    // Only the lines the update changed are tokenized again: the others keep their ranges.
    ScheduleHighlighterRanges();
    InitCodeFolding();
    // A fold scan left to the event loop brings the collapsed folds back when it ends.
    if (!FFoldScan)
        RestoreCollapsedFolds();
    EnsureCursorPositionVisible(false, false);
    SearchAll();
    DoChange();
    Repaint();
}

void TCustomWrenpad::DecPaintLock()
{
    if (FPaintLock <= 0)
        throw EAssertionFailed(QStringLiteral("Assertion failed: paint lock is not held (%1, line %2)")
                                   .arg(QString::fromUtf8(__FILE__))
                                   .arg(__LINE__));
    --FPaintLock;
    // Only the release of the last lock catches up on the scroll bars, the caret and the paint.
    // UpdateCaret sets sfCaretChanged when it is called under a lock, and that is the request
    // fulfilled here.
    if (FPaintLock == 0) {
        UpdateScrollBars();
        if (FState.Flags.Contains(TWrenpadStateFlag::sfCaretChanged))
            UpdateCaret();
        Repaint();
    }
}

// Both lists are locked and unlocked together, so each call needs its UnlockUndo.
void TCustomWrenpad::LockUndo()
{
    FUndoList->Lock();
    FRedoList->Lock();
}

void TCustomWrenpad::UnlockUndo()
{
    FUndoList->Unlock();
    FRedoList->Unlock();
}

void TCustomWrenpad::ClearUndo()
{
    FUndoList->Clear();
    FRedoList->Clear();
}

// Properties

void TCustomWrenpad::SetCodeFolding(const TWrenpadCodeFolding &AValue)
{
    FCodeFolding->Assign(AValue);
    if (AValue.Visible())
        InitCodeFolding();
}

// Null removes all key commands; it does not bring back the defaults.
void TCustomWrenpad::SetKeyCommands(const TWrenpadKeyCommands *AValue)
{
    if (AValue)
        FKeyCommands->Assign(*AValue);
    else
        FKeyCommands->Clear();
}

void TCustomWrenpad::SetAlwaysShowCaret(bool AValue)
{
    if (FCaretHelper.ShowAlways == AValue)
        return;
    FCaretHelper.ShowAlways = AValue;
    // With the focus the caret is shown anyway, so the new setting first matters when the focus
    // leaves. Without it, the caret has to appear or vanish now.
    if (FDestroying || HasFocus())
        return;
    if (AValue)
        ResetCaret();
    else
        HideCaret();
}

void TCustomWrenpad::SetBorderStyle(TBorderStyle AValue)
{
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    setFrameShape(AValue == TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TCustomWrenpad::SetBorderWidth(int AValue)
{
    // A negative width counts as 0 before the comparison, so setting -5 on a control without a
    // border changes nothing.
    AValue = qMax(AValue, 0);
    if (FBorderWidth == AValue)
        return;
    FBorderWidth = AValue;
    setViewportMargins(AValue, AValue, AValue, AValue);
}

bool TCustomWrenpad::CanPaste() const
{
    if (GetReadOnly())
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void TCustomWrenpad::SetFullFilename(const QString &AValue)
{
    FFile.FullName = AValue;
    const QFileInfo info(AValue);
    QString path = info.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // QFileInfo gives "." as the path of a bare name, so the path is kept only if the value holds
    // a slash: "notes.txt" gives an empty path, "/a/notes.txt" gives "/a/". The check above avoids
    // a double slash for files in the root.
    FFile.Path = AValue.contains(QLatin1Char('/')) ? path : QString();
    FFile.Name = info.fileName();
}

bool TCustomWrenpad::FoldingOnCurrentLine()
{
    // RangeFromLine is indexed by line numbers from 1 while text lines count from 0. The table is
    // empty when no folds were scanned, hence the bounds check.
    const int line = TextPosition().Line + 1;
    return line >= 0 && line < int(FCodeFoldings.RangeFromLine.size()) && FCodeFoldings.RangeFromLine[line];
}

void TCustomWrenpad::SetHorizontalScrollPosition(int AValue)
{
    // A value beyond the maximum is refused and the old position stays; a negative one becomes 0.
    // With word wrap active the accepted position is 0 as well, since there is nothing to scroll
    // to.
    if (AValue > GetHorizontalScrollMax())
        return;
    if (WordWrapActive() || AValue < 0)
        AValue = 0;
    if (AValue != FScrollHelper.HorizontalPosition) {
        FScrollHelper.HorizontalPosition = AValue;
        UpdateScrollBars();
        Repaint();
    }
}

bool TCustomWrenpad::InlineSelectionAvailable() const
{
    return FSelection->Visible() && FPosition.SelectionStart.Line == FPosition.SelectionEnd.Line &&
           FPosition.SelectionStart.Char != FPosition.SelectionEnd.Char;
}

void TCustomWrenpad::SetModified(bool AValue)
{
    // The event is sent only on the step from unmodified to modified, not on each edit.
    if (FState.Modified == AValue)
        return;
    FState.Modified = AValue;
    if (AValue) {
        if (OnModified)
            OnModified(this);
        return;
    }
    // When the text becomes unmodified, a break in the undo list keeps later edits from being
    // grouped with earlier ones, so a grouped undo stops at this state.
    if (FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo) && FUndoList->CanUndo())
        FUndoList->AddGroupBreak();
    ClearModifiedLineStates();
    Repaint();
}

void TCustomWrenpad::SetOptions(TWrenpadOptions AValue)
{
    if (FOptions == AValue)
        return;
    const bool dropFilesChanged =
        FOptions.Contains(TWrenpadOption::eoDropFiles) != AValue.Contains(TWrenpadOption::eoDropFiles);
    FOptions = AValue;
    (void)dropFilesChanged;
    UpdateAcceptDrops();
    Repaint();
}

void TCustomWrenpad::SetOption(TWrenpadOption AOption, bool AEnabled)
{
    // Options numbered above 15 are ignored here. Unlike SetOptions, this does not ask for a
    // repaint.
    if (static_cast<int>(AOption) > 15)
        return;
    FOptions.Set(AOption, AEnabled);
    UpdateAcceptDrops();
}

void TCustomWrenpad::SetOvertypeMode(TWrenpadOvertypeMode AValue)
{
    if (FOvertypeMode == AValue)
        return;
    FOvertypeMode = AValue;
    // The two modes may have different caret styles, so size and offset are worked out again
    // before the caret is shown.
    ResetCaret();
    ShowCaret();
}

void TCustomWrenpad::SetSimpleMode(bool AValue)
{
    if (FSimpleMode == AValue)
        return;
    FSimpleMode = AValue;
    // Without a loaded file there are no ranges or folds to adapt. Leaving simple mode needs a
    // scan of the whole text, because ScanPendingRanges throws away pending lines while the mode
    // is on.
    if (FFile.Loaded) {
        if (AValue) {
            ClearCodeFolding();
        } else if (FHighlighter->Loaded()) {
            RescanHighlighterRanges();
            InitCodeFolding();
        }
    }
    Repaint();
}

void TCustomWrenpad::SetTopLine(int AValue)
{
    const int rows = qMax(1, LineNumbersCount());
    int maximum;
    // With the past-end option the last row may become the top one. During a selection this is
    // suspended, except for the value already set, so dragging does not run past the end but the
    // view does not jump back either.
    if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfFileMarker) &&
        (!FState.Flags.Contains(TWrenpadStateFlag::sfInSelection) || AValue == FLineNumbers.TopLine))
        maximum = rows;
    else
        maximum = rows - FLineNumbers.VisibleCount + 1;
    // With 100 rows and 30 visible the maximum is 71, which puts row 100 at the bottom. A text of
    // 10 rows gives -19, and the outer bound turns it into 1.
    AValue = qMax(1, qMin(AValue, maximum));
    if (AValue == FLineNumbers.TopLine)
        return;
    FLineNumbers.TopLine = AValue;
    if (FMinimap->Visible() && !FScroll->Dragging)
        FMinimap->TopLine = qMax(
            1,
            AValue - std::abs(int(std::trunc(double(FMinimap->VisibleLineCount - FLineNumbers.VisibleCount) *
                                             (double(AValue) / qMax(1, rows - FLineNumbers.VisibleCount))))));
    UpdateScrollBars();
    Repaint();
}

// Geometry

int TCustomWrenpad::GetLeftMarginWidth()
{
    // This is the x where the text begins, so the minimap and the search map count only when they
    // stand at the left. Simple mode has no fold strip.
    int width = FLeftMargin->GetWidth();
    if (!FSimpleMode)
        width += FCodeFolding->GetWidth();
    if (FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
        width += FMinimap->GetWidth();
    if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft)
        width += FSearch->Map().GetWidth();
    return width;
}

int TCustomWrenpad::GetTextAreaWidth()
{
    // Here the side does not matter: a strip takes its width from the text wherever it stands. The
    // result never falls below 0 in a very narrow control.
    return qMax(0, ClientWidth() - FLeftMargin->GetWidth() - FCodeFolding->GetWidth() - FMinimap->GetWidth() -
                       FSearch->Map().GetWidth() - 2);
}

int TCustomWrenpad::GetHorizontalScrollMax()
{
    // With a longest line of 200 characters of 8 pixels and a page of 600, the maximum is 1600;
    // scrolling past the line end adds one page and makes it 2200. Short texts still give one
    // page.
    int result = qMax(FScrollHelper.PageWidth, FLines->GetLengthOfLongestLine() * CharWidth());
    if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine))
        result += FScrollHelper.PageWidth;
    return result;
}

// ALine counts from 1, the mark lists from 0. The first mark with a colour of its own wins over
// the bookmark colour, which serves as the fallback; clNone means the line has no special
// background.
TColor TCustomWrenpad::GetMarkBackgroundColor(int ALine)
{
    TColor result = clNone;
    QList<TWrenpadMark *> marks;
    if (FColors->BookmarkLineBackground() != clNone) {
        FBookmarkList->GetMarksForLine(ALine - 1, marks);
        if (!marks.isEmpty())
            result = FColors->BookmarkLineBackground();
    }
    marks.clear();
    FMarkList->GetMarksForLine(ALine - 1, marks);
    for (TWrenpadMark *mark : marks)
        if (mark->Background() != clNone)
            return mark->Background();
    return result;
}

void TCustomWrenpad::UpdateColors()
{
    QPalette palette = viewport()->palette();
    // A colour that is not valid leaves the palette entry as it was.
    const QColor background = ColorToQColor(FColors->EditorBackground());
    if (background.isValid())
        palette.setColor(QPalette::Base, background);
    const QColor foreground = ColorToQColor(FColors->EditorForeground());
    if (foreground.isValid())
        palette.setColor(QPalette::Text, foreground);
    viewport()->setPalette(palette);
    FFonts->CodeFoldingHint().SetColor(FColors->CodeFoldingHintText());
    FFonts->CompletionProposal().SetColor(FColors->CompletionProposalForeground());
    FFonts->LineNumbers().SetColor(FColors->LeftMarginLineNumbers());
    FFonts->Ruler().SetColor(FColors->RulerNumbers());
    FFonts->Text().SetColor(FColors->EditorForeground());
}

void TCustomWrenpad::SizeOrFontChanged(bool AFontChanged)
{
    // Nothing is measured while a definition loads, while the control is hidden or while size
    // changes are blocked. showEvent calls this again, so a size set while hidden is taken up
    // then.
    if (FHighlighter->Loading() || !IsControlVisible() || !FState.CanChangeSize)
        return;
    // The helper measures whatever font was set last, so the text font has to be in place before
    // the character width and the line height are read.
    FPaintHelper->SetBaseFont(&FFonts->Text());
    if (FPaintHelper->CharWidth() == 0)
        return;
    const int width = GetTextAreaWidth();
    // Only whole rows count: 610 pixels with a line height of 20 give 30 rows, or 29 when the
    // ruler takes one of them.
    int rows = ClientHeight() / qMax(1, LineHeight());
    if (FRuler->Visible() && !FSimpleMode)
        --rows;
    // Resizing by a few pixels often changes neither the width of the text nor the row count; then
    // the caches and the wrapped rows are kept.
    if (!FHighlighter->Changed() && width == FScrollHelper.PageWidth && rows == FLineNumbers.VisibleCount &&
        !AFontChanged)
        return;
    FItalic.OffsetCache.fill(0);
    const bool widthChanged = width != FScrollHelper.PageWidth;
    FScrollHelper.PageWidth = width;
    FLineNumbers.VisibleCount = rows;
    if (FMinimap->Visible()) {
        // The helper is switched to the minimap's font only for this measurement. It has to be
        // switched back below, because the wrapping, the caret and the fold width that follow use
        // the metrics of the text font.
        FPaintHelper->SetBaseFont(&FFonts->Minimap());
        // A row of at least one pixel, however small the minimap's font.
        FMinimap->CharHeight = qMax(1, FPaintHelper->CharHeight() - 1);
        FMinimap->VisibleLineCount = ClientHeight() / qMax(1, FMinimap->CharHeight);
        FMinimap->TopLine = qMax(
            1, FLineNumbers.TopLine -
                   std::abs(int(std::trunc(double(FMinimap->VisibleLineCount - FLineNumbers.VisibleCount) *
                                           (double(FLineNumbers.TopLine) /
                                            qMax(1, FLineNumbers.Count - FLineNumbers.VisibleCount))))));
        FPaintHelper->SetBaseFont(&FFonts->Text());
    }
    // The wrapped rows depend on the width. The caret is remembered as a text position, since its
    // row and column on screen may differ once the rows are rebuilt.
    if (widthChanged && WordWrapActive()) {
        const TWrenpadTextPosition caret = TextPosition();
        CreateLineNumbersCache(true);
        SetTextPosition(caret);
    }
    if (AFontChanged) {
        if (FLeftMargin->LineNumbers().Visible())
            LeftMarginChanged(FLeftMargin.get());
        ResetCaret();
        FState.Flags.Exclude(TWrenpadStateFlag::sfCaretChanged);
    }
    if (FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoAutoWidth)) {
        // The fold strip gets an even width, so that it has equal halves: a character height of 17
        // gives 16.
        int foldWidth = FPaintHelper->CharHeight();
        if (foldWidth % 2 == 1)
            --foldWidth;
        FCodeFolding->SetWidth(foldWidth);
    }
    if (FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoAutoPadding))
        FCodeFolding->SetPadding(2);
    UpdateLeftMarginWidth();
    // Forgets the last positions, so that the scroll bars count as changed even if the scroll
    // position is the same; the page size behind them may be new.
    FScrollHelper.LastHorizontalPosition = -1;
    FScrollHelper.LastVerticalPosition = -1;
    UpdateScrollBars();
}

void TCustomWrenpad::UpdateLeftMarginWidth()
{
    if (FLeftMargin->Autosize()) {
        // The digit count follows the number of lines, so the margin can grow when the text does,
        // for example from 99 to 100 lines.
        if (FLeftMargin->LineNumbers().Visible())
            FLeftMargin->AutosizeDigitCount(FLines->Count());
        // Line numbers have a font of their own, so the helper is borrowed for the measurement and
        // given back to the text font before anything else measures with it.
        FPaintHelper->SetBaseFont(&FFonts->LineNumbers());
        const int charWidth = FPaintHelper->CharWidth();
        const int width = FLeftMargin->RealLeftMarginWidth(charWidth);
        FLeftMarginCharWidth = charWidth;
        FPaintHelper->SetBaseFont(&FFonts->Text());
        if (width != FLeftMargin->Width()) {
            // Stored without the margin's notification, so that this does not run again.
            FLeftMargin->SetOnChange(nullptr);
            FLeftMargin->SetWidth(width);
            FLeftMargin->SetOnChange([this](TWrenpadPersistent *ASender) { LeftMarginChanged(ASender); });
            // A wider margin leaves less room for the text, and with word wrap the rows no longer
            // fit the new width, so their cache is marked for rebuilding.
            FScrollHelper.PageWidth = GetTextAreaWidth();
            if (WordWrapActive()) {
                FLineNumbers.ResetCache = true;
                UpdateScrollBars();
            }
        }
    }
    // Refreshed even without autosizing, because the fold strip, the minimap or the search map may
    // have changed their widths.
    FLeftMarginWidth = GetLeftMarginWidth();
}

void TCustomWrenpad::LeftMarginChanged(TWrenpadPersistent *)
{
    if (FHighlighter->Loading())
        return;
    UpdateLeftMarginWidth();
    Repaint();
}

void TCustomWrenpad::CreateSearchEngine(TWrenpadSearchEngine AEngine)
{
    // An engine of the same kind is kept. Search and replace share this one engine, so a change of
    // either setting replaces it for both.
    if (FSearchEngine && FSearchEngine->Engine() == AEngine)
        return;
    FSearchEngine.reset();
    FSearchEngine = CreateSearchEngineOfKind(AEngine);
}

// Change handlers

void TCustomWrenpad::CodeFoldingChanged(TWrenpadCodeFoldingChanges AEvent)
{
    // When the fold strip is hidden, or simple mode is on, all folds are opened, so no text stays
    // folded away without a strip to open it from.
    if (AEvent == TWrenpadCodeFoldingChanges::fcVisible) {
        if (FSimpleMode || !FCodeFolding->Visible())
            ExpandAll();
        else
            InitCodeFolding();
    }
    UpdateLeftMarginWidth();
    FCodeFoldings.DelayTimer->SetInterval(int(FCodeFolding->DelayInterval()));
    Repaint();
}

void TCustomWrenpad::ColorsChanged()
{
    UpdateColors();
    Repaint();
}

void TCustomWrenpad::CaretChanged()
{
    ResetCaret();
}

void TCustomWrenpad::UnknownCharsChanged()
{
    FLines->SetUnknownCharsVisible(FUnknownChars->Visible());
}

void TCustomWrenpad::FontChanged()
{
    SizeOrFontChanged(true);
    Repaint();
}

void TCustomWrenpad::AddedUndo(TWrenpadUndoList *ASender)
{
    // Reads the flag that DoChange resets, so the control turns modified with the first recorded
    // change after it.
    if (FUndoList->Changed())
        SetModified(true);
    // A new edit makes the undone steps invalid. Redoing also adds items to the undo list, and
    // clearing then would destroy the steps still waiting to be redone.
    if (ASender == FUndoList && !FUndoList->InsideRedo()) {
        const TWrenpadUndoItem *item = FUndoList->PeekItem();
        // Moving the caret or the selection changes no text, so what was undone can still be redone.
        if (item && item->ChangeReason() != TWrenpadChangeReason::crCaret &&
            item->ChangeReason() != TWrenpadChangeReason::crSelection &&
            item->ChangeReason() != TWrenpadChangeReason::crGroupBreak)
            FRedoList->Clear();
    }
}

void TCustomWrenpad::RightMarginChanged()
{
    // Only a wrap width tied to the right margin depends on it; with any other wrap width the rows
    // stay valid.
    if (FWordWrap->Active() && FWordWrap->Width() == TWrenpadWordWrapWidth::wwwRightMargin)
        FLineNumbers.ResetCache = true;
    if (!FLines->Streaming())
        Repaint();
}

void TCustomWrenpad::RulerChanged()
{
    if (!FLines->Streaming() && FFile.Loaded)
        SizeOrFontChanged(false);
    if (!FLines->Streaming())
        Repaint();
}

void TCustomWrenpad::TabsChanged()
{
    FLines->SetTabWidth(FTabs->Width());
    FLines->SetColumns(FTabs->Options().Contains(TWrenpadTabOption::toColumns));
    // A tab's width decides where a wrapped line breaks, so the rows have to be worked out again.
    if (WordWrapActive())
        FLineNumbers.ResetCache = true;
    Repaint();
}

void TCustomWrenpad::SearchChanged(TWrenpadSearchChanges AEvent)
{
    switch (AEvent) {
    case TWrenpadSearchChanges::scRefresh:
        if (FSearch->Enabled())
            SearchAll();
        break;
    case TWrenpadSearchChanges::scSearch:
        // A new search starts from the front: at the start of the search block if one is set, else
        // at the start of the text, and an available selection overrides both. FindNext then goes
        // to the first hit from there. With no hits the caret does not move.
        if (FSearch->Enabled() && SearchAll() && HasParentWindow()) {
            const TWrenpadSearchInSelection &block = FSearch->InSelection();
            if (block.Active() && block.SelectionStartPosition() != block.SelectionEndPosition())
                SetTextPosition(block.SelectionStartPosition());
            else
                SetTextPosition({1, 0});
            if (SelectionAvailable())
                SetTextPosition(SelectionStartPosition());
            FindNext(true);
        }
        break;
    case TWrenpadSearchChanges::scEngineUpdate:
        // The engine is replaced before the search runs, so the hits come from the new one, and
        // the event is sent when the items are up to date.
        CreateSearchEngine(FSearch->Engine());
        SearchAll();
        if (OnSearchEngineChanged)
            OnSearchEngineChanged(this);
        break;
    case TWrenpadSearchChanges::scInSelectionActive:
        // Switching this on takes the present selection as the search block, widened to the
        // nearest break positions on both sides. The selection itself is then collapsed at the
        // caret, so it does not cover the hits.
        if (FSearch->InSelection().Active()) {
            FSearch->InSelection().SetSelectionStartPosition(
                GetPreviousBreakPosition(SelectionStartPosition()));
            FSearch->InSelection().SetSelectionEndPosition(GetNextBreakPosition(SelectionEndPosition()));
            const TWrenpadTextPosition caret = TextPosition();
            FPosition.SelectionStart = FPosition.SelectionEnd = caret;
        }
        SearchAll();
        break;
    case TWrenpadSearchChanges::scVisible:
        SizeOrFontChanged(false);
        break;
    }
    UpdateLeftMarginWidth();
    ClearMinimapBuffer();
    Repaint();
}

void TCustomWrenpad::ReplaceChanged(TWrenpadReplaceChanges AEvent)
{
    if (AEvent == TWrenpadReplaceChanges::rcEngineUpdate)
        CreateSearchEngine(FReplace->Engine());
}

void TCustomWrenpad::ScrollChanged()
{
    UpdateGestures();
    // The strip is rebuilt on every change while visible, since its width or colour may be what
    // changed.
    if (FScroll->Shadow().Visible())
        CreateScrollShadow();
    else
        FreeScrollShadowBitmap();
    UpdateScrollBars();
    Repaint();
}

namespace {

// One alpha per column of a shadow strip AWidth wide: the factor falls off linearly from the strong
// edge, the alpha byte with its fourth power, so that the shade fades quickly.
void MakeShadowAlphas(TWrenpadShadowHelper &AShadow, int AWidth, bool AStrongAtLeft)
{
    // For a width of 4 with the strong edge at the left, the factors are 1, 0.75, 0.5 and 0.25 and
    // the alpha bytes 255, 81, 16 and 1. With the strong edge at the right they are 0, 0.25, 0.5
    // and 0.75. AWidth must be at least 1, since it is the divisor; both callers see to that.
    AShadow.AlphaArray.resize(std::size_t(AWidth));
    if (int(AShadow.AlphaByteArray.size()) != AWidth)
        AShadow.AlphaByteArray.assign(std::size_t(AWidth), 0);
    for (int x = 0; x < AWidth; ++x) {
        const float alpha = float(AStrongAtLeft ? AWidth - x : x) / float(AWidth);
        AShadow.AlphaArray[std::size_t(x)] = alpha;
        const double fourth = double(alpha) * alpha * alpha * alpha;
        AShadow.AlphaByteArray[std::size_t(x)] = std::uint8_t(qMin(qRound(fourth * 255), 255));
    }
}

// The strip's plain colour, one row high: the first paint stretches it to the height it covers.
void MakeShadowBitmap(TWrenpadShadowHelper &AShadow, int AWidth, TColor AColor)
{
    AShadow.Bitmap = QImage(AWidth, 1, QImage::Format_ARGB32);
    AShadow.Bitmap.fill(ColorToQColor(ColorToRGB(AColor)));
}

} // namespace

void TCustomWrenpad::CreateScrollShadow()
{
    const int width = qMax(FScroll->Shadow().Width(), 1);
    MakeShadowBitmap(FScrollShadow, width, FScroll->Shadow().Color());
    MakeShadowAlphas(FScrollShadow, width, true);
}

void TCustomWrenpad::FreeScrollShadowBitmap()
{
    FScrollShadow.Bitmap = QImage();
}

void TCustomWrenpad::MinimapChanged()
{
    if (FMinimap->Visible()) {
        // Remembers that the minimap was on even if no image has been painted yet;
        // FreeMinimapBitmaps relies on it.
        FMinimapBitmapsMade = true;
        ClearMinimapBuffer();
        TWrenpadShadowHelper &shadow = FMinimapHelper.Shadow;
        if (FMinimap->Shadow().Visible()) {
            const int width = qMax(FMinimap->Shadow().Width(), 1);
            MakeShadowBitmap(shadow, width, FMinimap->Shadow().Color());
            // Strongest next to the minimap.
            MakeShadowAlphas(shadow, width, FMinimap->Align() == TWrenpadMinimapAlign::maLeft);
        } else {
            shadow.Bitmap = QImage();
        }
    } else if (!FreeMinimapBitmaps()) {
        return;
    }
    UpdateLeftMarginWidth();
    SizeOrFontChanged(true);
    Repaint();
}

bool TCustomWrenpad::FreeMinimapBitmaps()
{
    // The answer has to be worked out before the images are reset, as it tells whether there was
    // anything to free.
    const bool existed = FMinimapBitmapsMade || !FMinimapHelper.BufferBitmap.isNull() ||
                         !FMinimapHelper.IndicatorBitmap.isNull() || !FMinimapHelper.Shadow.Bitmap.isNull();
    FMinimapBitmapsMade = false;
    FMinimapHelper.BufferBitmap = QImage();
    FMinimapHelper.IndicatorBitmap = QImage();
    FMinimapHelper.Shadow.Bitmap = QImage();
    return existed;
}

void TCustomWrenpad::ActiveLineChanged(TWrenpadPersistent *)
{
    if (!FLines->Streaming())
        Repaint();
}

void TCustomWrenpad::WordWrapChanged()
{
    // The page width comes first because the rows are wrapped to it, and the caret goes through a
    // text position for the same reason as in SizeOrFontChanged. A hidden control skips this part.
    if (IsControlVisible()) {
        FScrollHelper.PageWidth = GetTextAreaWidth();
        const TWrenpadTextPosition caret = TextPosition();
        CreateLineNumbersCache(true);
        SetTextPosition(caret);
    }
    if (!FLines->Streaming())
        Repaint();
}

bool TCustomWrenpad::WordWrapActive() const
{
    // Simple mode turns wrapping off without touching the setting, so callers must ask here and
    // not the setting itself.
    return FWordWrap->Active() && !FSimpleMode;
}

// Code folding

void TCustomWrenpad::ClearCodeFolding()
{
    // Inside an update the folds were saved and cleared once already; the end of the update
    // scans them again.
    if (FLines->Updating())
        return;
    DropCodeFolding();
}

void TCustomWrenpad::DropCodeFolding()
{
    // The running scan goes first, since it works on the store and the tables emptied below.
    // Everything that points into the store is cleared together with it, so no stale range can be
    // reached afterwards.
    FFoldScan.reset();
    FCodeFoldings.AllRanges->ClearAll();
    FCodeFoldings.RangeFromLine.clear();
    FCodeFoldings.RangeToLine.clear();
    FCodeFoldings.TreeLine.clear();
    FCodeFoldings.Exists = false;
    FCodeFoldings.AnyCollapsed = false;
    FHighlightedFoldRange = nullptr;
}

// Brings the ranges of changed lines up to date, as far as line AUpTo and until AStop, given the
// lines scanned so far, says to stop. What remains goes back to FRangesPending. True means nothing
// is pending any more.
bool TCustomWrenpad::ScanPendingRanges(int AUpTo, const std::function<bool(int ALines)> &AStop)
{
    if (FRangesPending.Empty())
        return true;
    // Ranges are not kept without a definition or in simple mode; loading one or leaving simple mode
    // scans the whole text.
    if (FSimpleMode || !FHighlighter->Loaded()) {
        FRangesPending.Clear();
        return true;
    }
    // Take hands over the spans and leaves the pending list to be refilled: each exit from the
    // loop below has to put back what it did not finish.
    const std::vector<std::pair<int, int>> spans = FRangesPending.Take();
    const int count = FLines->Count();
    const bool wordWrap = WordWrapActive();
    // Lines up to here hold their final range.
    int done = -1;
    int scanned = 0;
    // Where a run was left off, to go on from there later.
    int leftAt = -1;
    int leftTo = -1;
    std::size_t index = 0;
    for (; index < spans.size() && leftAt < 0; ++index) {
        const auto [first, last] = spans[index];
        int line = qMax(first, done + 1);
        // Leaves the loop without advancing the index, so this span is put back whole by the last
        // loop. The inner exit below does advance it, because there the rest is put back through
        // leftAt.
        if (line > AUpTo && line <= last)
            break;
        // A run cut at its limit may go on past the span.
        bool cut = false;
        while ((line <= last || cut) && line < count) {
            if (line > AUpTo || (AStop && AStop(scanned))) {
                leftAt = line;
                leftTo = qMax(last, line);
                break;
            }
            // Added in 64 bits, since AUpTo may be INT_MAX and the sum could overflow near it. The
            // pieces keep single runs short, so that AStop is asked often enough.
            const int limit = int(qMin(qint64(AUpTo), qint64(line) + ScanPieceLines - 1));
            const int stop = RescanHighlighterRangesFrom(line, limit);
            const int end = qMin(stop, count - 1);
            // The line the run stopped at starts in a range that may have changed, so its rows may too.
            if (wordWrap)
                RowsPutted(line, end - line + 1);
            scanned += end - line + 1;
            // Stopping exactly at the limit does not prove that the ranges have settled, so the
            // run goes on with the next line even behind the span. Stopping earlier, or at the
            // last line of the text, ends it.
            cut = stop == limit && stop < count - 1;
            done = stop;
            line = stop + 1;
        }
    }
    if (leftAt >= 0)
        FRangesPending.Add(leftAt, leftTo);
    for (; index < spans.size(); ++index)
        FRangesPending.Add(qMax(spans[index].first, done + 1), spans[index].second);
    return FRangesPending.Empty();
}

void TCustomWrenpad::RescanPendingHighlighterRanges()
{
    // Without a line limit or a stop condition this returns only when every pending line is done.
    ScanPendingRanges(INT_MAX, nullptr);
}

void TCustomWrenpad::RescanPendingHighlighterRangesTo(int ALine)
{
    // Pending lines that all lie below ALine do not affect it, so nothing is scanned for them now.
    if (!FRangesPending.Empty() && FRangesPending.First() <= ALine)
        ScanPendingRanges(ALine, nullptr);
}

void TCustomWrenpad::ScheduleHighlighterRanges()
{
    // Small changes are finished at once and show their colours in the next paint. After
    // ForegroundScanLines lines the rest moves to the event loop, so a large change does not block
    // the control.
    if (!ScanPendingRanges(INT_MAX, [](int ALines) { return ALines >= ForegroundScanLines; }))
        StartBackgroundScan();
}

void TCustomWrenpad::StartBackgroundScan()
{
    if (FDestroying)
        return;
    if (!FBackgroundScan) {
        FBackgroundScan = new QTimer(this);
        FBackgroundScan->setSingleShot(true);
        FBackgroundScan->setInterval(0);
        connect(FBackgroundScan, &QTimer::timeout, this, [this] { ScanInBackground(); });
    }
    // ScanInBackground may have set a wait of 20 ms; such a timer is started again without the
    // wait, while one already due at once is left alone.
    if (!FBackgroundScan->isActive() || FBackgroundScan->interval() != 0)
        FBackgroundScan->start(0);
}

void TCustomWrenpad::ScanInBackground()
{
    if (FDestroying)
        return;
    // Inside an update the lines are not complete: a little later.
    if (FLines->Updating()) {
        FBackgroundScan->start(20);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Bounded by time, not by lines, so that input is handled between two stretches however slow
    // the definition is.
    const auto stop = [&clock](int) { return clock.nsecsElapsed() >= ScanStretchNanoseconds; };
    // Folds are scanned only when all ranges are final, within what is left of the same stretch.
    // As long as either is unfinished the timer is started again.
    if (ScanPendingRanges(INT_MAX, stop) && FFoldScan)
        ScanFoldsInStretch(stop);
    if (!FRangesPending.Empty() || FFoldScan)
        StartBackgroundScan();
}

bool TCustomWrenpad::BackgroundScanRunning() const
{
    return FBackgroundScan && FBackgroundScan->isActive();
}

IWrenpadFoldRange *TCustomWrenpad::GetCollapsableFoldRange(int ALine)
{
    return FCodeFoldings.GetCollapsableFoldRange(ALine);
}

void TCustomWrenpad::SaveCollapsedFolds()
{
    if (FSimpleMode || !FCodeFolding->Visible() || !FCodeFoldings.AnyCollapsed)
        return;
    // Only the first line numbers are saved, as the range objects are dropped by the clearing that
    // follows in BeginUpdate. MoveCollapsedBackup keeps the numbers in step with inserted and
    // deleted lines.
    FCodeFoldings.CollapsedBackup = std::make_unique<std::vector<int>>();
    IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
    for (int i = 0; i < ranges.AllCount(); ++i)
        if (IWrenpadFoldRange *range = ranges.Items(i); range && range->Collapsed())
            FCodeFoldings.CollapsedBackup->push_back(range->FromLine());
}

void TCustomWrenpad::RestoreCollapsedFolds()
{
    if (!FCodeFoldings.CollapsedBackup)
        return;
    if (!FSimpleMode && FCodeFolding->Visible())
        for (int line : *FCodeFoldings.CollapsedBackup)
            if (line >= 0 && line < int(FCodeFoldings.RangeFromLine.size()))
                CollapseCodeFoldingRange(FCodeFoldings.RangeFromLine[std::size_t(line)]);
    // The backup serves once and is dropped even when folding is off by now, so an old one cannot
    // be applied to a later text.
    FCodeFoldings.CollapsedBackup.reset();
}

void TCustomWrenpad::MoveCollapsedBackup(int ALine, int ACount)
{
    if (!FCodeFoldings.CollapsedBackup)
        return;
    // ALine is the 0-based first changed line; the saved lines count from 1.
    for (int &line : *FCodeFoldings.CollapsedBackup)
        if (line > ALine)
            line += ACount;
}

// Marks

void TCustomWrenpad::DoBeforeMarkPlaced(std::unique_ptr<TWrenpadMark> &AMark)
{
    // The handler gets the owning pointer by reference, so it can change the mark, replace it or
    // take it away; callers have to look at AMark again afterwards.
    if (OnBeforeMarkPlaced)
        OnBeforeMarkPlaced(this, AMark);
}

void TCustomWrenpad::DoAfterMarkPlaced()
{
    if (OnAfterMarkPlaced)
        OnAfterMarkPlaced(this);
    Repaint();
}

// Caret

void TCustomWrenpad::ResetCaret()
{
    // While the carets of a multi edit are drawn, the single caret stays off.
    if (FDestroying || FMultiEdit.Draw)
        return;
    const TWrenpadCaretStyle style = FOvertypeMode == TWrenpadOvertypeMode::omInsert
                                         ? FCaret->Styles().Insert()
                                         : FCaret->Styles().Overwrite();
    FCaretHelper.Offset = QPoint(FCaret->Offsets().Left(), FCaret->Offsets().Top());
    const int lineHeight = LineHeight();
    const int charWidth = CharWidth();
    int width = 2;
    int height = lineHeight;
    // For a line height of 20, a horizontal line starts 20 pixels below the top of the row and a
    // half block is 10 high and starts at 10. Width and height not set in a case keep the 2 pixels
    // and the full line height from above.
    switch (style) {
    case TWrenpadCaretStyle::csVerticalLine:
        break;
    case TWrenpadCaretStyle::csThinVerticalLine:
        width = 1;
        break;
    case TWrenpadCaretStyle::csHorizontalLine:
        width = charWidth;
        height = 2;
        FCaretHelper.Offset.ry() += lineHeight;
        break;
    case TWrenpadCaretStyle::csThinHorizontalLine:
        width = charWidth;
        height = 1;
        FCaretHelper.Offset.ry() += lineHeight;
        break;
    case TWrenpadCaretStyle::csHalfBlock:
        width = charWidth;
        height = lineHeight / 2;
        FCaretHelper.Offset.ry() += lineHeight / 2;
        break;
    case TWrenpadCaretStyle::csBlock:
        width = charWidth;
        break;
    }
    FState.Flags.Exclude(TWrenpadStateFlag::sfCaretVisible);
    FCaretSize = QSize(width, height);
    // Without the focus only the size and the offset are stored; the caret is placed when the
    // control is entered.
    if (HasFocus() || FCaretHelper.ShowAlways)
        UpdateCaret();
}

QRect TCustomWrenpad::TextAreaRect()
{
    // The minimap and the search map are cut from the side they stand on, the left margin and the
    // fold strip from the left. UpdateCaret hides a caret whose top left corner lies outside what
    // remains.
    QRect rect(0, 0, ClientWidth(), ClientHeight());
    if (FMinimap->Visible()) {
        if (FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
            rect.setLeft(rect.left() + FMinimap->GetWidth());
        else
            rect.setRight(rect.right() - FMinimap->GetWidth());
    }
    if (FSearch->Map().Visible()) {
        if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft)
            rect.setLeft(rect.left() + FSearch->Map().GetWidth());
        else
            rect.setRight(rect.right() - FSearch->Map().GetWidth());
    }
    rect.setLeft(rect.left() + FLeftMargin->GetWidth() + (FSimpleMode ? 0 : FCodeFolding->GetWidth()));
    return rect;
}

void TCustomWrenpad::UpdateCaret(bool AAfterPaint)
{
    if (FMultiEdit.Draw) {
        if (!AAfterPaint || FCaretShown)
            HideCaret();
        return;
    }
    // Under a paint lock the rows may not be final, so the move is only noted; DecPaintLock
    // repeats the call when the last lock goes.
    if (FPaintLock > 0 || (!HasFocus() && !FCaretHelper.ShowAlways)) {
        FState.Flags.Include(TWrenpadStateFlag::sfCaretChanged);
        return;
    }
    FState.Flags.Exclude(TWrenpadStateFlag::sfCaretChanged);
    TWrenpadViewPosition position = FViewPosition;
    if (WordWrapActive() && WrapRowStartKnown(position.Row)) {
        const int viewLength = FRows.Wrap(position.Row).ViewLength;
        // A caret past the end of a wrapped row belongs to the next one: with a row length of 80,
        // column 83 is drawn at column 3 of the following row, provided that row is part of the
        // same line. A length of 0 limits the caret to just behind the visible characters.
        if (viewLength == 0) {
            position.Column = qMin(position.Column, GetVisibleChars(position.Row) + 1);
        } else if (viewLength < position.Column) {
            const TWrenpadViewPosition next{position.Column - viewLength, position.Row + 1};
            if (next.Row <= FRows.Count() && FRows.Line(next.Row) == FRows.Line(position.Row))
                position = next;
        }
    }
    const QPoint pixels = ViewPositionToPixels(position);
    const TWrenpadCaretStyle style = FOvertypeMode == TWrenpadOvertypeMode::omInsert
                                         ? FCaret->Styles().Insert()
                                         : FCaret->Styles().Overwrite();
    int x = pixels.x() + FCaretHelper.Offset.x();
    if (style == TWrenpadCaretStyle::csHorizontalLine || style == TWrenpadCaretStyle::csThinHorizontalLine ||
        style == TWrenpadCaretStyle::csHalfBlock || style == TWrenpadCaretStyle::csBlock)
        ++x;
    const int y = pixels.y() + FCaretHelper.Offset.y();
    const QRect before = FCaretRect;
    const bool wasShown = FCaretShown;
    FCaretRect = QRect(QPoint(x, y), FCaretSize);
    const bool inView = TextAreaRect().contains(QPoint(x, y));
    // A paint pass places the caret again when it ends: where nothing moved, it asks for no paint
    // and keeps the blink going, or every pass would ask for the next one.
    if (!AAfterPaint || FCaretRect != before || inView != wasShown) {
        if (inView)
            ShowCaret();
        else
            HideCaret();
        // Covers the old and the new place in one update, so no trace of the caret remains where
        // it was.
        viewport()->update(before.united(FCaretRect));
    }
    // The input method's composition window follows the caret.
    if (HasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    if (FViewPosition != FLast.ViewPosition) {
        if (OnCaretChanged) {
            const TWrenpadTextPosition text = TextPosition();
            const int number = text.Line + FLeftMargin->LineNumbers().StartFrom();
            const int offset = FLeftMargin->LineNumbers().Options().Contains(
                                   TWrenpadLeftMarginLineNumberOption::lnoCompareMode)
                                   ? GetCompareLineNumberOffsetCache(number)
                                   : 0;
            OnCaretChanged(this, text.Char, number, offset);
        }
        FLast.ViewPosition = FViewPosition;
    }
}

void TCustomWrenpad::ShowCaret()
{
    if (!FCaret->Visible())
        return;
    FCaretShown = true;
    // Each call starts with the caret on and a fresh interval, so it stays solid while it is being
    // moved and blinks only once it rests.
    FCaretBlinkOn = true;
    FState.Flags.Include(TWrenpadStateFlag::sfCaretVisible);
    if (!FCaret->NonBlinking().Active())
        FCaretBlinkTimer->Restart();
    viewport()->update(FCaretRect);
}

void TCustomWrenpad::HideCaret()
{
    FCaretShown = false;
    FState.Flags.Exclude(TWrenpadStateFlag::sfCaretVisible);
    // With the timer stopped, a hidden caret causes no more repaints.
    FCaretBlinkTimer->SetEnabled(false);
    viewport()->update(FCaretRect);
}

void TCustomWrenpad::CaretBlink()
{
    FCaretBlinkOn = !FCaretBlinkOn;
    viewport()->update(FCaretRect);
}

bool TCustomWrenpad::CaretInView()
{
    // Tests against the whole client area, margins and maps included, unlike the narrower test in
    // UpdateCaret.
    return QRect(0, 0, ClientWidth(), ClientHeight()).contains(ViewPositionToPixels(FViewPosition));
}

void TCustomWrenpad::EnsureCursorPositionVisible(bool AForceToMiddle, bool AEvenIfVisible)
{
    if (FScrollHelper.PageWidth <= 0)
        return;
    // Vertical and horizontal scrolling happen under one lock and lead to one repaint. The lock is
    // also released when something throws, or the control would never paint again.
    IncPaintLock();
    try {
        const int x = ViewPositionToPixels(FViewPosition).x();
        const int left = GetLeftMarginWidth();
        const int row = FViewPosition.Row;
        FScrollHelper.PageWidth = GetTextAreaWidth();
        const int visible = FLineNumbers.VisibleCount;
        const int top = FLineNumbers.TopLine;
        // With 30 visible rows from row 1, going to row 100 sets the top line to 100 + 15 - 30 - 1
        // = 84, which puts the caret near the middle. Going up to row 50 gives 50 - 15 + 1 = 36,
        // and rows near the start give 1.
        if (AForceToMiddle) {
            if (row < top - 1)
                SetTopLine(row - visible / 2 < 0 ? 1 : row - visible / 2 + 1);
            else if (row > top + visible - 2)
                SetTopLine(row + visible / 2 - visible - 1);
            else if (AEvenIfVisible)
                SetTopLine(row - visible / 2 + 1);
        } else {
            if (row < top)
                SetTopLine(row);
            else if (row > top + qMax(visible, 1) - 1)
                SetTopLine(row - visible + 1);
        }
        // Puts the caret in the middle of the page: at x 900, with no scrolling, a margin of 50
        // and a page of 600, the new position is 550 and the caret lands at 350.
        if (x < left || x >= left + FScrollHelper.PageWidth)
            SetHorizontalScrollPosition(qMax(0, x + FScrollHelper.HorizontalPosition - FLeftMarginWidth -
                                                    FScrollHelper.PageWidth / 2));
        else if (x == left)
            SetHorizontalScrollPosition(0);
        else
            SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition);
    } catch (...) {
        DecPaintLock();
        throw;
    }
    DecPaintLock();
}

// Qt events

void TCustomWrenpad::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    SizeOrFontChanged(false);
}

void TCustomWrenpad::showEvent(QShowEvent *AEvent)
{
    QAbstractScrollArea::showEvent(AEvent);
    // Size changes are ignored while the control is hidden, so the layout is brought up to date
    // here.
    SizeOrFontChanged(false);
}

void TCustomWrenpad::focusInEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusInEvent(AEvent);
    ResetCaret();
    if (SelectionAvailable() && !FSelection->Visible())
        Repaint();
    if (OnEnter)
        OnEnter(this);
}

void TCustomWrenpad::focusOutEvent(QFocusEvent *AEvent)
{
    QAbstractScrollArea::focusOutEvent(AEvent);
    FreeCompletionProposalPopupWindow();
    // The key-ups of keys still held go to whichever window has the focus next, so these keys
    // would count as held for good.
    FKeysDown.clear();
    // The Alt that began a column mode went elsewhere (Alt alone enters the menu bar, which takes
    // the keyboard and its key-up): the mode ends, so that a command chosen there does not treat the
    // text as a column block.
    EndAltColumnMode();
    FMultiEdit.Position.Row = -1;
    // Only the single caret is affected: with ShowAlways set it stays visible without the focus.
    if (!hasFocus() && !FCaretHelper.ShowAlways)
        HideCaret();
    Repaint();
    if (OnExit)
        OnExit(this);
}
