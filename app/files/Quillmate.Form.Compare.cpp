/*
 * Shows two texts side by side and keeps their rows level. A compare pass strips the last result's
 * fillers, turns each line into a number, runs the diff over the numbers and puts fillers and
 * change marks into both stores. Loads, edits, copies and swaps lead to a pass, at once or through
 * a timer. Long work goes to worker threads or is cut into stretches while the window turns its
 * event loop, so methods can be entered again halfway. FTextChanges, FReadsRunning,
 * FCompareRunning and FComparePending then decide whether a result stands, waits or is made anew.
 */
#include "app/files/Quillmate.Form.Compare.h"

#include "app/files/Quillmate.Dialog.Compare.Options.h"
#include "app/files/Wrenpad.Compare.ScrollBar.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace {

// The one compare window, or null. Execute fills it in and the destructor clears it, so a window
// that deletes itself on closing leaves no stale pointer behind.
TCompareForm *CompareFormInstance = nullptr;

using Flag = TWrenpadStringFlag;

// Changed rows: red text on light red, on both sides.
constexpr TColor CompareChangedForeground = ColorValue(0x000000FF);
// The lowest byte is red and the third is blue: 0x00E6E6FC is red FC, green E6, blue E6.
constexpr TColor CompareChangedBackground = ColorValue(0x00E6E6FC);
// The overview bar's column between the panes and where it starts, level with the editors.
constexpr int CompareOverviewWidth = 50;

// A row outside the text has no flags. Callers may therefore ask about the same row on the other
// side without first checking which side is longer.
bool HasFlag(const TWrenpad *AEditor, int ARow, Flag AFlag)
{
    TWrenpadLines *lines = AEditor->Lines();
    return ARow >= 0 && ARow < lines->Count() && lines->GetFlags(ARow).Contains(AFlag);
}

// No lines, or one blank line.
bool EditorIsEmpty(const TWrenpad *AEditor)
{
    TWrenpadLines *lines = AEditor->Lines();
    // A single row of spaces counts as empty, while two blank rows already count as a text.
    return lines->Count() == 0 || (lines->Count() == 1 && lines->GetStrings(0).trimmed().isEmpty());
}

// The store's inserted notification for its whole text, so that every control showing it rebuilds
// its rows; carets and the top line stay on their rows. ABetween runs once the caret is read, which
// for a new text works out its rows, and before the notification works them out again.
void NotifyWholeText(TWrenpad *AEditor, const std::function<void()> &ABetween = {})
{
    TWrenpadLines *lines = AEditor->Lines();
    const TWrenpadTextPosition caret = AEditor->TextPosition();
    const int top = AEditor->TopLine();
    if (ABetween)
        ABetween();
    // The range covers the whole store, so listeners treat each row as new whatever they knew of
    // the text before.
    if (lines->OnInserted)
        lines->OnInserted(lines, 0, lines->Count());
    const int last = qMax(0, lines->Count() - 1);
    const int line = qBound(0, caret.Line, last);
    const int length = lines->Count() > 0 ? lines->StringLength(line) : 0;
    AEditor->SetTextPosition({qBound(1, caret.Char, length + 1), line});
    // Comes after the caret, so that a scroll caused by placing the caret does not last.
    AEditor->SetTopLine(top);
}

// Lets go of a store's lines (or a pass's line-identity table) on a worker thread: freeing a long
// text takes about as long as reading one.
template <typename THeld> void FreeOnWorker(THeld AHeld)
{
    if (!AHeld)
        return;
    // The pool takes a copyable function, which a captured unique_ptr would rule out, hence the
    // shared wrapper. The explicit reset makes the release happen on the worker even if this
    // function's own copy of the wrapper is the last to go.
    auto held = std::make_shared<THeld>(std::move(AHeld));
    QThreadPool::globalInstance()->start([held] { held->reset(); });
}

} // namespace

// What a worker shares with the window, which waits for it to end.
struct TCompareForm::TBesideWork
{
    // Run once on a pool thread. ComparePass sets it to null after the work has ended, to let go
    // of what the function captured.
    std::function<void()> Work;
    // Written before Done is set, so the window reads it without the lock once it has seen Done.
    std::exception_ptr Error;
    // Goes from false to true once, under Lock, and stays true.
    std::atomic<bool> Done{false};
    std::mutex Lock;
    std::condition_variable Ended;
};

// ---------------------------------------------------------------------------------------------------
// Creation

TCompareForm::TCompareForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      FDiff(std::make_unique<TDiff>())
{
    setObjectName(QStringLiteral("CompareForm"));
    setWindowTitle(QStringLiteral("Text compare"));
    // Closing deletes the window, and the next Execute builds a new one. Code that lets the event
    // loop turn must therefore keep the window from closing under it, which closeEvent sees to.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 700);

    // Has to come before CreatePane, whose tool bars and find buttons take the action pointers.
    CreateActions();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *panes = new QHBoxLayout;
    panes->setSpacing(0);
    QWidget *left = CreatePane(true);
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("PanelCompareScrollBar"));
    column->setFixedWidth(CompareOverviewWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(2, 88, 2, 2);
    CompareScrollBar = new TWrenpadCompareScrollBar(column);
    columnLayout->addWidget(CompareScrollBar);
    QWidget *right = CreatePane(false);
    panes->addWidget(left, 1);
    panes->addWidget(column);
    panes->addWidget(right, 1);
    root->addLayout(panes, 1);
    // The one-row editors below the panes show the current row of each side. They get their text
    // by being chained to the large editors at the end of the constructor.
    EditorLeftLine = CreateEditor(this, QStringLiteral("EditorLeftLine"), true);
    EditorRightLine = CreateEditor(this, QStringLiteral("EditorRightLine"), true);
    root->addWidget(EditorLeftLine);
    root->addWidget(EditorRightLine);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanelLeftCaret = new QLabel(StatusBar);
    StatusPanelLeftCaret->setMinimumWidth(88);
    StatusPanelInsertMode = new QLabel(StatusBar);
    StatusPanelInsertMode->setMinimumWidth(88);
    StatusPanelRightCaret = new QLabel(StatusBar);
    StatusPanelRightCaret->setMinimumWidth(88);
    auto *filler = new QWidget(StatusBar);
    // Repeats the width of the overview column, to part the left half of the status bar from the
    // right half as the column parts the panes.
    auto *underBar = new QWidget(StatusBar);
    underBar->setFixedWidth(CompareOverviewWidth);
    StatusBar->addWidget(StatusPanelLeftCaret);
    StatusBar->addWidget(StatusPanelInsertMode);
    StatusBar->addWidget(filler, 1);
    StatusBar->addWidget(underBar);
    StatusBar->addWidget(StatusPanelRightCaret);
    StatusBar->addWidget(new QWidget(StatusBar), 1);
    root->addWidget(StatusBar);

    // Possible only now that both CreatePane calls have set the editor pointers.
    CompareScrollBar->SetEditorLeft(EditorLeft);
    CompareScrollBar->SetEditorRight(EditorRight);

    TimerCompare = new QTimer(this);
    TimerCompare->setObjectName(QStringLiteral("TimerCompare"));
    TimerCompare->setSingleShot(true);
    // Each edit starts the timer again, so a pass runs 300 ms after the last edit of a burst and
    // not once per key.
    TimerCompare->setInterval(300);
    connect(TimerCompare, &QTimer::timeout, this, [this] {
        TimerCompare->stop();
        RunCompare();
    });
    TimerSearchOnTyping = new QTimer(this);
    TimerSearchOnTyping->setObjectName(QStringLiteral("TimerSearchOnTyping"));
    TimerSearchOnTyping->setSingleShot(true);
    connect(TimerSearchOnTyping, &QTimer::timeout, this, [this] { SearchOnTypingTimer(); });

    // The engine times its own turns.
    FDiff->OnProcessMessages = [this] { TurnEventLoop(true); };

    // Done when the widgets and actions exist, and before SetFormCaption picks up the window
    // title.
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    SetFormCaption(this, windowTitle());

    // The theme comes first because ApplyEditorSettings takes the line height and margin colour
    // from the editors as they then are. Chaining and the button states need the finished editors.
    ApplyCompareTheme();
    ApplyCompareSpecialChars();
    ApplyEditorSettings();
    ChainLineEditors();
    UpdateActionStates();
    UpdateStatusBar();
}

// The placement is read while the window still has its geometry, and the one-row editors let go of
// the large ones before Qt destroys the child widgets. The pointer is cleared only if it names
// this very window.
TCompareForm::~TCompareForm()
{
    WritePlacement();
    UnchainLineEditors();
    if (CompareFormInstance == this)
        CompareFormInstance = nullptr;
}

