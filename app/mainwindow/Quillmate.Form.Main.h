#pragma once
// The main window: its panels, its lifecycle (creation, first showing, closing, destruction), the
// parameters a second instance forwards, the notification-area icon and the progress link.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Types.h"
#include "app/mainwindow/Quillmate.Form.Main.ActionState.h"
#include "app/mainwindow/Quillmate.Form.Main.Dispatch.h"
#include "app/mainwindow/Quillmate.Form.Main.IniSettings.h"
#include "platform/SingleInstance.h"
#include "platform/TaskbarProgress.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QActionGroup;
class QColorDialog;
class TCustomImageList;
class TQuorrel;
class QSessionManager;
class QSocketNotifier;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QFrame;
class QSizeGrip;
class QLabel;
class QMenuBar;
class TMyProgressBar;
class TMyClipboardMonitor;
class TMagnifier;
class TClipboardHistoryDialog;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QResizeEvent;
class QSlider;
class QToolButton;
class TEncoding;
class TOutput;
class TSprucel;
class TDirectory;
class TPopupListDialog;
class TPopupEncodingDialog;
class TPopupFilesDialog;
class TPopupHighlighterDialog;
class TPopupHighlighterColorDialog;
class TFormPopupMenu;
class QTabWidget;
class QPrinter;
class QUrl;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // FormCreate: builds the window from its settings; AParams are the program's parameters.
    explicit TMainForm(const QStringList &AParams, QWidget *AParent = nullptr);
    // FormDestroy: writes the settings and sessions, frees the columns and panes.
    ~TMainForm() override;

    // The close query over the columns: true when every modified document was saved, copied or given up.
    bool CanCloseAll();
    // Hides the window into the notification area when MinimizeToSystemTray is on.
    void MinimizeToTray();
    // One forwarded parameter: ":" command, "~" command file, anything else a file to open. Parameters
    // that arrive before the first showing has ended are kept and run in order afterwards.
    void HandleInstanceParameter(const QString &AParameter);
    // A frame of a second instance (restore, parameter or activation token).
    void HandleInstanceFrame(const singleinstance::TFrame &AFrame);
    // Restores the window from the notification area (message 1224, a click on the icon).
    void TrayIconClick();
    // The progress gauge's events: the task-bar entry, made at the gauge's first showing, follows it.
    void ProgressBarShow();
    void ProgressBarStepChange();
    void ProgressBarHide();
    std::unique_ptr<TTaskbarProgress> FTaskbar;
    // The end of the desktop session: the close query; ACancel asks the session to stay when it refuses.
    void SessionEndQuery(const std::function<void()> &ACancel);
    // Whether the desktop shows a notification area; replaceable in tests.
    std::function<bool()> SystemTrayAvailable;

    void AddFontsFromParameters();
    bool OpenFilesFromParameters();

    // Columns and document managers
    TMyPageControl *CreateEditorPageControl(QWidget *APanel, bool AVisible);
    void CreateColumnControls();
    void CreateDocumentManagers();
    std::unique_ptr<TEditor> CreateEditor(TMyPageControl *APageControl, const QString &AINIPostFix);
    // The caption of a new unnamed document: "Untitled" and a counter no existing tab uses.
    QString GetNewFilename();
    // The window's actions that have an image, as copies for the options dialog's item editors.
    QList<QAction *> GetActionList();
    // The Options command: the options dialog through the active column's manager; after OK the
    // window follows the new settings (Quillmate.Form.Main.Options.cpp).
    void ShowOptions();
    // After OK: the built-in icons, highlighter definitions and colour themes written into their
    // folders beside the program, where the settings ask for them; existing files are left alone.
    void WriteExternalIcons();
    void WriteExternalHighlighters();
    void WriteExternalColorThemes();
    // At creation: the definitions, themes and icons of those folders replace the built-in ones.
    void ReadExternalResources();
    // The pictures of the window's actions at 16 or 32 pixels, in action-list order, and the same
    // list given back to the actions.
    std::unique_ptr<TCustomImageList> ActionImageList(int ASize) const;
    void SetActionImages(const TCustomImageList &AList16, const TCustomImageList &AList32);

    // ---- Language switching and the bookmark actions (Quillmate.Form.Main.Language.cpp) ----
    // The language menu: one radio item per "*.lng" of the Languages folder.
    void CreateLanguageMenu();
    void LanguageMenuClick(QAction *AItem);
    // Switches the window to a language; AWriteSettings writes the settings file at once (only
    // where one is in use). A read error is raised once everything else is done.
    void ApplyLanguage(const QString &AName, bool AWriteSettings);
    void SetLanguage(const QString &AName);
    void SetMenuPageCaptions();
    // The status bar's zoom slider moved: the active editor and its split take the zoom.
    void TrackBarEditorZoom2Change();
    // The numbered bookmark actions follow the active document's bookmarks.
    void SetBookmarks();
    QMenu *LanguageMenu();
    // The language an item of the language menu stands for.
    static QString LanguageItemName(const QAction *AItem);
    QMenu *MenuItemToolbarMenuLanguage = nullptr;
    void SetActiveEditorColumn(int AColumn);
    bool IsBusy() const;
    void TimerTimer();
    void AllTabsClosed();
    // The existing columns' managers, in column order.
    QList<TEditor *> Editors() const;
    TEditor *ActiveEditor() const { return FEditor; }
    TMyPageControl *ActivePageControl() const { return FPageControlEditor; }
    // A column or directory splitter: SplitterSize wide (unscaled), with a top margin of 4 when asked.
    QFrame *CreateSplitter(QWidget *AOwner, bool AWithMargins);
    // The width the column size factors are shares of: the middle panel less the directory pane and
    // the column splitters of the layout.
    static int ColumnBaseWidth(int AMiddleWidth, int ADirectoryPaneWidth, int ALayout, int ASplitter1Width,
                               int ASplitter2Width);
    // A column or directory splitter was released: the columns' size factors are stored anew.
    void SplitterMouseUp();
    void BookmarkListUpdateForAllBookmarkLists();
    // Tab hover: the hovered document's full file name as the page control's hint (DocShowFileNameAsHint).
    void PageControlEditorMouseEnter(TMyPageControl *APageControl, int ATabIndex);
    void PageControlEditorMouseLeave(TMyPageControl *APageControl);
    // A text output tab in the output pane, whose editor AEditor receives; the pane is shown.
    void AddOutputTab(const QString &ACaption, TWrenpad *&AEditor);
    // An output tab's editor goes away: the directory pane forgets it.
    void RemoveWrenpadPointerFromDirectory(TWrenpad *AEditor);
    // The colour dialog the document managers share.
    QColorDialog *ColorDialog();
    // The optional libraries, looked for once at creation.
    bool FSpellCheckDLLFound = false;
    bool FSFTPDLLFound = false;
    bool FPDFiumDLLFound = false;
    bool FTidyDLLFound = false;

    // The command dispatcher: runs one command on its target, then ends as the command's entry says.
    void ProcessCommand(TEditorCommand ACommand, const TCommandData &AData = TCommandData());
    // The same from an action: a failure of the command's target is shown and the command abandoned,
    // so that it never leaves the action's handler.
    void ProcessActionCommand(TEditorCommand ACommand, const TCommandData &AData);
    // The ending of a command the dispatcher knows; empty for one it only empties the hint for.
    static std::optional<TCommandEnding> CommandEnding(TEditorCommand ACommand);
    // The dispatcher's steps on the window (Quillmate.Form.Main.Dispatch.cpp).
    bool RunUnlistedCommand(TEditorCommand ACommand, const TCommandData &AData);
    void ClearStatusBarHint();
    void RedrawTitleBar();
    void SetActionChecked(const QString &AAction, bool AChecked);
    // The directory pane's selected path; empty without the pane.
    QString DirectorySelectedPath() const;
    void OpenInBrowser(const QString &AFilename);
    void CompareFiles(const QString &AFilename);
    // The tool windows of the Tools and Help menus.
    void OpenConvertForm();
    void OpenCharacterMap();
    void ShowShortcuts();
    void ShowASCIIArtTool();
    // External tools, the terminal and the file manager (Quillmate.Form.Main.Tools.cpp).
    void CreateToolsExecuteList();
    void ActionToolsExecuteConfigureExecute();
    void ActionSelectToolsExecuteExecute(QAction *ASender);
    void RunShellItem(const QString &AProgram, const QString &ACaption);
    void ActionFileOpenCommandPromptExecute();
    void ActionFileOpenPowerShellExecute();
    void ActionFileOpenFileExplorerExecute();
    // Help: the About dialog and the home page (Quillmate.Form.Main.Update.cpp).
    void ShowAboutDialog();
    void VisitHomepage();
    // The update check (Quillmate.Form.Main.Update.cpp): asks the site for the latest version and,
    // when it is newer and the user agrees, downloads the chosen package and offers to install it.
    // ACode 1 reports an up-to-date program too; 0 stays silent unless a newer version exists.
    void CheckForNewVersion(int ACode);
    void CheckForNewVersion(const QString &ATitle, const QString &AVersion, bool AReportLatest);
    // The body of a GET as text (Windows-1252), at most 65,536 bytes; empty on any failure.
    static QString ReadURLText(const QString &AAddress, int ATimeoutMs = 15000);
    // The time the version read waits for the site.
    static inline int VersionReadTimeoutMs = 15000;
    // Whether AFileName's detached signature ASignature verifies with the update key (a PEM public
    // key, the settings file's "UpdateCheck"/"PublicKeyFile", else the shipped one).
    static bool VerifyPackageSignature(const QString &AFileName, const QByteArray &ASignature);
    static QString UpdatePublicKeyFile();
    // Opens the verified package with the desktop (tests replace it); true when it was handed over.
    static inline std::function<bool(const QString &AFileName)> OnOpenPackage;
    static bool OpenPackage(const QString &AFileName);
    // The desktop's "open with" entry follows AddProgramOpeningToContextMenu
    // (Quillmate.Form.Main.ShellEntry.cpp); never raises.
    void SetShellContextMenuEntry();
    // The language file editor; afterwards the window takes its texts from the language files again.
    void OpenLanguageEditor();
    // The HTML Tidy commands (Quillmate.Form.Main.Tidy.cpp): the settings into the component (XML in
    // and out for an XML document), one run over the active document (formatting, or with AAnalyse the
    // diagnostics into the "Tidy" output tab), and the two actions.
    void ApplyTidySettings(TSprucel *ASprucel, bool AXML);
    void RunTidy(bool AAnalyse);
    void ActionEditTidyRunExecute();
    void ActionEditTidyAnalyzeExecute();
    void ToggleTitleBarItem(TEditorCommand ACommand);
    // Shows a page of the menu bar (or expands its roll-out panel); a widget that is none does nothing.
    void ActivateMenuPage(QWidget *APage);
    // How often the title bar was redrawn by the dispatcher.
    int TitleBarRedrawCount() const { return FTitleBarRedrawCount; }
    int FTitleBarRedrawCount = 0;
    template <class TForm, class TDocuments>
    friend void dispatch::ProcessCommand(TForm &, TDocuments *, TEditorCommand, const TCommandData &);
    template <class TForm, class TDocuments>
    friend std::optional<TCommandEnding> dispatch::RunCommand(TForm *, TDocuments *, TEditorCommand,
                                                              const TCommandData &, bool);

    // Refresh hooks of the later window parts, replaceable in tests.
    std::function<void()> OnRefreshed; // after every refresh sequence

    // The file actions, reachable from the menu bar and by their keys.
    QAction *ActionFileNew = nullptr;
    QAction *ActionFileOpen = nullptr;
    QAction *ActionFileSave = nullptr;
    QAction *ActionFileSaveAs = nullptr;
    QAction *ActionFileSaveAll = nullptr;
    QAction *ActionFileCloseActive = nullptr;
    QAction *ActionFileExit = nullptr;
    // Made the first time one is used.
    TLazyFileDialog OpenDialog;
    TLazyFileDialog SaveDialog;
    QLabel *LabelStatusBarHint = nullptr;

    // ---- Actions and their refresh ----
    // What an action of the window runs: a forwarded command with its datum, or work of its own.
    struct TActionInfo
    {
        QString Category;
        std::optional<TEditorCommand> Command;
        TCommandData Datum;
        bool Direct = false; // acts in the window itself
        bool Built = true;   // false: its work comes with a later part of the window, it stays disabled
    };
    // The action of that name in any of the four lists; nullptr when there is none.
    QAction *Action(const QString &AName) const;
    const TActionInfo *ActionInfo(const QAction *AAction) const;
    const QList<QAction *> &ActionList() const { return FActionList; }
    const QList<QAction *> &ActionListSideBar() const { return FActionListSideBar; }
    const QList<QAction *> &ActionListPDFium() const { return FActionListPDFium; }
    const QList<QAction *> &ActionListImageView() const { return FActionListImageView; }
    void ActionDummyExecute();
    // Gives every action of tag 999 without handler the do-nothing handler, so that it stays enabled.
    void AssignDummyActionHandlers();
    // Whether the window can carry out a command with that datum (its dispatcher entry or the editor).
    bool CanDispatch(TEditorCommand ACommand, const TCommandData &AData) const;
    // The direct operations of the actions.
    bool UploadActiveDocument();
    void SelectActiveFileInDirectory(bool AForce);
    void ShowSearchForFiles();
    // The search-for-files window rooted at APath; its files open in the active column.
    void OpenSearchForFiles(const QString &APath);
    void OpenSearchedFile(QString &AFilename);
    // The find-duplicates dialog, then the report in a new tab of the first column.
    void FindDuplicates();
    void ToggleOutputPane();
    int GetDirectoryPaneWidth() const;
    void RunCommandFileFromDialog();
    std::function<void(const QString &)> OnShowSearchForFiles;

    // The action-state refresh: every action's Enabled, Checked and Visible state from the active
    // document, the title text and the key-state field. A direct call sees its exceptions.
    void UpdateActionStates();
    // The facts of one refresh, gathered from the window.
    TActionContext ActionContext() const;
    // How many refreshes ran (the event hook's coalescing shows in it).
    int RefreshCount() const { return FRefreshCount; }
    // Message 1124 of a document manager: a refresh while file polling runs.
    void DocumentManagerChanged();
    void SetTitleBarFilename(const QString &AText);
    void SetTitleBarFavouriteState(const QString &AFilename);
    void SetCaretPositionText(const QString &AText);
    QString TitleBarFilename() const { return FTitleBarFilename; }
    QString KeyStateCaption() const { return FKeyStateCaption; }
    QString CaretPositionText() const { return FCaretPositionText; }
    // Replaceable in tests: runs inside every refresh.
    std::function<void()> OnUpdateActionStates;

    // ---- Menu bar, roll-out menu, toolbar and side bar ----
    void CreateMenuBarItems(bool AForce);
    void CreateRollOutMenuItems(bool AForce);
    void CreateToolbarItems(bool AForce);
    void ToggleMainMenu();
    void ToggleMenuBar();
    void ToggleRollOutMenu();
    void ToggleToolbar();
    void ToggleSidebarMenu();
    void UpdateMainMenu(bool AHideWhileChanging);
    void ApplySidebarMenuSettings();
    // The classic menu, shown on the window only while MainMenuVisible.
    QMenuBar *MainMenuBar();
    QTabWidget *PageControlMenuBar = nullptr;
    QToolButton *SearchButton = nullptr;
    // The button bar of a menu-bar page or roll-out panel by its container name; nullptr when none.
    TQuorrel *ButtonBar(const QString &AContainer) const;
    QWidget *RollOutPanel(const QString &AName) const;
    // Expands one roll-out panel and collapses the others.
    void ExpandRollOutPanel(QWidget *APanel);

    bool ProgramStarted() const { return FProgramStarted; }
    const QStringList &AddedFonts() const { return FAddedFonts; }
    QSystemTrayIcon *TrayIcon() const { return FTrayIcon; }

    // Hooks of the later window parts, replaceable in tests.
    std::function<void(const QString &)> OnRunCommand;     // a textual command
    std::function<void(const QString &)> OnRunCommandFile; // a command file
    std::function<bool(const QString &, bool)> OnOpenFile; // a file opened by the active column
    // The save-changes dialog over every column's modified documents: 6 Yes, 7 No, 2 Cancel; without
    // it one question answers for all of them.
    std::function<int()> ConfirmSaveChanges;

    // The designed panels, found by their object names.
    QFrame *PanelMenuBar = nullptr;
    QFrame *PanelToolbar = nullptr;
    QFrame *PanelRollOutMenu = nullptr;
    QFrame *PanelSideBarMenu = nullptr;
    QFrame *PanelContent = nullptr;
    QFrame *PanelContentInner = nullptr;
    QFrame *PanelMiddle = nullptr;
    QFrame *SplitterHorizontal = nullptr;
    QFrame *PanelOutput = nullptr;
    QFrame *PanelStatusBar = nullptr;
    QFrame *PanelStatusBarHint = nullptr;
    QTimer *Timer = nullptr; // file polling

    std::unique_ptr<TEditor> FEditor1, FEditor2, FEditor3;
    TEditor *FEditor = nullptr;
    TMyPageControl *FPageControlEditor1 = nullptr;
    TMyPageControl *FPageControlEditor2 = nullptr;
    TMyPageControl *FPageControlEditor3 = nullptr;
    TMyPageControl *FPageControlEditor = nullptr;
    TMyProgressBar *FProgressBar = nullptr;
    int FNumberOfNewEditor = 0;

    // Status bar: its panels, filled from the active text editor.
    void UpdateStatusBar(QObject *ASender);
    // The two fields the action-state refresh fills: the key state and the modified information.
    void SetStatusBarRefreshFields(const QString &AKeyState, const QString &AModifiedInfo);
    void ClearStatusPanelHint();
    void SpeedButtonStatusBarCaretPositionClick();
    void StatusBarButtonClick(QToolButton *AButton);
    void SidebarButtonMouseEnter(QAction *ASidebarAction);
    void PageControlMenuBarChange();
    void HighlightActiveMenuBarTab();
    QAction *ActionSearchGoToLine = nullptr; // the caret button's target, set by the actions
    QFrame *PanelStatusBarCaretPosition = nullptr;
    QFrame *PanelStatusBarKeystate = nullptr;
    QFrame *PanelStatusBarModifiedInfo = nullptr;
    QFrame *PanelStatusBarMacro = nullptr;
    QFrame *PanelStatusBarCharacterCount = nullptr;
    QFrame *PanelStatusBarLineCount = nullptr;
    QFrame *PanelStatusBarLineBreak = nullptr;
    QFrame *PanelStatusBarEncoding = nullptr;
    QFrame *PanelStatusBarHighlighter = nullptr;
    QFrame *PanelStatusBarEditorTheme = nullptr;
    QToolButton *SpeedButtonStatusBarCaretPosition = nullptr;
    QToolButton *SpeedButtonStatusBarKeystate = nullptr;
    QToolButton *SpeedButtonStatusBarLineBreak = nullptr;
    QToolButton *SpeedButtonStatusBarEncoding = nullptr;
    QToolButton *SpeedButtonStatusBarHighlighter = nullptr;
    QToolButton *SpeedButtonStatusBarEditorTheme = nullptr;
    QLabel *LabelStatusBarModifiedInfo = nullptr;
    QLabel *LabelStatusBarCharacterCount = nullptr;
    QLabel *LabelStatusBarLineCount = nullptr;
    QSlider *TrackBarEditorZoom = nullptr;
    QMenu *PopupMenuStatusBar = nullptr; // the sixteen field switches, on the bar and its fields
    QMenu *PopupMenuKeyState = nullptr;
    QMenu *PopupMenuLineBreak = nullptr;
    int FStatusBarPanelSpacing = 12;
    int FStatusBarPanelDefaultWidth = 88;
    int FStatusBarImage16Width = 20;
    int FStatusBarModifiedInfoWidth = 60;

    // Title bar, selector combos and full screen.
    void SetTitleBarMenuCaptions();
    bool IsFullScreen() const;
    void ToggleFullScreen();
    // The encoding chosen in the selector combo or the picker, by encoding-list index.
    void SelectedEncodingClick(int AIndex);
    // The highlighter or colour theme chosen in its selector combo, by name, for the active editor
    // and its split view.
    void SelectedHighlighterClick(const QString &AName);
    void SelectedHighlighterColorClick(const QString &AName);
    // A save of the editor that would write replacement characters for what its encoding cannot hold
    // asks first (the user can still save); ConfirmEncodingLoss replaces the question when set.
    void GuardEncodingLoss(TWrenpad *AEditor);
    std::function<bool(const QString &AQuestion)> ConfirmEncodingLoss;
    void TitleBarItemFavouriteClick();
    void UpdateFavouriteItemHint();
    void TitleBarItemFavouriteMouseEnter();
    void TitleBarItemFavouriteMouseLeave();
    QStringList GetOpenTabFiles() const;
    TEncoding *GetActiveEncoding() const;
    QPoint GetTitleBarItemPopupPoint(QToolButton *AItem) const;
    // ASkipMenuShowing: the picker was closed with Esc.
    void TitleBarPopupClosed(QToolButton *AItem, QComboBox *ACombo, bool ASkipMenuShowing);
    // Drops down the picker of a header-strip item from its key: its menu (AMenu, else the item's own)
    // or a click on the item; nothing while the item is dropped down, pressed or under the mouse.
    void OpenTitleBarPicker(QToolButton *AItem, TPopupListDialog *APicker);
    // The window's own menu (layout, bars and panes, options, help, exit), built once the actions exist.
    void CreateToolbarPopupMenu();
    void BeginSkinUpdate();
    void EndSkinUpdate();
    QFrame *TitleBar = nullptr; // the header strip of items below the system title bar
    QToolButton *FTitleBarItemCaption = nullptr;
    QToolButton *FTitleBarItemFilename = nullptr;
    QToolButton *FTitleBarItemFavourite = nullptr;
    QToolButton *FTitleBarItemEncoding = nullptr;
    QToolButton *FTitleBarItemHighlighter = nullptr;
    QToolButton *FTitleBarItemEditorTheme = nullptr;
    QFrame *PanelCombo = nullptr;
    QComboBox *SelectorComboBoxEncoding = nullptr;
    QComboBox *SelectorComboBoxHighlighter = nullptr;
    QComboBox *SelectorComboBoxHighlighterColor = nullptr;
    QComboBox *SkinSelector = nullptr;
    QMenu *PopupMenuToolbar = nullptr;
    QAction *ActionFileAddToFavourites = nullptr;      // set by the actions
    QAction *ActionFileRemoveFromFavourites = nullptr; // set by the actions

    // Page-control events of the columns and file drops.
    // The refresh after the active tab changed: focus, zoom, favourite item and status bar.
    void ActivePageChanged();
    void PageControlEditorChange(int AColumn);
    void PageControlEditorCloseBtnClick(int AColumn, int ATabIndex);
    void PageControlEditorDblClick(int AColumn);
    void PageControlEditorMouseDown(int AColumn, Qt::MouseButton AButton, const QPoint &APosition);
    void PageControlEditorNewPage(int AColumn);
    void PageControlEditorAfterDragDrop(int AColumn);
    // The dropped names: files open, a folder opens its own files (not its subfolders'). Returns
    // whether anything was opened.
    bool DropFiles(const QStringList &ANames);
    // The drop of a drag with file addresses; answers the action the source is told (always a copy).
    Qt::DropAction DropMimeData(const QMimeData *AData);
    void PopupFilesSelectedFileClick(int APageIndex);
    // The name of the single-instance server and the window class.
    static QString WindowClassName() { return QString::fromLatin1(singleinstance::WindowClassName); }

    // Applying the settings to the window.
    void ApplyWindowSettings();
    void SetSkinOptions();
    // The rules of the window's style sheet for the skin, with the colours of the palette in force.
    QString SkinStyleSheet();
    // The window's style sheet taken again after the application's palette changed (a skin shown
    // while the options dialog is open): the controls it styled keep the colours of the palette they
    // were styled with until then.
    void RestyleForPalette();
    void SetMenuBarOptions();
    void SetRollOutMenuOptions();
    void SetToolbarOptions();
    void SetOutputOptions();
    // The output pane and its splitter under the columns, or right of them (a gap of 4 on top).
    void DockOutputPane(bool ARight);
    void SetTitleBarOptions();
    void SetSplitterSizes();
    void SetMenuFont();
    void SetDirectoryOptions();
    void SetAIChatPlacement();
    // The AI chat as a tab of the first column, before the new-tab sheet (AIChatShowInTab only): an
    // existing one is activated, an open window moves into a new tab with its conversations.
    void ShowAIChatInTab();
    // The 23 drop-down menus of the bars take images of that size; the bars' buttons likewise.
    void SetPopupMenuImages(int AImageSize);
    void SetBarImages(const QList<QWidget *> &ABars, bool ASmall);
    // The language pair the translation window used last ([Translate] of the settings file).
    int FTranslateLeftIndex = -1;
    int FTranslateRightIndex = -1;
    // Skin engine scaling: a custom density (PixelsPerInch) when Scaling is not 0.
    void SetScalingOptions();
    QStringList &ClipboardHistory() { return FClipboardHistoryItems; }

    // The window's own sections of the settings file (Quillmate.Form.Main.IniSettings.cpp).
    void ReadIniSettings();
    void MigrateOldAIChatSettings();
    void RestoreColumnWidths();
    void ReadWindowPlacement();
    void WriteIniSettings();
    // The placement section of the current monitor set.
    QString GetMonitorSetSection() const;
    // The monitors in the screen list's order; replaceable in tests.
    std::function<QList<mainsettings::TMonitorInfo>()> OnGetMonitors;
    QList<mainsettings::TMonitorInfo> Monitors() const;
    // The size the window is created with: its monitor set's stored size, else 80 % of the screen.
    QRect StoredWindowSize() const;
    mainsettings::TSkinSettings FSkinSettings;
    QStringList FSkinKeys;
    int FMagnifierBorderStyle = 0;
    int FMagnifierScaling = 2;
    int FMagnifierStyle = 1;
    bool ClipboardMonitorEnabled() const { return FClipboardMonitorEnabled; }

    // The editor column layout.
    void SetLayout(int ALayout, bool ANoNewDocument);
    void SetEditorColumnWidths(int ALayout, bool AUseFactors);
    void StoreEditorColumnSizeFactors(int ALayout, int ABaseWidth);
    // Moves every document tab of APageControl, editors and unsaved changes with them, into ATarget.
    void MoveColumnFiles(TMyPageControl *APageControl, TEditor *ATarget);
    QFrame *FSplitterEditor1 = nullptr;
    QFrame *FSplitterEditor2 = nullptr;
    double FEditor1SizeFactor = 0.5;
    double FEditor2SizeFactor = 0.5;
    double FEditor3SizeFactor = 0.0;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

    void dragEnterEvent(QDragEnterEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    QActionGroup *FLanguageGroup = nullptr;
    void BuildWindowStructure();
    void FormShow();
    // ACanClose out: whether the window may close.
    void FormClose(bool &ACanClose);
    void CommitData(QSessionManager &AManager);
    void TerminateRequested();
    // The hot exit of a terminate request, once nothing runs that it would cut short.
    void FinishTerminate();
    // Closes the dialogs, message boxes and menus that are open, so that their loops return.
    void CloseModalWindows();
    void RunPendingParameters();
    void RunInstanceFrame(const singleinstance::TFrame &AFrame);
    void CancelFindInFiles();
    void BringToFront();
    void CreateActions();
    void CreateMenuBar();
    void RunRefreshSequence(TEditorCommand ACommand);
    void SetStatusBarOptions();
    void AssignMenuImageLists();
    void FocusChanged(QWidget *AOld, QWidget *ANew);
    void OpenFileInActiveColumn(const QString &AFilename, bool AStartUp);

    // ---- Actions and their refresh ----
    void CreateActionLists();
    bool RunWindowCommand(TEditorCommand ACommand, const TCommandData &AData);
    void InstallEventHook();
    void ScheduleRefresh();
    void RunScheduledRefresh();
    QList<QAction *> FActionList, FActionListSideBar, FActionListPDFium, FActionListImageView;
    QHash<QString, QAction *> FActionsByName;
    std::map<const QAction *, TActionInfo> FActionInfo;
    QString FActiveFullFilename;
    QString FTitleBarFilename;
    QString FKeyStateCaption;
    QString FCaretPositionText;
    bool FRefreshScheduled = false;
    int FRefreshCount = 0;
    QObject *FEventHook = nullptr;
    // ---- Menu bar, roll-out menu, toolbar and side bar ----
    void BuildArrangements();
    QMenu *AddMenu(QMenu *AParent, const char *AName, const QStringList &AItems);
    QList<QWidget *> FRollOutPanels;
    QObject *FShortcutFilter = nullptr;
    QMenuBar *FMainMenuBar = nullptr;
    QStringList FParams;
    bool FProgramStarted = false;
    bool FProcessingEventHandler = true;
    bool FStatusBarShowHints = false;
    bool FHotExitRequested = false;
    // The update check runs (a second one, such as the check at closing, waits for none); the window
    // is in its close road; the verified package to hand to the desktop once the window has closed.
    bool FUpdateCheckRunning = false;
    bool FClosingWindow = false;
    QString FInstallPackage;
    // A terminate request is being carried out.
    bool FTerminating = false;
    QString FDefaultMenuFontName;
    int FDefaultMenuFontSize = 0;
    QStringList FAddedFonts;
    QList<int> FAddedFontIds;
    QStringList FPendingParameters;
    QByteArray FActivationToken;
    QSystemTrayIcon *FTrayIcon = nullptr;
    QSocketNotifier *FTerminateNotifier = nullptr;

    // Status bar, title bar, page controls, settings and layout.
    void CreateStatusBarPanels();
    void CreateTitleBar();
    void WireColumnEvents(TMyPageControl *APageControl, int AColumn);
    int ColumnOf(const TMyPageControl *APageControl) const;
    // A drag of a column splitter; true when AWatched is one.
    bool ColumnSplitterEvent(QObject *AWatched, QEvent *AEvent);
    // The texts this program put on the clipboard, newest first, each once.
    QStringList FClipboardHistoryItems;
    // Made at the first settings run, enabled from ClipboardHistoryEnabled; a child of the window.
    TMyClipboardMonitor *FClipboardMonitor = nullptr;
    bool FClipboardMonitorEnabled = false;
    QRect FNormalGeometry;
    int WindowPixelsPerInch() const;
    QRect DefaultWindowRect() const;
    void SetDirectoryPaneShown(bool AShown);
    // The check marks the settings give: view toggles and the magnifier's radio items.
    void TickIniSettingActions();
    bool FScalingApplied = false;
    QString FSkinStyleSheet;
    bool FRestyleQueued = false;
    // A palette came after the skin's style sheet was last set: the sheet's rules still hold the
    // colours they resolved before it.
    bool FPaletteChangedSinceSheet = false;
    QObject *FSelectionInfoEditor = nullptr;
    std::int64_t FSelectionInfoKey[4] = {-1, -1, -1, -1};
    QString FSelectionInfoText;
    // Find in files and the output pane (Quillmate.Form.Main.FindInFiles.cpp).
public:
    // The size grip at the status bar's right end: shown only on the window's own status bar, with
    // the setting on, the skin active and the window not maximized.
    void UpdateStatusBarSizeGrip();
    QSizeGrip *FStatusBarSizeGrip = nullptr;
    // ecFindInFiles: the dialog, then a run over the chosen files.
    void FindInFiles() { StartFindInFiles(QString()); }
    // ecDirectoryFindInFiles passes the directory pane's selected folder.
    void StartFindInFiles(const QString &AFolder);
    // The output pane, made in PanelOutput at its first use.
    TOutput *Output();
    // Opens the file of the output pane's selected hit at the hit.
    void OutputDblClickActionExecute();
    // Whether a find-in-files run is in progress (the find-in-files command is disabled then).
    bool FindInFilesRunning() const;
    // The output pane's commands (ecOutputClose ... ecOutputBookmarks) with their data; false for
    // any other command.
    bool RunOutputCommand(TEditorCommand ACommand, const TCommandData &AData);

private:
    class TFindInFilesGlue;
    friend class TFindInFilesGlue;
    TFindInFilesGlue *CreateFindInFilesGlue();
    TFindInFilesGlue *FFindInFilesGlue = CreateFindInFilesGlue();

    // The search bar's actions (Quillmate.Form.Main.SearchBar.cpp).
public:
    void SearchMatchCase();
    void SearchWholeWords();
    void SearchInSelection();
    void SearchSearchAllFiles();
    void SearchSearchButton();
    void SearchEngine();
    void SearchReplaceNext();
    void SearchReplaceAll();
    void SearchTextItems();
    // The engine list's two events: the focused editor's engine (AEngine unchanged without one), and
    // the chosen engine for the active editor and its split editor.
    void GetSelectedSearchEngine(TWrenpadSearchEngine &AEngine) const;
    void SelectedSearchEngineClick(TWrenpadSearchEngine AEngine);
    // The engine list, made on first use; a popup window above the main window.
    QWidget *SearchEnginePopup() const { return FPopupSearchEngineDialog; }
    // The spell checker every column's editors share.
    TWrenpadSpellCheck *SpellChecker();
    // Replaces the search-items dialog when set (tests): the list in, true and the new list on OK.
    std::function<bool(QStringList &AItems)> OnEditSearchItems;

private:
    void CreateSearchBarActions();
    void WireSearchBar(TEditor *AEditor);
    void FillSearchBarContext(TActionContext &AContext, TWrenpad *AText) const;
    QWidget *FPopupSearchEngineDialog = nullptr;
    TWrenpadSpellCheck *FSpellChecker = nullptr;

    // Printing and macros of the active document (Quillmate.Form.Main.EditorCommands.cpp).
public:
    // Prints the active tab: the text through the print dialog and the window's print component,
    // an image scaled to one page.
    void PrintActiveDocument();
    // The window's print component, made on first use.
    TWrenpadPrint *EditorPrint();
    // Replaces the print dialog when set (tests): the printer in, true when the user prints.
    std::function<bool(QPrinter *APrinter)> OnPrintDialog;
    // Record, pause/resume and stop on the active column; the record/pause button follows.
    void StartMacroRecording();
    void PauseMacro();
    void StopMacroRecording();
    // Loads the macro named by a macro reopen menu item (the caption after its first blank).
    void LoadReopenMacro(QAction *AItem);

private:
    void SetMacroRecordPauseAction(const QString &AActionName);

    // The directory pane (Quillmate.Form.Main.Directory.cpp).
public:
    // The pane's page control, left of the columns, hidden until a tab is opened.
    TMyPageControl *CreateDirectoryPageControl();
    // The pane on the page control, made with the document managers.
    void CreateDirectoryPane();
    TDirectory *Directory() const { return FDirectory.get(); }
    // ecDirectoryOpen: the open-directory dialog; the pane is shown with its splitter.
    void OpenDirectoryTab();
    // ecSFTPConnect: the SFTP connection dialog (Quillmate.Form.Main.SFTP.cpp); the pane is shown
    // when a tab was made.
    void ConnectSFTP();
    // ecToggleDirectory: the pane and its splitter are shown or hidden together.
    void ToggleDirectoryPane();
    // The pane's tree events: the selected file as the hint, a local file opened, a remote file
    // loaded into a new tab that saves back to the server.
    void FileTreeViewClickActionExecute();
    void FileTreeViewDblClickActionExecute();
    void SFTPTreeViewDblClickActionExecute();
    // The pane's page-control events.
    void PageControlDirectoryChange();
    void PageControlDirectoryCloseBtnClick(TMyTabSheet *ATab);
    void PageControlDirectoryDblClick();
    void PageControlDirectoryMouseDown(Qt::MouseButton AButton, const QPoint &APoint);
    // The pane's commands the window runs itself: the selected entry's context menu, the entry shown
    // in the file manager, the selected folder's text tree on the clipboard, and every file of the
    // selected folder opened in the active column.
    void ShowDirectoryContextMenu();
    void DirectoryOpenFileExplorer();
    void DirectoryGenerateTree();
    void DirectoryOpenAllFiles();
    // The pane's tabs and its visibility into the settings file (at the window's end).
    void WriteDirectoryIniFile();
    TMyPageControl *FPageControlDirectory = nullptr;
    QFrame *FSplitterDirectory = nullptr;

private:
    void ShowDirectoryPane();
    std::unique_ptr<TDirectory, void (*)(TDirectory *)> FDirectory{nullptr, nullptr};
    std::unique_ptr<TWrenpadPrint, void (*)(TWrenpadPrint *)> FEditorPrint{nullptr, nullptr};

    // The framework's windows as the main window opens them (Quillmate.Form.Main.Dialogs.cpp).
public:
    // Help > License: the licence text, modally.
    void ShowLicenceForm();

    // The item menus of the five user lists (Quillmate.Form.Main.ItemMenus.cpp).
public:
    enum class TItemList { ilReopen, ilMacroReopen, ilFavourites, ilCommandPrompt, ilPowerShell };
    // Each rebuilds every menu of its list from the settings' list; nothing without a settings file.
    void CreateFileReopenList();
    void CreateMacroReopenList();
    void CreateFavouritesMenu();
    void CreateCommandPromptMenu();
    void CreatePowerShellMenu();
    // The menus a list fills, in order; only those the window has.
    QList<QMenu *> ItemMenus(TItemList AList) const;
    // The caption of the k-th entry (from 1) of a menu: its label, a blank and the text; beyond the
    // label table the label is empty and the caption starts with the blank.
    static QString ItemMenuCaption(int AEntry, const QString &AText);
    // The text of a caption after its first blank: the file name or command line of the entry.
    static QString ItemMenuEntryText(const QString &ACaption);
    // The caption of a menu entry as made (its menu text has "&" doubled).
    static QString ItemMenuEntryCaption(const QAction *AItem);
    // ActionSelectReopenFileExecute: opens the chosen reopen or favourite entry with its refresh.
    void SelectReopenFile(QAction *AItem);
    // ecReopenFile: the entry's file in the active column, tab visible.
    void OpenReopenFile(QAction *AItem);
    // The "Properties..." editors: the list is replaced only on OK; the menus are rebuilt in any case.
    void EditReopenItems();
    void EditMacroReopenItems();
    void EditFavouriteItems();
    void EditCommandPromptItems();
    void EditPowerShellItems();

private:
    void CreateFileItemMenu(TItemList AList);
    void CreateCommandItemMenu(TItemList AList);
    void EditItems(TItemList AList);
    // Small shell icons per file, looked up once for each entry until its list is replaced.
    QHash<QString, QIcon> FItemMenuIcons[3];
    // The menus of each list once looked up: a search of the window's whole tree, which grows with
    // every tab, is too slow for each refresh. The menus are built with the window; looking them up
    // again is needed only when the menus are built or one of them is gone.
    mutable std::optional<QList<QPointer<QMenu>>> FItemMenuCache[5];
    void ForgetItemMenus();

    // The window's own command operations (Quillmate.Form.Main.Operations.cpp).
public:
    // Clipboard routing: the directory pane's name editor, else the active hex view, else the column.
    void EditCopy(bool AWithLineNumbers);
    void EditCut();
    void EditPaste();
    // Favourites of the focused document's full name.
    void AddToFavourites();
    void RemoveFromFavourites();
    void UpdateTitleBarFavourite();
    // F4: the active tab's caption through the input query.
    void RenameTab();
    // The file's own context menu at the mouse.
    void FileContextMenu();
    // The loading time of the active column's last load in the status-bar hint.
    void ShowFileOpeningTime();
    // The time text: seconds with milliseconds, and the total minutes before them from one minute.
    static QString FileOpeningTimeText(qint64 AMilliseconds);
    void SendFeedback();
    // The header strip's selectors and the skin selector, each flipped with its setting.
    void ToggleColorSelection();
    void ToggleEncodingSelection();
    void ToggleHighlighterSelection();
    void ToggleSkinSelector();
    // Every existing column sorts its tabs by the SortFilesBy setting.
    void SortAllFileTabs();
    // The sort, split, Markdown and picker actions that act in the window.
    void SortFilesBy(int AValue);
    void ViewSplit(int AStyle);
    void MarkdownSaveAs();
    void PopupMarkdownHeading();
    QMenu *PopupMenuMarkdownHeading = nullptr;
    // Replaces the mail program when set (tests): the mailto address; false when none could start.
    std::function<bool(const QUrl &AUrl)> OnOpenMailto;

    // ---- Popup menus and pickers (Quillmate.Form.Main.Popups.cpp) ----
    // The window's popup menus, made once the actions exist and before the document managers.
    void CreatePopupMenus();
    // The four pickers of the header strip and the status bar.
    void CreatePickers();
    // The preparation of each menu just before it opens.
    void PopupMenuFilePopup();
    void PopupMenuFileCloseEvent();
    void PopupMenuEditorPopup();
    void PopupMenuKeyStatePopup();
    void PopupMenuLineBreakPopup();
    void PopupMenuMarkdownHeadingPopup();
    void PopupMenuOutputPopup();
    void PopupMenuBookmarkListPopup();
    void ToggleBookmarkListShowFilters();
    void PopupMenuDirectoryPopup();
    // The number of '#' at the very start of a line.
    static int CountLeadingHashes(const QString &ALine);
    void OnSnippetClick(QAction *AItem);
    void OnSuggestionClick(QAction *AItem);
    // The Menu key and Shift+F10: the editor popup at the caret of the focused editor, for the word there.
    void PopupEditorMenuAtCaret();
    void ToggleStatusBar();
    // Opens a picker below its header-strip item, or above its status-bar button.
    void ShowTitleBarPicker(QToolButton *AItem, TPopupListDialog *APicker);
    void ShowStatusBarPicker(QToolButton *AButton, TPopupListDialog *APicker);
    void FilesPopupClose(bool ASkipMenuShowing);
    void EncodingPopupClose(bool ASkipMenuShowing);
    void HighlighterPopupClose(bool ASkipMenuShowing);
    void EditorThemePopupClose(bool ASkipMenuShowing);
    QMenu *PopupMenuFile = nullptr;
    QMenu *PopupMenuEditor = nullptr;
    QMenu *PopupMenuOutput = nullptr;
    QMenu *PopupMenuBookmarkList = nullptr;
    QMenu *PopupMenuSearch = nullptr;
    QMenu *PopupMenuXMLTree = nullptr;
    QMenu *PopupMenuDirectory = nullptr;
    QMenu *PopupMenuFileFavourites = nullptr;
    TPopupEncodingDialog *FPopupEncodingDialog = nullptr;
    TPopupFilesDialog *FPopupFilesDialog = nullptr;
    TPopupHighlighterDialog *FPopupHighlighterDialog = nullptr;
    TPopupHighlighterColorDialog *FPopupHighlighterColorDialog = nullptr;
    QToolButton *FTitleBarItemMenu = nullptr;
    QToolButton *FTitleBarItemFavouriteList = nullptr;
    QToolButton *FTitleBarItemMagnifier = nullptr;
    QToolButton *FTitleBarItemOptions = nullptr;
    // Set while the editor popup opens from the keyboard: the word at the caret is taken.
    bool FEditorPopupAtCaret = false;

    // ---- The magnifier (Quillmate.Form.Main.Magnifier.cpp) ----
    // Made at its first showing, with its popup menu.
    TMagnifier *Magnifier() const { return FMagnifier; }
    bool MagnifierShown() const;
    void ActionToolsMagnifierExecute();
    // The close action and a double click on the lens: hidden, Esc given back.
    void ActionToolsMagnifierCloseExecute();
    void MagnifierDblClick();
    void MagnifierGetSourceCoords(QPoint &APoint);
    void SetMagnifierBorderStyle(int AValue);
    void SetMagnifierStyle(int AValue);
    void SetMagnifierScaling(int AValue);
    QMenu *PopupMenuMagnifier = nullptr;

    // ---- Translating the text of the focused editor (Quillmate.Form.Main.Translate.cpp) ----
    // The selection, or the whole text without one, from the language of AFromIndex to that of
    // AToIndex (indexes of the translation languages); a failed translation changes nothing and is
    // reported.
    void TranslateSelection(int AFromIndex, int AToIndex);
    // ecTranslate: the translate window, which reports its language pair back.
    void OpenTranslateForm();

    // ---- The clipboard history (Quillmate.Form.Main.ClipboardHistory.cpp) ----
    // The monitor's change event: a text this program put on the clipboard enters the history.
    void ClipboardMonitorChange();
    // ecOpenClipboardHistory: the history dialog over the list.
    void OpenClipboardHistory();
    // The dialog's insert event: the text at the caret of the active editor.
    void InsertClipboardHistoryItem(const QString &AText);

private:
    void CreateMagnifierActions(QHash<QString, std::function<void()>> &ADirect);
    void CreateTranslateActions(QHash<QString, std::function<void()>> &ADirect);
    TMagnifier *CreateMagnifier();
    TMagnifier *FMagnifier = nullptr;
    QPointer<TClipboardHistoryDialog> FClipboardHistoryDialog;
    void CreateOperationActions(QHash<QString, std::function<void()>> &ADirect);
    void CreateToolsActions(QHash<QString, std::function<void()>> &ADirect);
    void CreateZoomActions(QHash<QString, std::function<void()>> &ADirect);
};

