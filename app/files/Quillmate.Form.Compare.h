#pragma once
// Text compare: two texts side by side, aligned row by row. A line that exists on one side only gets
// an empty filler line on the other side, changed lines are coloured on both sides, an overview bar
// between the panes maps the whole text, and a strip at the bottom shows the current line of both
// texts. Both sides are ordinary editors; the alignment is recomputed shortly after the last change.

#include "app/files/Vimbrel.Diff.h"
#include "app/framework/Vimbrel.Types.h"
#include "platform/Graphics.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QToolButton;
class TCustomWrenpad;
class TWrenpad;
class TWrenpadCompareScrollBar;
class TWrenpadLines;

class TCompareForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TCompareForm(QWidget *AOwner = nullptr);
    ~TCompareForm() override;

    // Creates the window on first use, offers the names of the list in both file-name boxes, shows
    // the window and loads AFilename (on the left, or on the right when only the left box has text).
    static TCompareForm *Execute(std::unique_ptr<QStringList> AOpenFilesList, const QString &AFilename);
    static TCompareForm *Instance();

    // Loading, saving and reloading a side.
    void OpenLeft(const QString &AFilename);
    void OpenRight(const QString &AFilename);
    // False when nothing was written (a cancelled dialog or an error, which is shown).
    bool SaveSide(TWrenpad *AEditor, QComboBox *AFilenameBox);
    void ReloadSide(bool ALeft);

    // The compare pass. A request while a pass runs (its diff lets the event loop run) is kept and
    // served by one more pass at the end of the running one.
    void RunCompare();
    bool CompareRunning() const { return FCompareRunning; }
    // A side's file being read on a worker thread (the event loop turns meanwhile).
    bool ReadRunning() const { return FReadsRunning > 0; }

    // Copy and swap of the current (or selected) rows, from ASource to ATarget, with undo.
    void CopyLines(TWrenpad *ASource, TWrenpad *ATarget);
    void SwapLines(TWrenpad *ASource, TWrenpad *ATarget);

    // Navigation between differences; false when there is none in that direction.
    bool NextDifference(bool ALeft);
    bool PreviousDifference(bool ALeft);
    bool HasNextDifference(TWrenpad *AThis, TWrenpad *AOther);
    bool HasPreviousDifference(TWrenpad *AThis, TWrenpad *AOther);
    void UpdateActionStates();

    // Appearance from the settings.
    void ApplyCompareTheme();
    void ApplyCompareSpecialChars();
    void ApplyEditorSettings();
    void ShowOptions();

    // Search in the panes.
    void ShowFindPanel(bool ALeft);
    void CloseFindPanel(bool ALeft);
    bool ApplySearchText(TWrenpad *AEditor, QLineEdit *ABox, bool AClear);
    void UpdateSearchResultLabel(TWrenpad *AEditor);
    void FindNextOrPrevious(bool ALeft, bool ANext);

    // The text of a caret panel: "line: column", the line counted in the side's file.
    QString CaretPanelText(bool ALeft) const;
    QString InsertModePanelText() const;

    // Controls and actions, by their names.
    TWrenpad *EditorLeft = nullptr;
    TWrenpad *EditorRight = nullptr;
    TWrenpad *EditorLeftLine = nullptr;
    TWrenpad *EditorRightLine = nullptr;
    TWrenpadCompareScrollBar *CompareScrollBar = nullptr;
    QComboBox *ComboBoxLeftFilename = nullptr;
    QComboBox *ComboBoxRightFilename = nullptr;
    QWidget *PanelLeftFind = nullptr;
    QWidget *PanelRightFind = nullptr;
    QLineEdit *EditLeftSearchText = nullptr;
    QLineEdit *EditRightSearchText = nullptr;
    QLabel *LabelLeftSearchResult = nullptr;
    QLabel *LabelRightSearchResult = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanelLeftCaret = nullptr;
    QLabel *StatusPanelInsertMode = nullptr;
    QLabel *StatusPanelRightCaret = nullptr;
    QTimer *TimerCompare = nullptr;
    QTimer *TimerSearchOnTyping = nullptr;

    QAction *ActionLeftFileOpen = nullptr;
    QAction *ActionRightFileOpen = nullptr;
    QAction *ActionLeftFileSave = nullptr;
    QAction *ActionRightFileSave = nullptr;
    QAction *ActionLeftCopy = nullptr;
    QAction *ActionRightCopy = nullptr;
    QAction *ActionLeftSwap = nullptr;
    QAction *ActionRightSwap = nullptr;
    QAction *ActionLeftPrevious = nullptr;
    QAction *ActionRightPrevious = nullptr;
    QAction *ActionLeftNext = nullptr;
    QAction *ActionRightNext = nullptr;
    QAction *ActionLeftReload = nullptr;
    QAction *ActionRightReload = nullptr;
    QAction *ActionExit = nullptr;
    QAction *ActionOptions = nullptr;
    QAction *ActionFind = nullptr;
    QAction *ActionSearchFindNext = nullptr;
    QAction *ActionSearchFindPrevious = nullptr;
    QAction *ActionSearchMatchCase = nullptr;
    QAction *ActionSearchWholeWords = nullptr;
    QAction *ActionSearchClose = nullptr;

    // Stand in for the file dialogs when set (tests): the chosen name, empty for a cancel.
    std::function<QString(bool ALeft)> OnChooseOpenFile;
    std::function<QString(const QString &ASuggestedName)> OnChooseSaveFile;
    // Raised at every turn of the event loop that a long compare pass allows, before the events run.
    std::function<void()> OnDiffProcessMessages;

    // Passes run since creation (a finished pass counts once).
    int ComparePassCount() const { return FComparePassCount; }
    // Whether the last pass gave up the shortest script for some very different stretch.
    bool DiffCostLimitReached() const;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void PlaceBeforeShow() override;
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QWidget *CreatePane(bool ALeft);
    void CreateActions();
    TWrenpad *CreateEditor(QWidget *AParent, const QString &AName, bool ALineEditor);
    void ComparePass();
    // A pass when the rows are not those of the texts as they are.
    void CompareIfStale();
    // The first step of the line identities, which needs no table: each line's hash in AList where
    // the options compare lines as they stand (AHashed), nothing otherwise. False as BuildHashList.
    bool HashLines(TDiffVector<std::intptr_t> &AList, TWrenpad *AEditor, std::uint64_t AChanges,
                   bool &AHashed);
    // The line identities of the editor's lines: equal numbers exactly for equal lines as the options
    // compare them, numbered through AIdentities, which both sides share; AHashed when AList holds
    // the hashes HashLines made of these lines.
    // False when a turn of the event loop changed a text (FTextChanges no longer AChanges) or the
    // number of lines.
    bool BuildHashList(TDiffVector<std::intptr_t> &AList, TWrenpad *AEditor,
                       TCompareLineIdentities &AIdentities, std::uint64_t AChanges, bool AHashed);
    // Lets timers and paint run during a long pass, at most about every ProcessMessagesInterval of
    // the engine unless ANow.
    void TurnEventLoop(bool ANow = false);
    // Work on a worker thread that the window waits for.
    struct TBesideWork;
    // Runs AWork on a worker thread, turning the event loop until it ends (at least once); raises
    // what it raised.
    void RunBeside(std::function<void()> AWork);
    std::shared_ptr<TBesideWork> StartBeside(std::function<void()> AWork);
    void WaitBeside(const std::shared_ptr<TBesideWork> &AWork);
    // Reads AFilename on a worker thread into a store set up like AEditor's, turning the event loop
    // until it is read; nullptr with AError when it cannot be read. A read of that side and file
    // started ahead is taken instead of a new one.
    std::unique_ptr<TWrenpadLines> ReadSide(TWrenpad *AEditor, const QString &AFilename, QString &AError);
    // Starts reading AFilename for a side on a worker thread, for the next ReadSide of that side and
    // file; the read, or nullptr when one is already ahead.
    std::shared_ptr<TBesideWork> StartReadAhead(bool ALeft, const QString &AFilename);
    // Waits for the read ahead AWork (any when null) to end and lets go of it.
    void DiscardReadAhead(const std::shared_ptr<TBesideWork> &AWork = {});
    // AEditor takes the loaded lines; its former ones are let go of on a worker thread.
    void PutSide(TWrenpad *AEditor, std::unique_ptr<TWrenpadLines> ALoaded);
    // Loads a side with the highlighter of its file name; false when a later load of the side,
    // started while this one read, took its place.
    bool LoadSide(bool ALeft, const QString &AFilename);
    void OpenSide(bool ALeft, const QString &AFilename);
    void ChooseAndOpen(bool ALeft);
    // ABetween runs after each line editor is chained: chaining works out its rows of the whole text.
    void ChainLineEditors(const std::function<void()> &ABetween = {});
    void UnchainLineEditors();
    void CaretChanged(bool ALeft, TCustomWrenpad *ASender, int X, int Y, int AOffset);
    void EditorChanged();
    void CustomLineColors(TCustomWrenpad *ASender, int ALine, bool &AUseColors, TColor &AForeground,
                          TColor &ABackground);
    void AfterLinePaint(TCustomWrenpad *ASender, QPainter *ACanvas, const QRect &ARect, int ALine);
    bool IsDifference(TWrenpad *AThis, TWrenpad *AOther, int ARow) const;
    bool MoveToDifference(bool ALeft, int ARow);
    void FilenameBoxChanged(bool ALeft);
    void AddToBox(QComboBox *ABox, const QString &AName);
    void UpdateStatusBar();
    void SearchOnTypingTimer();
    void ToggleSearchOption(bool ALeft, int AOption);
    void WritePlacement();

    TWrenpad *Editor(bool ALeft) const { return ALeft ? EditorLeft : EditorRight; }
    TWrenpad *LineEditor(bool ALeft) const { return ALeft ? EditorLeftLine : EditorRightLine; }
    QComboBox *FilenameBox(bool ALeft) const { return ALeft ? ComboBoxLeftFilename : ComboBoxRightFilename; }

    std::unique_ptr<TDiff> FDiff;
    TDiffVector<std::intptr_t> FHashListLeft;
    TDiffVector<std::intptr_t> FHashListRight;
    int FLeftCaretX = 1;
    int FLeftCaretY = 1;
    int FRightCaretX = 1;
    int FRightCaretY = 1;
    bool FLeftFilenameKeyPressed = false;
    bool FRightFilenameKeyPressed = false;
    bool FLeftLoaded = false;
    bool FRightLoaded = false;
    bool FUpdateScrollBar = true;
    // The pass in progress, a request that came during it, and the changes of the texts since the
    // pass began (which make its result stale).
    bool FCompareRunning = false;
    bool FComparePending = false;
    std::uint64_t FTextChanges = 0;
    // FTextChanges as the last finished pass found it: the rows are those of the texts as they are.
    std::uint64_t FComparedTextChanges = ~std::uint64_t(0);
    int FComparePassCount = 0;
    // Reads of a side on a worker thread in progress, and the loads of each side so far (a load
    // finished while a later one of its side was started is dropped).
    int FReadsRunning = 0;
    // A read of a side started ahead of its ReadSide, counted in FReadsRunning until it is taken.
    struct TReadAhead
    {
        bool Left = false;
        QString Filename;
        std::unique_ptr<TWrenpadLines> Lines;
        std::shared_ptr<TBesideWork> Work;
    };
    std::optional<TReadAhead> FReadAhead;
    std::uint64_t FLeftLoads = 0;
    std::uint64_t FRightLoads = 0;
    // Since the last turn of the event loop during a pass (invalid before the first).
    QElapsedTimer FSinceTurn;
    // Carets moved by the caret handler do not run it again.
    bool FSyncingCarets = false;
    // The program sets a file-name box: no load follows.
    bool FSettingFilenameBox = false;
};

// Frees the window when one exists; the main window calls it when it is destroyed.
void FreeCompareForm();