// Makes the actions and ties them to their methods. Paired actions differ just in the side they
// pass on, while the find actions serve both sides and have to work out which one is meant.
void TCompareForm::CreateActions()
{
    const auto make = [this](const char *AName, const QString &ACaption, const QString &AHint,
                             const QKeySequence &AKeys = {}) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        // An empty hint falls back to the caption for the tool tip, but leaves the status tip
        // empty.
        action->setToolTip(AHint.isEmpty() ? ACaption : AHint);
        action->setStatusTip(AHint);
        if (!AKeys.isEmpty()) {
            action->setShortcut(AKeys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // A shortcut with window context works only if its action belongs to a widget of that
        // window. The find actions are on no tool bar, so the form itself carries them.
        addAction(action);
        return action;
    };
    const QString open = QStringLiteral("Open"), openHint = QStringLiteral("Open an existing file");
    ActionLeftFileOpen = make("ActionLeftFileOpen", open, openHint, QKeySequence(QStringLiteral("Ctrl+O")));
    ActionRightFileOpen =
        make("ActionRightFileOpen", open, openHint, QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    const QString save = QStringLiteral("Save"), saveHint = QStringLiteral("Save the file");
    ActionLeftFileSave = make("ActionLeftFileSave", save, saveHint, QKeySequence(QStringLiteral("Ctrl+S")));
    ActionRightFileSave =
        make("ActionRightFileSave", save, saveHint, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    ActionLeftCopy = make("ActionLeftCopy", QStringLiteral("Copy"),
                          QStringLiteral("Copy the current line to the right file"));
    ActionRightCopy = make("ActionRightCopy", QStringLiteral("Copy"),
                           QStringLiteral("Copy the current line to the left file"));
    ActionLeftSwap = make("ActionLeftSwap", QStringLiteral("Swap"),
                          QStringLiteral("Swap the current line with the right file"));
    ActionRightSwap = make("ActionRightSwap", QStringLiteral("Swap"),
                           QStringLiteral("Swap the current line with the left file"));
    const QString previous = QStringLiteral("Previous"),
                  previousHint = QStringLiteral("Move to previous difference");
    ActionLeftPrevious =
        make("ActionLeftPrevious", previous, previousHint, QKeySequence(QStringLiteral("Shift+F3")));
    ActionRightPrevious =
        make("ActionRightPrevious", previous, previousHint, QKeySequence(QStringLiteral("Shift+F4")));
    const QString next = QStringLiteral("Next"), nextHint = QStringLiteral("Move to next difference");
    ActionLeftNext = make("ActionLeftNext", next, nextHint, QKeySequence(QStringLiteral("F3")));
    ActionRightNext = make("ActionRightNext", next, nextHint, QKeySequence(QStringLiteral("F4")));
    const QString reload = QStringLiteral("Reload"), reloadHint = QStringLiteral("Reload current file");
    ActionLeftReload = make("ActionLeftReload", reload, reloadHint);
    ActionRightReload = make("ActionRightReload", reload, reloadHint);
    ActionExit = make("ActionExit", QStringLiteral("Exit"), QStringLiteral("Exit the text compare"));
    ActionOptions = make("ActionOptions", QStringLiteral("Options"), QStringLiteral("Text compare options"));
    ActionFind =
        make("ActionFind", QStringLiteral("Find"), QString(), QKeySequence(QStringLiteral("Ctrl+F")));
    ActionSearchFindNext = make("ActionSearchFindNext", QString(), QStringLiteral("Find next"),
                                QKeySequence(QStringLiteral("Ctrl+F3")));
    ActionSearchFindPrevious = make("ActionSearchFindPrevious", QString(), QStringLiteral("Find previous"),
                                    QKeySequence(QStringLiteral("Ctrl+Shift+F3")));
    ActionSearchMatchCase = make("ActionSearchMatchCase", QStringLiteral("Match case"), QString());
    ActionSearchMatchCase->setCheckable(true);
    ActionSearchWholeWords = make("ActionSearchWholeWords", QStringLiteral("Whole words"), QString());
    ActionSearchWholeWords->setCheckable(true);
    ActionSearchClose = make("ActionSearchClose", QString(), QStringLiteral("Close"));

    // Nothing is loaded yet. From here on UpdateActionStates decides, from the texts, the carets
    // and the file names.
    for (QAction *action : {ActionLeftFileSave, ActionRightFileSave, ActionLeftCopy, ActionRightCopy,
                            ActionLeftSwap, ActionRightSwap, ActionLeftPrevious, ActionRightPrevious,
                            ActionLeftNext, ActionRightNext, ActionLeftReload, ActionRightReload})
        action->setEnabled(false);

    connect(ActionLeftFileOpen, &QAction::triggered, this, [this] { ChooseAndOpen(true); });
    connect(ActionRightFileOpen, &QAction::triggered, this, [this] { ChooseAndOpen(false); });
    connect(ActionLeftFileSave, &QAction::triggered, this,
            [this] { SaveSide(EditorLeft, ComboBoxLeftFilename); });
    connect(ActionRightFileSave, &QAction::triggered, this,
            [this] { SaveSide(EditorRight, ComboBoxRightFilename); });
    connect(ActionLeftCopy, &QAction::triggered, this, [this] { CopyLines(EditorLeft, EditorRight); });
    connect(ActionRightCopy, &QAction::triggered, this, [this] { CopyLines(EditorRight, EditorLeft); });
    connect(ActionLeftSwap, &QAction::triggered, this, [this] { SwapLines(EditorLeft, EditorRight); });
    connect(ActionRightSwap, &QAction::triggered, this, [this] { SwapLines(EditorRight, EditorLeft); });
    connect(ActionLeftPrevious, &QAction::triggered, this, [this] { PreviousDifference(true); });
    connect(ActionRightPrevious, &QAction::triggered, this, [this] { PreviousDifference(false); });
    connect(ActionLeftNext, &QAction::triggered, this, [this] { NextDifference(true); });
    connect(ActionRightNext, &QAction::triggered, this, [this] { NextDifference(false); });
    connect(ActionLeftReload, &QAction::triggered, this, [this] { ReloadSide(true); });
    connect(ActionRightReload, &QAction::triggered, this, [this] { ReloadSide(false); });
    connect(ActionExit, &QAction::triggered, this, [this] { close(); });
    connect(ActionOptions, &QAction::triggered, this, [this] { ShowOptions(); });
    // The side is the editor that has the focus; with the focus elsewhere nothing opens.
    connect(ActionFind, &QAction::triggered, this, [this] {
        if (EditorLeft->hasFocus())
            ShowFindPanel(true);
        if (EditorRight->hasFocus())
            ShowFindPanel(false);
    });
    // A shortcut says nothing about the side, so for the two find actions the focus decides: the
    // left editor, its one-row editor or its search box mean left. Another sender would be asked
    // for its compareLeft property.
    const auto fromLeft = [this](QObject *ASender) {
        if (ASender && ASender != ActionSearchFindNext && ASender != ActionSearchFindPrevious)
            return ASender->property("compareLeft").toBool();
        return EditorLeft->hasFocus() || EditorLeftLine->hasFocus() || EditLeftSearchText->hasFocus();
    };
    connect(ActionSearchFindNext, &QAction::triggered, this, [this, fromLeft] {
        const bool left = fromLeft(sender());
        // A false left does not yet mean right. Without the second test a shortcut pressed while a
        // file name box has the focus would search the right text.
        if (left || EditorRight->hasFocus() || EditRightSearchText->hasFocus())
            FindNextOrPrevious(left, true);
    });
    connect(ActionSearchFindPrevious, &QAction::triggered, this, [this, fromLeft] {
        const bool left = fromLeft(sender());
        if (left || EditorRight->hasFocus() || EditRightSearchText->hasFocus())
            FindNextOrPrevious(left, false);
    });
}

// Builds the large editor of a pane or, with ALineEditor, the one-row editor at the foot of the
// window. Both kinds share the change, colour and paint handlers, which is why those handlers work
// out the side from the sender.
TWrenpad *TCompareForm::CreateEditor(QWidget *AParent, const QString &AName, bool ALineEditor)
{
    auto *editor = new TWrenpad(AParent);
    editor->setObjectName(AName);
    // An editor asks here for the definition of a named highlighter. An empty name leaves the
    // stream as it came.
    editor->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    TWrenpadLeftMarginLineNumbers &numbers = editor->LeftMargin().LineNumbers();
    numbers.SetOption(TWrenpadLeftMarginLineNumberOption::lnoCompareMode, true);
    editor->RightMargin().SetVisible(false);
    editor->CodeFolding().SetVisible(false);
    if (ALineEditor) {
        numbers.SetOption(TWrenpadLeftMarginLineNumberOption::lnoIntens, false);
        editor->LeftMargin().SetWidth(35);
        editor->LeftMargin().SetAutosize(false);
        editor->ActiveLine().SetVisible(false);
        editor->Scroll().SetBars(TScrollStyle::ssNone);
        editor->SpecialChars().SetVisible(true);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A first height; ApplyEditorSettings replaces it with one worked out from the line
        // height.
        editor->setFixedHeight(24);
    } else {
        numbers.SetOption(TWrenpadLeftMarginLineNumberOption::lnoIntens, true);
        editor->LeftMargin().SetWidth(55);
        editor->LeftMargin().SetAutosize(false);
        editor->Scroll().SetBars(TScrollStyle::ssHorizontal);
        // Vertical scrolling belongs to the overview bar, which moves both sides together.
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        TWrenpadScrollOptions scroll = editor->Scroll().Options();
        scroll.Include(TWrenpadScrollOption::soPastEndOfLine);
        scroll.Include(TWrenpadScrollOption::soShowVerticalScrollHint);
        scroll.Include(TWrenpadScrollOption::soWheelClickMove);
        editor->Scroll().SetOptions(scroll);
    }
    // An edit in a one-row editor is reported the same way and leads to a new pass too.
    editor->OnChange = [this](TCustomWrenpad *) { EditorChanged(); };
    editor->OnCustomLineColors = [this](TCustomWrenpad *ASender, int ALine, bool &AUseColors,
                                        TColor &AForeground, TColor &ABackground) {
        CustomLineColors(ASender, ALine, AUseColors, AForeground, ABackground);
    };
    editor->OnAfterLinePaint = [this](TCustomWrenpad *ASender, QPainter *ACanvas, const QRect &ARect,
                                      int ALine, bool AMinimap) {
        // The hatching of filler rows is left out of the minimap.
        if (!AMinimap)
            AfterLinePaint(ASender, ACanvas, ARect, ALine);
    };
    return editor;
}

// Builds one side from top to bottom: tool bar, file name box, editor and hidden find panel. It
// sets the member pointers of that side as it goes, and they must be in place before Editor or
// FilenameBox is asked for it.
QWidget *TCompareForm::CreatePane(bool ALeft)
{
    const QString side = ALeft ? QStringLiteral("Left") : QStringLiteral("Right");
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("Panel") + side);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *bar = new QToolBar(pane);
    bar->setObjectName(QStringLiteral("ButtonPanel") + side);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (ALeft)
        bar->addActions({ActionLeftFileOpen, ActionLeftFileSave, ActionLeftCopy, ActionLeftSwap,
                         ActionLeftPrevious, ActionLeftNext, ActionLeftReload, ActionOptions});
    else
        bar->addActions({ActionRightFileOpen, ActionRightFileSave, ActionRightCopy, ActionRightSwap,
                         ActionRightPrevious, ActionRightNext, ActionRightReload, ActionExit});
    layout->addWidget(bar);
    auto *box = new QComboBox(pane);
    box->setObjectName(QStringLiteral("ComboBox") + side + QStringLiteral("Filename"));
    box->setEditable(true);
    // Keeps Qt from adding typed text to the list by itself; names go in through Execute and
    // AddToBox.
    box->setInsertPolicy(QComboBox::NoInsert);
    // In an editable box the keys may reach the inner line edit or the box itself, so both are
    // watched and eventFilter accepts either.
    box->lineEdit()->installEventFilter(this);
    box->installEventFilter(this);
    layout->addWidget(box);
    (ALeft ? ComboBoxLeftFilename : ComboBoxRightFilename) = box;
    // Comes for typed text as well as for a choice from the list. FilenameBoxChanged tells the two
    // apart by the key flag.
    connect(box, &QComboBox::editTextChanged, this, [this, ALeft] { FilenameBoxChanged(ALeft); });
    // Picking the entry that is already shown does not change the text, so the handler above stays
    // silent. This one still hears of it and can load a file that was not loaded.
    connect(box, &QComboBox::textActivated, this, [this, ALeft](const QString &AText) {
        bool &typing = ALeft ? FLeftFilenameKeyPressed : FRightFilenameKeyPressed;
        // A choice that changed the text has loaded it already.
        if (!typing && (ALeft ? FLeftLoaded : FRightLoaded) &&
            Editor(ALeft)->FullFilename() == QFileInfo(AText.trimmed()).absoluteFilePath())
            return;
        // OpenSide does nothing while this flag is set, so it has to be cleared first.
        typing = false;
        OpenSide(ALeft, AText.trimmed());
    });

    TWrenpad *editor = CreateEditor(pane, QStringLiteral("Editor") + side, false);
    (ALeft ? EditorLeft : EditorRight) = editor;
    layout->addWidget(editor, 1);
    editor->OnCaretChanged = [this, ALeft](TCustomWrenpad *ASender, int X, int Y, int AOffset) {
        CaretChanged(ALeft, ASender, X, Y, AOffset);
    };
    // Keeps the sides together: sideways from editor to editor, up and down by way of the overview
    // bar. The comparisons end the echo, since the other side's own scroll event then finds equal
    // positions and does nothing.
    editor->OnScroll = [this, ALeft](TCustomWrenpad *ASender, TScrollBarKind AKind) {
        TWrenpad *other = Editor(!ALeft);
        if (AKind == TScrollBarKind::sbHorizontal) {
            if (other->HorizontalScrollPosition() != ASender->HorizontalScrollPosition()) {
                other->SetHorizontalScrollPosition(ASender->HorizontalScrollPosition());
                other->Invalidate();
            }
        } else if (ASender->TopLine() != CompareScrollBar->TopLine()) {
            // A wheel scroll of one side scrolls both.
            CompareScrollBar->SetTopLine(ASender->TopLine());
        }
    };
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, ALeft, editor](const QPoint &APos) {
        // Made afresh for each request and gone when exec returns. The actions belong to the form
        // and outlive it.
        QMenu menu(editor);
        menu.addAction(ALeft ? ActionLeftCopy : ActionRightCopy);
        menu.addAction(ALeft ? ActionLeftSwap : ActionRightSwap);
        menu.addSeparator();
        menu.addAction(ActionFind);
        menu.exec(editor->mapToGlobal(APos));
    });

    auto *find = new QWidget(pane);
    find->setObjectName(QStringLiteral("Panel") + side + QStringLiteral("Find"));
    auto *findLayout = new QHBoxLayout(find);
    findLayout->setContentsMargins(2, 2, 2, 2);
    auto *searchText = new QLineEdit(find);
    searchText->setObjectName(QStringLiteral("Edit") + side + QStringLiteral("SearchText"));
    searchText->setMinimumWidth(100);
    searchText->installEventFilter(this);
    auto *result = new QLabel(find);
    result->setObjectName(QStringLiteral("Label") + side + QStringLiteral("SearchResult"));
    findLayout->addWidget(searchText, 1);
    findLayout->addWidget(result);
    // The find actions are shared by both sides, so a button does not trigger its action. It calls
    // the method with its own side, and takes from the action just the tool tip and whether it can
    // be checked.
    const auto button = [&](QAction *AAction, const char *AText, int AMinimumWidth) {
        auto *tool = new QToolButton(find);
        tool->setText(QString::fromLatin1(AText));
        tool->setToolTip(AAction->toolTip());
        tool->setCheckable(AAction->isCheckable());
        tool->setMinimumWidth(AMinimumWidth);
        tool->setProperty("compareLeft", ALeft);
        connect(tool, &QToolButton::clicked, this, [this, AAction, ALeft, tool] {
            if (AAction == ActionSearchFindNext || AAction == ActionSearchFindPrevious)
                FindNextOrPrevious(ALeft, AAction == ActionSearchFindNext);
            else if (AAction == ActionSearchMatchCase)
                ToggleSearchOption(ALeft, int(TWrenpadSearchOption::soCaseSensitive));
            else if (AAction == ActionSearchWholeWords)
                ToggleSearchOption(ALeft, int(TWrenpadSearchOption::soWholeWordsOnly));
            else if (AAction == ActionSearchClose)
                CloseFindPanel(ALeft);
            // The click has already toggled the button itself. The state of the action, which
            // ToggleSearchOption flips, has the last word.
            tool->setChecked(AAction->isChecked());
        });
        findLayout->addWidget(tool);
    };
    button(ActionSearchFindPrevious, "<", 0);
    button(ActionSearchFindNext, ">", 0);
    button(ActionSearchWholeWords, "Whole words", 80);
    button(ActionSearchMatchCase, "Match case", 80);
    button(ActionSearchClose, "x", 0);
    find->hide();
    layout->addWidget(find);
    // Each change starts the delay again, so the search waits for a pause in the typing. One timer
    // serves both boxes, and SearchOnTypingTimer finds the right one by the focus.
    connect(searchText, &QLineEdit::textChanged, this, [this] {
        if (OptionsContainer()->SearchSearchOnTyping()) {
            TimerSearchOnTyping->setInterval(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()));
            TimerSearchOnTyping->start();
        }
    });
    if (ALeft) {
        PanelLeftFind = find;
        EditLeftSearchText = searchText;
        LabelLeftSearchResult = result;
    } else {
        PanelRightFind = find;
        EditRightSearchText = searchText;
        LabelRightSearchResult = result;
    }
    return pane;
}