// Menu page name ("TabSheetFile", "RollOutPanelFile") to its caption in the current language, rebuilt
// at every language change; the option frames of the menu bar and the roll-out menu read it.
inline QHash<QString, QString> &MenuPageCaptions = MenuBarTabCaptions;

// The encoding list: the one process-wide, fixed-order table of the encodings a user can pick. Its
// indices are stored in the settings, so the order never changes; an entry whose code page the
// platform cannot provide keeps its place with no encoding object.
void CreateEncodingList();
void FreeEncodingList();
int EncodingListCount();
// The display name as built (entries 3 and 4 follow UseReverseUTF8Naming); EListError outside the list.
QString EncodingListName(int AIndex);
// The encoding object of an entry; nullptr outside the list or when its code page is unavailable.
TEncoding *EncodingListEntry(int AIndex);
// The index of the very object AEncoding (never matched by code page); -1 when it is not listed.
int EncodingListIndexOf(const TEncoding *AEncoding);
void UpdateUTF8EncodingNames();
// The name under which an encoding is shown: "ANSI" for an encoding outside the list, the short
// form (the text in parentheses) under UseEncodingShortDisplayName.
QString GetEncodingDisplayName(const TEncoding *AEncoding);
void FillEncodingComboBox(QComboBox *AComboBox);
// Gives the editor's line store the encoding of entry AIndex and repaints it; the text in memory is
// not converted. A missing editor or an unavailable entry changes nothing; EListError outside the list.
void SetEditorEncoding(TCustomWrenpad *AEditor, int AIndex);
// Whether AText holds characters that AEncoding cannot hold (a save would write replacements).
bool EncodingLosesCharacters(const TEncoding *AEncoding, const QString &AText);

// One of each dialog and tool window whose texts a language file translates (the main window and the
// options window aside), made for reading their texts.
std::vector<std::unique_ptr<QWidget>> MakeTranslatedDialogs();

// The title bar's favourite item shows whether the document is a favourite (AImage 3) or not (2):
// the icon theme's star, filled or empty, or a star character where the theme has none.
void ShowTitleBarFavouriteImage(QToolButton *AItem, int AImage);

// The name of the font file in an "-addfont=" parameter: the text between the first "='" and the
// parameter's last character; without "='" the parameter less its first and last characters.
QString AddFontParameterFileName(const QString &AParameter);