// ---------------------------------------------------------------------------------------------------
// Execute and the one instance

TCompareForm *TCompareForm::Instance()
{
    return CompareFormInstance;
}

// Shows the one window, making it if there is none, and optionally offers names in both boxes and
// opens a file. The list is taken over and freed on return. The window that comes back is not the
// caller's to delete, since it deletes itself on closing.
TCompareForm *TCompareForm::Execute(std::unique_ptr<QStringList> AOpenFilesList, const QString &AFilename)
{
    if (!CompareFormInstance)
        CompareFormInstance = new TCompareForm(nullptr);
    TCompareForm *form = CompareFormInstance;
    if (AOpenFilesList)
        for (QComboBox *box : {form->ComboBoxLeftFilename, form->ComboBoxRightFilename}) {
            // Offered, not chosen: the box keeps its text.
            const QSignalBlocker blocker(box);
            // Adding the first item to an empty combo box makes it the current one and puts it in
            // the edit line. The text is therefore kept and put back, and the blocker keeps
            // FilenameBoxChanged from loading a file in between.
            const QString text = box->currentText();
            box->setUpdatesEnabled(false);
            for (const QString &name : *AOpenFilesList)
                if (!name.isEmpty() && box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
                    box->addItem(name);
            box->setEditText(text);
            box->setUpdatesEnabled(true);
        }
    form->show();
    form->raise();
    form->activateWindow();
    if (!AFilename.isEmpty()) {
        // The right side is chosen when just the left box names a file. Starting from an empty
        // window, a first file goes left, a second goes right and a third goes left again.
        if (!form->ComboBoxLeftFilename->currentText().trimmed().isEmpty() &&
            form->ComboBoxRightFilename->currentText().trimmed().isEmpty())
            form->OpenRight(AFilename);
        else
            form->OpenLeft(AFilename);
    }
    return form;
}

// For a window that must go without being closed by the user. With no window the delete does
// nothing.
void FreeCompareForm()
{
    delete CompareFormInstance;
    CompareFormInstance = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The compare pass

void TCompareForm::RunCompare()
{
    // A side being read compares once it is in.
    if (FReadsRunning > 0)
        return;
    // A pass turns the event loop, and a timer in such a turn can ask for another. The request is
    // only noted; however many come, the loop below answers them with one more pass.
    if (FCompareRunning) {
        FComparePending = true;
        return;
    }
    FCompareRunning = true;
    // Opening a side counts its turns from its start.
    const bool counting = FSinceTurn.isValid();
    // The clock is started here only if no caller has done so, and then stopped here as well.
    // Under OpenSide it runs on until that method's own guard.
    if (!counting)
        FSinceTurn.start();
    // A guard and not plain statements, because a pass can throw what its worker threw. A flag
    // left set would turn each later call into a mere request.
    const auto done = qScopeGuard([this, counting] {
        FCompareRunning = false;
        if (!counting)
            FSinceTurn.invalidate();
    });
    // This pass takes in every change so far: a pass the timer asks for while this one pumps
    // messages would only repeat it.
    TimerCompare->stop();
    do {
        // Cleared before the pass, so that what the pass or a turn within it asks for is still
        // seen by the loop condition.
        FComparePending = false;
        ComparePass();
    } while (FComparePending);
    // The result is fresh: edits that led here need no pass of their own.
    TimerCompare->stop();
    UpdateActionStates();
}

// FComparedTextChanges is written by a pass that went through to its end, so a difference means
// that a text changed since or that the last pass was cut short.
void TCompareForm::CompareIfStale()
{
    if (FComparedTextChanges != FTextChanges)
        RunCompare();
}

// Lets timers and paint run in the middle of long work. Unless ANow is set, a call less than the
// engine's interval after the last turn returns at once, so loops may call it freely. What the
// caller read from a store beforehand can be out of date afterwards.
void TCompareForm::TurnEventLoop(bool ANow)
{
    if (!ANow && FSinceTurn.isValid() && FSinceTurn.elapsed() < FDiff->ProcessMessagesInterval)
        return;
    if (OnDiffProcessMessages)
        OnDiffProcessMessages();
    // Input waits for the end of the pass: keys and clicks would edit texts whose rows are being
    // rebuilt. Timers and paint still run, so the window answers.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Started after the events are handled, so the time they took does not count towards the next
    // turn.
    FSinceTurn.start();
}

namespace {

// Lines between two turns of the event loop while the line identities are made.
constexpr std::size_t IdentityStretch = 16384;

// With either option set, lines that differ can have the same key, so a hash of the line itself
// could not stand for it.
bool ComparesLinesAsTheyStand()
{
    return !OptionsContainer()->CompareIgnoreCase() && !OptionsContainer()->CompareIgnoreBlanks();
}

} // namespace

// Hashes the lines while the table is still being made. False means the text changed under way and
// the pass must start again. True with AHashed false means the options call for other keys and
// BuildHashList has to do all the work itself.
bool TCompareForm::HashLines(TDiffVector<std::intptr_t> &AList, TWrenpad *AEditor, std::uint64_t AChanges,
                             bool &AHashed)
{
    AHashed = false;
    AList.clear();
    if (!ComparesLinesAsTheyStand())
        return true;
    TWrenpadLines *lines = AEditor->Lines();
    const std::size_t count = std::size_t(lines->Count());
    // Appended, not cleared first: the list's fresh memory is written once.
    AList.reserve(count);
    // A text of 40000 lines takes three stretches: 0 to 16383, 16384 to 32767 and 32768 to 39999.
    for (std::size_t from = 0; from < count; from += IdentityStretch) {
        TurnEventLoop();
        if (FTextChanges != AChanges || std::size_t(lines->Count()) != count)
            return false;
        // Fetched anew after each turn, since a turn may have changed the store and an earlier
        // view of its lines could no longer hold.
        const auto items = lines->Items();
        const std::size_t to = std::min(count, from + IdentityStretch);
        for (std::size_t i = from; i < to; ++i)
            AList.push_back(TCompareLineIdentities::Hash(items[i].TextLine));
    }
    AHashed = true;
    return true;
}

// Fills AList with one number per line, equal for equal lines, as the diff compares numbers and
// not texts. Both sides must go through the same AIdentities, or their numbers would have nothing
// to do with each other. False means the text changed meanwhile.
bool TCompareForm::BuildHashList(TDiffVector<std::intptr_t> &AList, TWrenpad *AEditor,
                                 TCompareLineIdentities &AIdentities, std::uint64_t AChanges, bool AHashed)
{
    TWrenpadLines *lines = AEditor->Lines();
    const auto all = lines->Items();
    // With no lines at all, or nothing but fillers, the side counts as empty. The diff then gets
    // an empty list and not rows of blank text.
    const bool any = std::any_of(all.begin(), all.end(), [](const TWrenpadStringRecord &ARecord) {
        return !ARecord.Flags.Contains(Flag::sfEmptyLine);
    });
    if (!any) {
        AList.clear();
        return true;
    }
    // Line identity is the exact line as the comparer sees it: each distinct key gets a dense number
    // of its own, so that two different lines never compare equal, whatever their hashes.
    const bool ignoreCase = OptionsContainer()->CompareIgnoreCase();
    const bool ignoreBlanks = OptionsContainer()->CompareIgnoreBlanks();
    const std::size_t count = all.size();
    // The hashes HashLines gave hold only for these lines compared as they stand.
    const bool hashed = AHashed && !ignoreCase && !ignoreBlanks && AList.size() == count;
    // Entries are written by index below, so the list needs its full size first. Usable hashes are
    // left where they are.
    if (!hashed) {
        AList.clear();
        AList.resize(count);
    }
    // In stretches, with a turn of the event loop between them. A text changed in a turn ends the
    // list at once: the table holds views of the lines.
    std::vector<QStringView> keys;
    keys.reserve(std::min(IdentityStretch, count));
    for (std::size_t from = 0; from < count; from += IdentityStretch) {
        // A turn first: the table was just made for every line of both texts.
        TurnEventLoop();
        if (FTextChanges != AChanges || std::size_t(lines->Count()) != count)
            return false;
        const auto items = lines->Items();
        const std::size_t to = std::min(count, from + IdentityStretch);
        // Here the key is derived from the line, so it is made and given its number one line at a
        // time. When case is ignored, "Total" and "total" share a key and get the same number.
        if (ignoreCase || ignoreBlanks) {
            for (std::size_t i = from; i < to; ++i)
                AList[i] = AIdentities.Intern(GetLineKey(items[i].TextLine, ignoreCase, ignoreBlanks), false);
        } else {
            keys.clear();
            for (std::size_t i = from; i < to; ++i)
                keys.push_back(items[i].TextLine);
            // Reached when the options call for plain lines but no usable hashes came along, for
            // instance because the options changed in a turn of the event loop.
            if (!hashed)
                for (std::size_t i = from; i < to; ++i)
                    AList[i] = TCompareLineIdentities::Hash(keys[i - from]);
            // The entries go in as hashes and are replaced in place by the dense numbers. For the
            // lines a, b, a the first and third numbers come out equal and the second differs.
            AIdentities.InternAllHashed(keys.data(), keys.size(), AList.data() + from);
        }
    }
    return FTextChanges == AChanges && std::size_t(lines->Count()) == count;
}

// One pass: strip the old fillers, number the lines, run the diff, then insert fillers and marks.
// It may end at several points when a text changes under it. It then sets FComparePending for
// RunCompare to repeat it, and the guards put the editors back in order.
void TCompareForm::ComparePass()
{
    // The one-row editors show rows of the texts that are about to be rebuilt; the finish guard
    // chains them again.
    UnchainLineEditors();
    // The line-identity table's memory for the lines of both texts is made ready beside the window
    // while the editors take in the texts without fillers and the lines are hashed: with long texts,
    // taking so much fresh memory alone holds the window up. The texts as they stand, fillers and
    // all, have at least as many lines as the pass compares (and a table given more keys grows).
    // The worker owns the table until the pass takes it, so that a pass that ends early leaves it
    // nothing to write into.
    auto table = std::make_shared<std::optional<TCompareLineIdentities>>();
    const std::size_t lineCount =
        std::size_t(EditorLeft->Lines()->Count()) + std::size_t(EditorRight->Lines()->Count());
    const std::shared_ptr<TBesideWork> making =
        StartBeside([table, lineCount] { table->emplace(lineCount); });
    CompareScrollBar->setUpdatesEnabled(false);
    // Each step of a long text gets a turn of the event loop of its own.
    for (TWrenpad *editor : {EditorLeft, EditorRight}) {
        editor->setUpdatesEnabled(false);
        // The stores stay in an update until the fillers are in: the highlighter then scans each
        // text once, at the end of the pass, instead of once more for the text without fillers.
        editor->Lines()->BeginUpdate();
        editor->Lines()->ClearCompareFlags();
        // The rows follow at once, so that nothing reads lines that are gone while the diff runs.
        NotifyWholeText(editor, [this] { TurnEventLoop(); });
        TurnEventLoop();
    }
    // Runs on each way out from here, exceptions included, and pairs the BeginUpdate and the
    // disabled painting above. The update ends first, then the rows are rebuilt, and only then may
    // the editor paint, so no half-built state is shown.
    const auto finish = qScopeGuard([this] {
        for (TWrenpad *editor : {EditorLeft, EditorRight}) {
            editor->Lines()->EndUpdate();
            NotifyWholeText(editor, [this] { TurnEventLoop(); });
            editor->setUpdatesEnabled(true);
            TurnEventLoop();
        }
        CompareScrollBar->setUpdatesEnabled(true);
        ChainLineEditors([this] { TurnEventLoop(); });
        CompareScrollBar->Invalidate();
        ++FComparePassCount;
    });

    TurnEventLoop();
    // Read after the last turn, so edits up to here belong to this pass. Each later check compares
    // against this number.
    const std::uint64_t changes = FTextChanges;
    const int leftCount = EditorLeft->Lines()->Count();
    const int rightCount = EditorRight->Lines()->Count();
    // The lines' hashes need no table: they are made while the worker makes it.
    bool leftHashed = false, rightHashed = false;
    // If the left side already changed, the right one is not hashed at all. The worker may still
    // be busy on return; it holds its own share of the table.
    if (!HashLines(FHashListLeft, EditorLeft, changes, leftHashed) ||
        !HashLines(FHashListRight, EditorRight, changes, rightHashed)) {
        FComparePending = true;
        return;
    }
    // Throws again what the worker threw, for instance when memory ran out. Once it returns, the
    // optional holds a table and the double dereference below is valid.
    WaitBeside(making);
    // The ended work lets go of the table, which is then freed beside the window at the end.
    making->Work = nullptr;
    TCompareLineIdentities &identities = **table;
    const auto freeTable = qScopeGuard([&table] { FreeOnWorker(std::move(table)); });
    if (!BuildHashList(FHashListLeft, EditorLeft, identities, changes, leftHashed) ||
        !BuildHashList(FHashListRight, EditorRight, identities, changes, rightHashed)) {
        FComparePending = true;
        return;
    }

    FDiff->Clear();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool executed;
    {
        // The scope ends the wait cursor right after the diff, also when Execute throws, since an
        // override cursor that is not restored would stay for the whole application.
        const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        executed = FDiff->Execute(FHashListLeft.data(), FHashListRight.data(), int(FHashListLeft.size()),
                                  int(FHashListRight.size()));
    }
    // Texts that changed while the diff ran make its rows stale: the pass runs again.
    if (!executed || changes != FTextChanges || leftCount != EditorLeft->Lines()->Count() ||
        rightCount != EditorRight->Lines()->Count()) {
        FComparePending = true;
        return;
    }

    TWrenpadLines *left = EditorLeft->Lines();
    TWrenpadLines *right = EditorRight->Lines();
    // A second, nested update for inserting the result. Guards run in reverse order, so it ends
    // before the finish guard ends the outer one.
    left->BeginUpdate();
    right->BeginUpdate();
    const auto updates = qScopeGuard([left, right] {
        left->EndUpdate();
        right->EndUpdate();
    });
    // The result goes in step by step, with turns of the event loop between the steps. A turn that
    // changed a text ends the pass, which then runs again; the finish gives the editors the rows as
    // the stores hold them whatever step it ended at.
    const auto turn = [&] {
        // EditorChanged keeps quiet while a pass runs, so FTextChanges alone could miss a change
        // made in this turn. The stores' own counters show it.
        const std::uint64_t leftChanges = left->Changes(), rightChanges = right->Changes();
        TurnEventLoop();
        if (changes == FTextChanges && left->Changes() == leftChanges && right->Changes() == rightChanges)
            return true;
        FComparePending = true;
        return false;
    };
    // The rows of the diff result are the rows both sides will have. With A, B, C on the left and
    // A, C on the right, row 1 is a delete, so the right side gets a filler at 1 and becomes A,
    // filler, C. An add works the other way round and fills the left.
    std::vector<int> leftFillers, rightFillers;
    const int count = FDiff->Count();
    for (int i = 0; i < count; ++i)
        switch (FDiff->GetCompare(i).Kind) {
        case TChangeKind::ckAdd:
            leftFillers.push_back(i);
            break;
        case TChangeKind::ckDelete:
            rightFillers.push_back(i);
            break;
        default:
            break;
        }
    if (!turn())
        return;
    left->InsertCompareFillers(leftFillers);
    if (!turn())
        return;
    right->InsertCompareFillers(rightFillers);
    if (!turn())
        return;
    // Comes last because i is a row of the aligned texts, and the stores match that numbering only
    // after both sets of fillers are in.
    for (int i = 0; i < count; ++i)
        if (FDiff->GetCompare(i).Kind == TChangeKind::ckModify) {
            left->IncludeFlag(i, Flag::sfModify);
            right->IncludeFlag(i, Flag::sfModify);
        }
    // Reached only by a pass that was not cut short. CompareIfStale relies on that.
    FComparedTextChanges = changes;
}

// ---------------------------------------------------------------------------------------------------
// Chaining

void TCompareForm::ChainLineEditors(const std::function<void()> &ABetween)
{
    for (const auto &[line, editor] :
         {std::pair{EditorLeftLine, EditorLeft}, std::pair{EditorRightLine, EditorRight}}) {
        // An editor that is chained already is left alone, so the method can be called again at no
        // cost, as showEvent does.
        if (line->ChainedEditor() != editor)
            line->ChainEditor(editor);
        if (ABetween)
            ABetween();
    }
}

// Has to run before a text is replaced or its rows are rebuilt. With nothing chained it does
// nothing, so callers need not check.
void TCompareForm::UnchainLineEditors()
{
    for (TWrenpad *editor : {EditorLeftLine, EditorRightLine})
        if (editor && editor->ChainedEditor()) {
            // The chain goes first, so that the clearing empties the one-row editor and not the
            // text it was showing.
            editor->RemoveChainedEditor();
            editor->Lines()->Clear();
        }
}

// ---------------------------------------------------------------------------------------------------
// Loading, saving, reloading

void TCompareForm::OpenLeft(const QString &AFilename)
{
    OpenSide(true, AFilename);
}

void TCompareForm::OpenRight(const QString &AFilename)
{
    OpenSide(false, AFilename);
}

void TCompareForm::RunBeside(std::function<void()> AWork)
{
    // Returns when the work has ended, with the window still painting meanwhile, and throws what
    // the work threw.
    WaitBeside(StartBeside(std::move(AWork)));
}

// Hands the work to the thread pool and returns at once. The lambda holds a share of the record,
// so it lives until the worker is through even if the window drops its own. What AWork points to
// must last as long, which is why callers wait before freeing a store.
std::shared_ptr<TCompareForm::TBesideWork> TCompareForm::StartBeside(std::function<void()> AWork)
{
    auto work = std::make_shared<TBesideWork>();
    work->Work = std::move(AWork);
    QThreadPool::globalInstance()->start([work] {
        // An exception that left a pool thread would end the program. It is kept here for
        // WaitBeside to throw again on the window's thread.
        try {
            work->Work();
        } catch (...) {
            work->Error = std::current_exception();
        }
        {
            // Setting Done under the lock keeps the change from falling between the waiter's test
            // and its going to sleep, where the notification would be lost.
            std::lock_guard lock(work->Lock);
            work->Done.store(true);
        }
        work->Ended.notify_all();
    });
    return work;
}

// Call it on the window's thread. It returns or passes on the worker's error once the work has
// ended, so afterwards the caller may touch what the worker wrote. Other methods of the form may
// run during the wait.
void TCompareForm::WaitBeside(const std::shared_ptr<TBesideWork> &AWork)
{
    // The event loop turns at least once, however short the work.
    bool first = true;
    do {
        TurnEventLoop(first);
        first = false;
        std::unique_lock lock(AWork->Lock);
        // Sleeps for at most 10 ms so that the event loop gets its next chance, and wakes early
        // when the work ends. The lock is taken after the turn and let go before the next one, so
        // no event handler runs with it held.
        AWork->Ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return AWork->Done.load(); });
    } while (!AWork->Done.load());
    if (AWork->Error)
        std::rethrow_exception(AWork->Error);
}

// Reads a file into a store of its own and leaves the editor untouched. On an exception it returns
// null with the message in AError; a load that did not complete gives null with AError unchanged.
std::unique_ptr<TWrenpadLines> TCompareForm::ReadSide(TWrenpad *AEditor, const QString &AFilename,
                                                      QString &AError)
{
    std::unique_ptr<TWrenpadLines> lines;
    std::shared_ptr<TBesideWork> work;
    // Side and name must both match exactly. OpenSide starts the read with the trimmed text of the
    // box, and ReloadSide asks with the same, so they meet here and the file is not read twice.
    if (FReadAhead && FReadAhead->Left == (AEditor == EditorLeft) && FReadAhead->Filename == AFilename) {
        // Counted in FReadsRunning since it started.
        lines = std::move(FReadAhead->Lines);
        work = std::move(FReadAhead->Work);
        FReadAhead.reset();
    } else {
        lines = AEditor->Lines()->NewLoadingStore();
        ++FReadsRunning;
        TWrenpadLines *store = lines.get();
        // The worker gets a bare pointer, so lines must stay alive until WaitBeside has seen the
        // work end.
        work = StartBeside([store, AFilename] { store->LoadFromFile(AFilename); });
    }
    // Takes back one count in both cases, whether it was added just above or by StartReadAhead.
    const auto running = qScopeGuard([this] { --FReadsRunning; });
    try {
        WaitBeside(work);
    } catch (const std::exception &e) {
        AError = QString::fromUtf8(e.what());
        FreeOnWorker(std::move(lines));
        return nullptr;
    }
    if (lines->LoadResult() != TWrenpadLoadResult::lrCompleted) {
        FreeOnWorker(std::move(lines));
        return nullptr;
    }
    return lines;
}

// Starts reading one side's file before anyone asks for it. There is room for one such read; if it
// is taken, nothing starts and null comes back. The returned record lets the caller later discard
// this read and no other.
std::shared_ptr<TCompareForm::TBesideWork> TCompareForm::StartReadAhead(bool ALeft, const QString &AFilename)
{
    if (FReadAhead)
        return nullptr;
    TReadAhead ahead;
    ahead.Left = ALeft;
    ahead.Filename = AFilename;
    ahead.Lines = Editor(ALeft)->Lines()->NewLoadingStore();
    TWrenpadLines *store = ahead.Lines.get();
    ahead.Work = StartBeside([store, AFilename] { store->LoadFromFile(AFilename); });
    // Counts as a read from its start, so no pass begins and the window does not close while the
    // worker is busy.
    ++FReadsRunning;
    FReadAhead = std::move(ahead);
    return FReadAhead->Work;
}

// Drops a read nobody took. Without AWork it drops whichever is there; with AWork just that one,
// so a guard that runs late does no harm to a newer read.
void TCompareForm::DiscardReadAhead(const std::shared_ptr<TBesideWork> &AWork)
{
    if (!FReadAhead || (AWork && FReadAhead->Work != AWork))
        return;
    // Taken out of the member before the wait, because the wait turns the event loop and other
    // methods must not find a read that is being thrown away.
    TReadAhead ahead = std::move(*FReadAhead);
    FReadAhead.reset();
    const auto running = qScopeGuard([this] { --FReadsRunning; });
    // The worker writes into the store until it ends.
    try {
        WaitBeside(ahead.Work);
    } catch (const std::exception &) {
        // Nobody asked for this text: its error goes with it.
    }
    FreeOnWorker(std::move(ahead.Lines));
}

void TCompareForm::PutSide(TWrenpad *AEditor, std::unique_ptr<TWrenpadLines> ALoaded)
{
    // Inside an update the editor takes the text without working out its rows and highlighting: the
    // compare pass that follows every load gives it those together with the fillers.
    AEditor->Lines()->BeginUpdate();
    // A guard, so that the update also ends when taking over the lines throws.
    const auto update = qScopeGuard([AEditor] { AEditor->Lines()->EndUpdate(); });
    AEditor->LoadFromLines(*ALoaded);
    FreeOnWorker(std::move(ALoaded));
}

// Reads the file and puts it into the side with a matching highlighter. False means only that a
// later load overtook this one. A file that could not be read shows its error, leaves the side
// empty under the new name and still gives true.
bool TCompareForm::LoadSide(bool ALeft, const QString &AFilename)
{
    TWrenpad *editor = Editor(ALeft);
    // A ticket for this load. If load 5 is still reading when load 6 of the same side starts, the
    // check after the read finds 6 and load 5 throws its text away.
    const std::uint64_t load = ++(ALeft ? FLeftLoads : FRightLoads);
    QString error;
    std::unique_ptr<TWrenpadLines> loaded = ReadSide(editor, AFilename, error);
    // A later load of this side, started while this one read, stands.
    if (load != (ALeft ? FLeftLoads : FRightLoads)) {
        FreeOnWorker(std::move(loaded));
        return false;
    }
    // Counted here and again at the end, so a pass that ran in between cannot pass for one that
    // compared the final text.
    ++FTextChanges;
    // The former text goes first, so that the highlighter is set on an empty side.
    PutSide(editor, editor->Lines()->NewLoadingStore());
    try {
        SetHighlighterByFileName(editor, AFilename);
    } catch (const std::exception &) {
        // A definition that cannot be read leaves the side without highlighting; the texts are
        // compared all the same.
    }
    // Repeated after the highlighter has been set, so that a definition cannot leave the folding
    // margin showing.
    editor->CodeFolding().SetVisible(false);
    if (loaded)
        PutSide(editor, std::move(loaded));
    else
        ShowError(error);
    ++FTextChanges;
    editor->SetFullFilename(AFilename);
    return true;
}

// Loads one side, reloads the other if its box names a file, and compares the two. The other file
// is read at the same time where possible, so a pair of long files takes little more than the
// longer one.
void TCompareForm::OpenSide(bool ALeft, const QString &AFilename)
{
    bool &loaded = ALeft ? FLeftLoaded : FRightLoaded;
    // False until the very end, so each early return leaves copying and swapping switched off.
    loaded = false;
    if ((ALeft ? FLeftFilenameKeyPressed : FRightFilenameKeyPressed) || AFilename.isEmpty())
        return;
    const QFileInfo info(AFilename);
    // Says nothing, as the text of the box need not be the name of a file.
    if (!info.exists() || info.isDir())
        return;
    const QString name = info.absoluteFilePath();
    // Starting the clock here makes RunCompare take it over as it stands, and one rhythm of turns
    // covers loading and comparing.
    FSinceTurn.start();
    const auto turns = qScopeGuard([this] { FSinceTurn.invalidate(); });
    UnchainLineEditors();
    // The loaded text is painted once the pass has given it its rows and fillers, not in the turns of
    // the event loop while the other side loads.
    TWrenpad *editor = Editor(ALeft);
    editor->setUpdatesEnabled(false);
    const auto paint = qScopeGuard([editor] { editor->setUpdatesEnabled(true); });
    // The other side is reloaded the way its action would: only when its box names a file. Unless
    // the reload has to ask about unsaved changes first, its file is read while this side's is.
    const QString otherName = FilenameBox(!ALeft)->currentText().trimmed();
    std::shared_ptr<TBesideWork> readAhead;
    if (!otherName.isEmpty() && !Editor(!ALeft)->Modified())
        readAhead = StartReadAhead(!ALeft, otherName);
    // If the reload took the read, this finds nothing to drop. If the reload was called off or
    // asked for another name, the unused read is waited for and freed here.
    const auto unread = qScopeGuard([this, readAhead] {
        if (readAhead)
            DiscardReadAhead(readAhead);
    });
    if (!LoadSide(ALeft, name)) {
        // Cannot be left to the guard above: until the read is dropped FReadsRunning is above
        // zero, and RunCompare would turn away the comparison asked for next.
        if (readAhead)
            DiscardReadAhead(readAhead);
        CompareIfStale();
        return;
    }
    TurnEventLoop();
    // The box is asked again, since its text may have changed while this side was loading.
    if (!FilenameBox(!ALeft)->currentText().trimmed().isEmpty())
        ReloadSide(!ALeft);
    AddToBox(FilenameBox(ALeft), name);
    // Reloading the other side compared the two already, unless it could not.
    CompareIfStale();
    // Set after the comparison, so that UpdateActionStates sees both sides in their final state.
    loaded = true;
    UpdateActionStates();
    Editor(!ALeft)->setFocus();
    LineEditor(ALeft)->setFocus();
    // Last of the three, so the caret ends up in the side that was opened.
    Editor(ALeft)->setFocus();
}

void TCompareForm::ChooseAndOpen(bool ALeft)
{
    QString name;
    // When set, the callback takes the place of the dialog, and an empty answer means cancelled in
    // both cases.
    if (OnChooseOpenFile)
        name = OnChooseOpenFile(ALeft);
    else
        name = QFileDialog::getOpenFileName(
            this, LanguageDataModule->GetConstant(QStringLiteral("Open")), QDir::currentPath(),
            OptionsContainer()->Filters().replace(QLatin1Char('|'), QStringLiteral(";;")));
    if (name.isEmpty())
        return;
    // Both sides go back to their top before the new text comes in. The key flag is cleared as
    // well, because a name left half typed would make OpenSide refuse.
    CompareScrollBar->SetTopLine(1);
    (ALeft ? FLeftFilenameKeyPressed : FRightFilenameKeyPressed) = false;
    OpenSide(ALeft, name);
}

void TCompareForm::AddToBox(QComboBox *ABox, const QString &AName)
{
    // Adding an item and setting the text both report a changed text. The flag makes
    // FilenameBoxChanged ignore that; without it, naming a loaded file would load it again.
    FSettingFilenameBox = true;
    const auto done = qScopeGuard([this] { FSettingFilenameBox = false; });
    if (ABox->findText(AName, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        ABox->addItem(AName);
    ABox->setEditText(AName);
}

// Tells three cases apart: a text set by AddToBox is ignored, a typed one marks the side as not
// loaded and waits for Enter, and one chosen from the list is opened at once.
void TCompareForm::FilenameBoxChanged(bool ALeft)
{
    if (FSettingFilenameBox)
        return;
    if (ALeft ? FLeftFilenameKeyPressed : FRightFilenameKeyPressed) {
        (ALeft ? FLeftLoaded : FRightLoaded) = false;
        UpdateActionStates();
        return;
    }
    OpenSide(ALeft, FilenameBox(ALeft)->currentText().trimmed());
}

// Saves one side and tells whether the file was written. False covers a cancelled dialog as well
// as a failed save, so ReloadSide can stop before it drops unsaved text.
bool TCompareForm::SaveSide(TWrenpad *AEditor, QComboBox *AFilenameBox)
{
    const QString boxText = AFilenameBox->currentText().trimmed();
    // A name in the box that is not the editor's own means saving under another name, so the
    // dialog comes up with the box's text as its suggestion.
    if (AEditor->FullFilename().isEmpty() || boxText != AEditor->FullFilename()) {
        QString suggested = boxText;
        // A backup name loses its mark, and with extensions hidden its suffix goes too:
        // "notes.txt~" becomes "notes.txt" and then "notes".
        if (suggested.endsWith(QLatin1Char('~')))
            suggested.chop(1);
        if (!OptionsContainer()->DocShowFileExtension()) {
            const QFileInfo info(suggested);
            if (!info.suffix().isEmpty())
                suggested.chop(info.suffix().size() + 1);
        }
        QString chosen;
        if (OnChooseSaveFile)
            chosen = OnChooseSaveFile(suggested);
        else {
            QString folder = AEditor->FullFilename().isEmpty()
                                 ? QDir::currentPath()
                                 : QFileInfo(AEditor->FullFilename()).absolutePath();
            chosen = QFileDialog::getSaveFileName(
                this, LanguageDataModule->GetConstant(QStringLiteral("SaveAs")),
                QDir(folder).filePath(QFileInfo(suggested).fileName()),
                OptionsContainer()->Filters().replace(QLatin1Char('|'), QStringLiteral(";;")));
        }
        if (chosen.isEmpty()) {
            AEditor->setFocus();
            return false;
        }
        AEditor->SetFullFilename(QFileInfo(chosen).absoluteFilePath());
    }
    try {
        // A plain false ends the save without a message; just exceptions are shown.
        if (!AEditor->SaveToFile(AEditor->FullFilename()))
            return false;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Unless the option keeps the undo list, edits from before the save can no longer be taken
    // back.
    if (!OptionsContainer()->UndoAfterSave())
        AEditor->ClearUndo();
    AEditor->SetFileDateTime(QFileInfo(AEditor->FullFilename()).lastModified());
    // Box and editor now hold the same name, so the next save goes straight to the file.
    AddToBox(AFilenameBox, AEditor->FullFilename());
    UpdateActionStates();
    return true;
}

// Reads the file named in the box again and compares. It serves the reload action as well as
// OpenSide, which calls it for the side that was not opened. An empty box or a cancelled question
// leaves everything as it was.
void TCompareForm::ReloadSide(bool ALeft)
{
    TWrenpad *editor = Editor(ALeft);
    QComboBox *box = FilenameBox(ALeft);
    const QString name = box->currentText().trimmed();
    if (name.isEmpty())
        return;
    if (editor->Modified()) {
        // A text read before the answer could be one the answer saves over.
        DiscardReadAhead();
        // Cancel, or Yes with a save that did not go through, stops the reload. After No it goes
        // on and the unsaved text is replaced.
        const TModalResult answer = AskSaveChanges(true);
        if (answer == mrCancel)
            return;
        if (answer == mrYes && !SaveSide(editor, box))
            return;
    }
    UnchainLineEditors();
    // Painted once the pass has given the text its rows and fillers.
    editor->setUpdatesEnabled(false);
    const auto paint = qScopeGuard([editor] { editor->setUpdatesEnabled(true); });
    const std::uint64_t load = ++(ALeft ? FLeftLoads : FRightLoads);
    QString error;
    std::unique_ptr<TWrenpadLines> loaded = ReadSide(editor, name, error);
    // A later load of this side, started while this one read, stands.
    if (load != (ALeft ? FLeftLoads : FRightLoads)) {
        FreeOnWorker(std::move(loaded));
        CompareIfStale();
        return;
    }
    // Counted before the text goes in and once more after the turn below, so a pass that a timer
    // starts in that turn is not taken for the final one.
    ++FTextChanges;
    if (loaded) {
        PutSide(editor, std::move(loaded));
        editor->SetFullFilename(QFileInfo(name).absoluteFilePath());
    } else {
        // Unlike LoadSide, a failed read here keeps the old text and name, and that text is
        // compared again.
        ShowError(error);
    }
    TurnEventLoop();
    ++FTextChanges;
    CompareScrollBar->SetTopLine(1);
    RunCompare();
}

// ---------------------------------------------------------------------------------------------------
// Copy and swap

// The rows a copy or swap takes from ASource: those of its selection (the caret moved to the
// selection's start), else the caret's row.
static std::pair<int, int> CompareSelectedRows(TWrenpad *ASource)
{
    if (!ASource->SelectionAvailable())
        return {ASource->TextPosition().Line, 1};
    const TWrenpadTextPosition start = ASource->SelectionStartPosition();
    const TWrenpadTextPosition end = ASource->SelectionEndPosition();
    // The start can lie below the end when the selection was made upwards. From row 7 up to row 4
    // gives first 4 and count 4.
    const int first = qMin(start.Line, end.Line);
    // Moving the caret also brings the other side's caret to this row through CaretChanged, and
    // the callers take their target row from there.
    ASource->SetTextPosition(start);
    return {first, qMax(1, qMax(start.Line, end.Line) - first + 1)};
}

// A row's filler mark, the one flag a copied line keeps.
static TWrenpadStringFlags CompareFillerFlags(const TWrenpadLines *ALines, int ARow)
{
    // A change mark is not carried over, since it belongs to the old comparison and the next pass
    // sets new ones.
    TWrenpadStringFlags flags;
    if (ALines->GetFlags(ARow).Contains(Flag::sfEmptyLine))
        flags.Include(Flag::sfEmptyLine);
    return flags;
}

// Replaces rows of the target with those of the source and compares again. Copying a filler turns
// the target's row into a filler, which the pass then strips, so the line is removed there.
// Copying a line onto a filler adds it.
void TCompareForm::CopyLines(TWrenpad *ASource, TWrenpad *ATarget)
{
    const auto [first, count] = CompareSelectedRows(ASource);
    // Read after CompareSelectedRows, which may have moved both carets.
    const int target = ATarget->TextPosition().Line;
    TWrenpadLines *from = ASource->Lines();
    TWrenpadLines *to = ATarget->Lines();
    ++FTextChanges;
    for (int i = 0; i < count; ++i) {
        const int source = first + i;
        // Rows are counted from 0 here, while ReplaceLine is given line + 1. Copying ends as soon
        // as either side runs out of rows.
        const int line = target + i;
        if (source >= from->Count() || line >= to->Count())
            break;
        ATarget->ReplaceLine(line + 1, from->GetStrings(source), CompareFillerFlags(from, source));
    }
    RunCompare();
    EditorLeft->Invalidate();
    EditorRight->Invalidate();
}

// Works like CopyLines but in both directions, so a line facing a filler changes sides and leaves
// the filler behind.
void TCompareForm::SwapLines(TWrenpad *ASource, TWrenpad *ATarget)
{
    const auto [first, count] = CompareSelectedRows(ASource);
    const int target = ATarget->TextPosition().Line;
    TWrenpadLines *from = ASource->Lines();
    TWrenpadLines *to = ATarget->Lines();
    ++FTextChanges;
    for (int i = 0; i < count; ++i) {
        const int source = first + i;
        const int line = target + i;
        if (source >= from->Count() || line >= to->Count())
            break;
        // Both texts and both marks are read before either row is written, or the second write
        // would put back what the first had just overwritten.
        const QString sourceText = from->GetStrings(source);
        const QString targetText = to->GetStrings(line);
        const TWrenpadStringFlags sourceFlags = CompareFillerFlags(from, source);
        const TWrenpadStringFlags targetFlags = CompareFillerFlags(to, line);
        ATarget->ReplaceLine(line + 1, sourceText, sourceFlags);
        ASource->ReplaceLine(source + 1, targetText, targetFlags);
    }
    RunCompare();
    EditorLeft->Invalidate();
    EditorRight->Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Navigation

bool TCompareForm::IsDifference(TWrenpad *AThis, TWrenpad *AOther, int ARow) const
{
    // A changed row is marked on both sides, but a filler stands on one side only, so the other
    // side has to be asked as well.
    return HasFlag(AThis, ARow, Flag::sfModify) || HasFlag(AThis, ARow, Flag::sfEmptyLine) ||
           HasFlag(AOther, ARow, Flag::sfEmptyLine);
}

bool TCompareForm::HasNextDifference(TWrenpad *AThis, TWrenpad *AOther)
{
    const int rows = AThis->Lines()->Count();
    for (int row = AThis->TextPosition().Line; row < rows; ++row)
        if (IsDifference(AThis, AOther, row))
            return true;
    return false;
}

bool TCompareForm::HasPreviousDifference(TWrenpad *AThis, TWrenpad *AOther)
{
    const int caret = AThis->TextPosition().Line;
    // On the first row there is nothing above to go to, even if that row itself differs.
    if (caret <= 0)
        return false;
    for (int row = caret; row >= 0; --row)
        if (IsDifference(AThis, AOther, row))
            return true;
    return false;
}

// Takes both sides to a row, counted from 0, and puts it in the middle of the view. The carets are
// moved through CaretChanged, called here as if the one-row editor had reported the move, so both
// large editors follow.
bool TCompareForm::MoveToDifference(bool ALeft, int ARow)
{
    TWrenpad *editor = Editor(ALeft);
    TWrenpad *line = LineEditor(ALeft);
    // Switches off the scrolling that a caret move brings with it, since the top line is worked
    // out below.
    FUpdateScrollBar = false;
    {
        const auto restore = qScopeGuard([this] { FUpdateScrollBar = true; });
        const int number = ARow + 1;
        CaretChanged(ALeft, line, editor->TextPosition().Char, number,
                     editor->GetCompareLineNumberOffsetCache(number));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // With 40 visible lines, row 100 gives a top line of 80. Row 5 would give -15 and is held to
    // 1, the first line.
    CompareScrollBar->SetTopLine(qMax(1, ARow - editor->VisibleLineCount() / 2));
    editor->setFocus();
    EditorLeft->Invalidate();
    EditorRight->Invalidate();
    return true;
}

bool TCompareForm::NextDifference(bool ALeft)
{
    TWrenpad *editor = Editor(ALeft);
    TWrenpad *other = Editor(!ALeft);
    const int rows = editor->LineNumbersCount();
    // Starts below the caret's row, so that repeated calls move on. When nothing is left the
    // button goes off until UpdateActionStates looks again.
    for (int row = editor->TextPosition().Line + 1; row < rows; ++row)
        if (IsDifference(editor, other, row))
            return MoveToDifference(ALeft, row);
    (ALeft ? ActionLeftNext : ActionRightNext)->setEnabled(false);
    return false;
}

bool TCompareForm::PreviousDifference(bool ALeft)
{
    TWrenpad *editor = Editor(ALeft);
    TWrenpad *other = Editor(!ALeft);
    // The same search upwards, starting one row above the caret; from the first row it ends at
    // once.
    for (int row = editor->TextPosition().Line - 1; row >= 0; --row)
        if (IsDifference(editor, other, row))
            return MoveToDifference(ALeft, row);
    (ALeft ? ActionLeftPrevious : ActionRightPrevious)->setEnabled(false);
    return false;
}

// Works out the buttons from the present state and can be called at any time. It runs after each
// caret move, and its searches for a difference may walk to the end of the text when there is
// none.
void TCompareForm::UpdateActionStates()
{
    ActionLeftNext->setEnabled(HasNextDifference(EditorLeft, EditorRight));
    ActionLeftPrevious->setEnabled(HasPreviousDifference(EditorLeft, EditorRight));
    ActionRightNext->setEnabled(HasNextDifference(EditorRight, EditorLeft));
    ActionRightPrevious->setEnabled(HasPreviousDifference(EditorRight, EditorLeft));
    // Copying and swapping need two loaded files, as a row means the same on both sides only after
    // a comparison. A side without text has nothing to give, and swapping follows copying.
    const bool both = FLeftLoaded && FRightLoaded;
    ActionLeftCopy->setEnabled(both && !EditorIsEmpty(EditorLeft));
    ActionLeftSwap->setEnabled(ActionLeftCopy->isEnabled());
    ActionRightCopy->setEnabled(both && !EditorIsEmpty(EditorRight));
    ActionRightSwap->setEnabled(ActionRightCopy->isEnabled());
    ActionLeftFileSave->setEnabled(EditorLeft->Modified());
    ActionRightFileSave->setEnabled(EditorRight->Modified());
    ActionLeftReload->setEnabled(!ComboBoxLeftFilename->currentText().trimmed().isEmpty());
    ActionRightReload->setEnabled(!ComboBoxRightFilename->currentText().trimmed().isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Carets, colours, status

void TCompareForm::CaretChanged(bool ALeft, TCustomWrenpad *ASender, int X, int Y, int AOffset)
{
    // Setting the other carets below makes those editors report a move of their own. Without this
    // flag the reports would go round in circles.
    if (FSyncingCarets)
        return;
    FSyncingCarets = true;
    const auto done = qScopeGuard([this] { FSyncingCarets = false; });
    // Read before the other editors move, since their moves may scroll the sender as well.
    const int top = ASender->TopLine();
    for (TWrenpad *editor : {EditorLeft, EditorRight, EditorLeftLine, EditorRightLine})
        if (editor != ASender && editor->Lines()->Count() > 0)
            editor->SetTextPosition({1, qBound(0, Y - 1, editor->Lines()->Count() - 1)});
    // A side's line number in its file, fillers not counted; fillers above its first line count as
    // line 1, not as a line 0 the file does not have.
    if (ALeft) {
        FLeftCaretY = qMax(1, Y - AOffset);
        FLeftCaretX = X;
        FRightCaretY = qMax(1, Y - EditorRight->GetCompareLineNumberOffsetCache(Y));
    } else {
        FRightCaretY = qMax(1, Y - AOffset);
        FRightCaretX = X;
        FLeftCaretY = qMax(1, Y - EditorLeft->GetCompareLineNumberOffsetCache(Y));
    }
    // A move reported by the one-row editor of this side does not scroll the panes, and
    // MoveToDifference sets the top line itself.
    if (FUpdateScrollBar && ASender != LineEditor(ALeft))
        CompareScrollBar->SetTopLine(top);
    UpdateStatusBar();
    UpdateActionStates();
}

void TCompareForm::CustomLineColors(TCustomWrenpad *ASender, int ALine, bool &AUseColors, TColor &AForeground,
                                    TColor &ABackground)
{
    // The one-row editors ask as well. They are coloured by the flags of their large editor, so
    // the row looks the same in both places.
    const bool left = ASender == EditorLeft || ASender == EditorLeftLine;
    TWrenpad *self = Editor(left);
    TWrenpad *other = Editor(!left);
    // A row is coloured when it was changed or when it faces a filler, that is when its line is
    // missing on the other side. The filler itself is not coloured here; AfterLinePaint hatches
    // it.
    if (HasFlag(self, ALine, Flag::sfModify) || HasFlag(other, ALine, Flag::sfEmptyLine)) {
        AUseColors = true;
        AForeground = CompareChangedForeground;
        ABackground = CompareChangedBackground;
    }
}

void TCompareForm::AfterLinePaint(TCustomWrenpad *ASender, QPainter *ACanvas, const QRect &ARect, int ALine)
{
    TWrenpadLines *lines = ASender->Lines();
    // Rows other than fillers keep what the editor has painted. A filler is covered with the plain
    // background first and the hatching after.
    if (ALine < 0 || ALine >= lines->Count() || !lines->GetFlags(ALine).Contains(Flag::sfEmptyLine))
        return;
    ACanvas->save();
    QColor background = ColorToQColor(ASender->Colors().EditorBackground());
    QColor hatch = ColorToQColor(ASender->Colors().CodeFoldingCollapsedLine());
    // A theme need not give these two colours, and the window's palette stands in for one that is
    // not valid.
    if (!background.isValid())
        background = palette().base().color();
    if (!hatch.isValid())
        hatch = palette().mid().color();
    ACanvas->fillRect(ARect, background);
    ACanvas->fillRect(ARect, QBrush(hatch, Qt::BDiagPattern));
    ACanvas->restore();
}

QString TCompareForm::CaretPanelText(bool ALeft) const
{
    return ALeft ? QStringLiteral("%1: %2").arg(FLeftCaretY).arg(FLeftCaretX)
                 : QStringLiteral("%1: %2").arg(FRightCaretY).arg(FRightCaretX);
}

QString TCompareForm::InsertModePanelText() const
{
    // One panel serves both sides and goes by the left editor.
    const bool overwrite = EditorLeft->OvertypeMode() == TWrenpadOvertypeMode::omOverwrite;
    return LanguageDataModule->GetConstant(overwrite ? QStringLiteral("Overwrite")
                                                     : QStringLiteral("Insert"));
}

void TCompareForm::UpdateStatusBar()
{
    StatusPanelLeftCaret->setText(CaretPanelText(true));
    StatusPanelRightCaret->setText(CaretPanelText(false));
    const QString mode = InsertModePanelText();
    if (StatusPanelInsertMode->text() != mode)
        StatusPanelInsertMode->setText(mode);
}

void TCompareForm::EditorChanged()
{
    // The pass changes the stores itself; whatever else changes a text during a pass counts its
    // change and asks for a pass on its own.
    if (FCompareRunning)
        return;
    // Counting at once makes the present result stale from the first key on, while the pass itself
    // waits for the timer, which each further change starts again.
    ++FTextChanges;
    TimerCompare->start();
    UpdateActionStates();
}

// ---------------------------------------------------------------------------------------------------
// Appearance

void TCompareForm::ApplyCompareTheme()
{
    for (TWrenpad *editor : {EditorLeft, EditorRight, EditorLeftLine, EditorRightLine}) {
        // The try is inside the loop, so that an editor whose theme cannot be loaded does not keep
        // the others from getting theirs.
        try {
            SetHighlighter(editor, QStringLiteral("Text"), false);
            SetHighlighterColors(editor, OptionsContainer()->CompareColor(), false);
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        editor->Invalidate();
    }
}

void TCompareForm::ApplyCompareSpecialChars()
{
    EditorLeft->SpecialChars().SetVisible(OptionsContainer()->CompareShowSpecialChars());
    // The right side copies the left, so the two cannot differ. The one-row editors are left out
    // and keep theirs showing.
    EditorRight->SpecialChars().SetVisible(EditorLeft->SpecialChars().Visible());
}

// Takes the general editor options over into the four editors. It runs in the constructor and
// again when the window is first shown.
void TCompareForm::ApplyEditorSettings()
{
    TOptionsContainer *options = OptionsContainer();
    for (TWrenpad *editor : {EditorLeft, EditorRight, EditorLeftLine, EditorRightLine}) {
        TWrenpadSpecialChars &chars = editor->SpecialChars();
        chars.SetOption(TWrenpadSpecialCharsOption::scoTextColor, options->SpecialCharsUseTextColor());
        chars.SetOption(TWrenpadSpecialCharsOption::scoMiddleColor, options->SpecialCharsUseMiddleColor());
        chars.SetStyle(options->SpecialCharsStyle() == 1 ? TWrenpadSpecialCharsStyle::scsSolid
                                                         : TWrenpadSpecialCharsStyle::scsDot);
        editor->SetOption(TWrenpadOption::eoTrimTrailingSpaces, options->TrimTrailingSpaces());
        editor->SetOption(TWrenpadOption::eoTrailingLineBreak, options->TrailingLineBreak());
        // Search options go to the large editors alone, as the one-row editors have no find panel.
        if (editor == EditorLeft || editor == EditorRight) {
            TWrenpadSearchOptions search = editor->Search().Options();
            using S = TWrenpadSearchOption;
            search.Set(S::soBeepIfStringNotFound, options->SearchBeepIfSearchStringNotFound());
            search.Set(S::soCaseSensitive, options->SearchCaseSensitive());
            search.Set(S::soEntireScope, options->SearchEntireScope());
            search.Set(S::soHighlightResults, options->SearchHighlightResult());
            search.Set(S::soSearchOnTyping, options->SearchSearchOnTyping());
            search.Set(S::soShowSearchStringNotFound, options->SearchShowSearchStringNotFound());
            search.Set(S::soShowSearchMatchNotFound, options->SearchShowSearchMatchNotFound());
            search.Set(S::soWholeWordsOnly, options->SearchWholeWordsOnly());
            search.Set(S::soWrapAround, options->SearchWrapAround());
            editor->Search().SetOptions(search);
        }
    }
    for (TWrenpad *line : {EditorLeftLine, EditorRightLine}) {
        // Room for one line, the frame on both edges and two spare pixels: a line height of 17 and
        // a frame of 1 give 21.
        line->setFixedHeight(line->LineHeight() + 2 * line->frameWidth() + 2);
        const TColor margin = line->Colors().LeftMarginBackground();
        // The single row is also the active one, so its margin would stand out without this.
        line->Colors().SetLeftMarginActiveLineBackground(margin);
        line->Colors().SetLeftMarginActiveLineBackgroundUnfocused(margin);
    }
}

void TCompareForm::ShowOptions()
{
    if (!TCompareOptionsDialog::ClassShowModal(this))
        return;
    ApplyCompareTheme();
    ApplyCompareSpecialChars();
    // Not CompareIfStale: the options change what counts as equal while the texts and their change
    // count stay the same.
    RunCompare();
}

// ---------------------------------------------------------------------------------------------------
// Search

void TCompareForm::ShowFindPanel(bool ALeft)
{
    QWidget *panel = ALeft ? PanelLeftFind : PanelRightFind;
    panel->show();
    (ALeft ? EditLeftSearchText : EditRightSearchText)->setFocus();
}

// Hides the panel and gives the focus back to the editor. With the matching option set, the search
// text goes as well.
void TCompareForm::CloseFindPanel(bool ALeft)
{
    TWrenpad *editor = Editor(ALeft);
    (ALeft ? PanelLeftFind : PanelRightFind)->hide();
    if (OptionsContainer()->SearchClearWhenClosed()) {
        QLineEdit *box = ALeft ? EditLeftSearchText : EditRightSearchText;
        // Clearing the box would otherwise report a change and start the timer for searching while
        // typing.
        const QSignalBlocker blocker(box);
        box->clear();
        ApplySearchText(editor, box, true);
        editor->setFocus();
    }
    editor->Search().SetVisible(false);
    editor->Invalidate();
    editor->setFocus();
}

// Gives the editor the text of its box, or with AClear an empty one, and brings the label up to
// date. The result tells whether the text was a new one; the same text again leaves the caret
// where it is.
bool TCompareForm::ApplySearchText(TWrenpad *AEditor, QLineEdit *ABox, bool AClear)
{
    QString text;
    if (AClear)
        AEditor->ClearSelection();
    else
        text = ABox->text();
    const bool changed = text != AEditor->Search().SearchText();
    if (changed) {
        // A new search starts from the first line and not from wherever the caret was.
        if (!text.isEmpty())
            AEditor->SetTextPosition({1, 0});
        AEditor->Search().SetSearchText(text);
    }
    UpdateSearchResultLabel(AEditor);
    return changed;
}

void TCompareForm::UpdateSearchResultLabel(TWrenpad *AEditor)
{
    QLabel *label = AEditor == EditorLeft ? LabelLeftSearchResult : LabelRightSearchResult;
    // Without matches the label is emptied.
    const std::size_t count = AEditor->Search().Items().size();
    QString text;
    if (count == 1)
        text = LanguageDataModule->GetConstant(QStringLiteral("MatchFound"));
    else if (count > 1)
        text = LanguageDataModule->GetConstant(QStringLiteral("MatchesFound"))
                   .replace(QStringLiteral("%d"), QString::number(AEditor->Search().ItemIndex + 1))
                   .replace(QStringLiteral("%d"), QString::number(count));
    label->setText(text);
}

// One timer serves both sides, so the search applies to the box that has the focus now, and to
// neither if the focus has gone elsewhere in the meantime.
void TCompareForm::SearchOnTypingTimer()
{
    TimerSearchOnTyping->stop();
    for (bool left : {true, false}) {
        QLineEdit *box = left ? EditLeftSearchText : EditRightSearchText;
        TWrenpad *editor = Editor(left);
        if (QApplication::focusWidget() != box)
            continue;
        // An emptied box is acted on even when the editor does not search on typing, so that old
        // matches do not stay marked.
        if (editor->Search().Options().Contains(TWrenpadSearchOption::soSearchOnTyping) ||
            box->text().isEmpty())
            ApplySearchText(editor, box, box->text().isEmpty());
    }
}

void TCompareForm::FindNextOrPrevious(bool ALeft, bool ANext)
{
    TWrenpad *editor = Editor(ALeft);
    QLineEdit *box = ALeft ? EditLeftSearchText : EditRightSearchText;
    // Typed text may not have reached the editor yet, as the timer could still be running or the
    // option be off. It is applied first, so the step does not go by the old text.
    if (editor->Search().SearchText() != box->text())
        ApplySearchText(editor, box, false);
    if (ANext)
        editor->FindNext();
    else
        editor->FindPrevious();
    UpdateSearchResultLabel(editor);
}

// Flips the action, which keeps the on or off state, and gives the new state to this side's
// search. The search runs again so that the matches and the label fit the option.
void TCompareForm::ToggleSearchOption(bool ALeft, int AOption)
{
    QAction *action = AOption == int(TWrenpadSearchOption::soCaseSensitive) ? ActionSearchMatchCase
                                                                            : ActionSearchWholeWords;
    action->setChecked(!action->isChecked());
    TWrenpad *editor = Editor(ALeft);
    editor->Search().SetOption(TWrenpadSearchOption(AOption), action->isChecked());
    editor->Search().Execute();
    UpdateSearchResultLabel(editor);
}

// ---------------------------------------------------------------------------------------------------
// Events

bool TCompareForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Nothing but key presses matters here. The result decides who gets the key: true keeps it
    // from the box, false lets the box handle it.
    if (AEvent->type() != QEvent::KeyPress)
        return TMyForm::eventFilter(AWatched, AEvent);
    auto *key = static_cast<QKeyEvent *>(AEvent);
    for (bool left : {true, false}) {
        QComboBox *box = FilenameBox(left);
        if (AWatched == box || AWatched == box->lineEdit()) {
            bool &typing = left ? FLeftFilenameKeyPressed : FRightFilenameKeyPressed;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter turns typed text into a choice. The flag has to go first, because OpenSide
                // does nothing while it is set.
                typing = false;
                box->hidePopup();
                OpenSide(left, box->currentText().trimmed());
                return true;
            }
            // The arrows open the list and do not step through it, as each step would change the
            // text and load a file.
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                typing = false;
                box->showPopup();
                return true;
            }
            // Keys that produce text, and the two that delete it, mark the name as being typed.
            // The mark is set before the box handles the key, so the change that follows finds it.
            if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
                typing = true;
            return false;
        }
        QLineEdit *search = left ? EditLeftSearchText : EditRightSearchText;
        if (AWatched == search) {
            TWrenpad *editor = Editor(left);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter hands the focus to the editor and applies the text right away, without
                // waiting for the timer.
                editor->setFocus();
                ApplySearchText(editor, search, false);
                return true;
            // Hides the panel but keeps the search text and its matches, unlike CloseFindPanel.
            case Qt::Key_Escape:
                (left ? PanelLeftFind : PanelRightFind)->hide();
                editor->setFocus();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down: {
                editor->setFocus();
                const TWrenpadTextPosition caret = editor->TextPosition();
                // Moves one row from the caret and stays within the text: Up on row 0 stays there,
                // and an empty text gives row 0.
                const int line = qBound(0, caret.Line + (key->key() == Qt::Key_Up ? -1 : 1),
                                        qMax(0, editor->Lines()->Count() - 1));
                editor->SetTextPosition({1, line});
                return true;
            }
            default:
                return false;
            }
        }
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

// Sets size and position ahead of the first showing. The property is set by showEvent, so a window
// shown again later stays where the user has put it.
void TCompareForm::PlaceBeforeShow()
{
    if (property("comparePlaced").toBool())
        return;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // With nothing stored yet, the size falls back to the one the window has now.
        resize(ini.ReadInteger(QStringLiteral("CompareSize"), QStringLiteral("Width"), width()),
               ini.ReadInteger(QStringLiteral("CompareSize"), QStringLiteral("Height"), height()));
        PositionForm(this, ini.ReadInteger(QStringLiteral("ComparePosition"), QStringLiteral("Left"), 0),
                     ini.ReadInteger(QStringLiteral("ComparePosition"), QStringLiteral("Top"), 0));
    } else {
        PositionForm(this, -1, -1);
    }
}

// The first showing applies opacity and appearance once more, as options may have changed since
// the constructor ran. Later showings just repaint the overview bar.
void TCompareForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    if (!property("comparePlaced").toBool()) {
        setProperty("comparePlaced", true);
        const int alpha = OptionsContainer()->AlphaBlendValue();
        // 255 is fully opaque and needs no call. Other values are scaled to between 0 and 1, so
        // that 128 gives about 0.5.
        if (alpha != 255)
            setWindowOpacity(qBound(0, alpha, 255) / 255.0);
        ApplyCompareTheme();
        ApplyCompareSpecialChars();
        ApplyEditorSettings();
        ChainLineEditors();
    }
    CompareScrollBar->Invalidate();
}

void TCompareForm::resizeEvent(QResizeEvent *AEvent)
{
    TMyForm::resizeEvent(AEvent);
    // A resize can arrive before the constructor has made the bar.
    if (CompareScrollBar)
        CompareScrollBar->Invalidate();
}

void TCompareForm::closeEvent(QCloseEvent *AEvent)
{
    // A pass or a read in progress finishes first; the window goes once it is done.
    if (FCompareRunning || FReadsRunning > 0) {
        // Closing deletes the window, and the pass or read still has its calls on the stack, so it
        // must not happen now. The close is tried again from the event loop, as often as it takes.
        AEvent->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    TMyForm::closeEvent(AEvent);
}

// Called by the destructor, and paired with PlaceBeforeShow, which reads the same keys from the
// same settings file.
void TCompareForm::WritePlacement()
{
    // A maximised or minimised window is not stored, since its size would come back as the normal
    // one.
    if (!AppParams.UseIni || windowState() != Qt::WindowNoState)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("CompareSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("CompareSize"), QStringLiteral("Height"), height());
    ini.WriteInteger(QStringLiteral("ComparePosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("ComparePosition"), QStringLiteral("Top"), y());
    ini.UpdateFile();
}

bool TCompareForm::DiffCostLimitReached() const
{
    return FDiff->CostLimitReached();
}
