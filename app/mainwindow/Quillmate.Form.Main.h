#pragma once
// The main window: its panels, its lifecycle (creation, first showing, closing, destruction), the
// parameters a second instance forwards, the notification-area icon and the progress link.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Types.h"
#include "platform/SingleInstance.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSessionManager;
class QSocketNotifier;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QFrame;
class QLabel;
class QMenuBar;
class TMyProgressBar;
class TOutput;

// The datum of a command: nothing, an integer (a code is its low byte), a text, or an object (a tab
// sheet, a menu item). Nothing differs from 0: a bookmark command without a number acts on the caret line.
struct TCommandData
{
    enum class TKind { Nil, Integer, Text, Object };
    TKind Kind = TKind::Nil;
    qint64 Integer = 0;
    QString Text;
    QObject *Object = nullptr;

    TCommandData() = default;
    static TCommandData OfInteger(qint64 AValue);
    static TCommandData OfText(const QString &AValue);
    static TCommandData OfObject(QObject *AValue);
    bool IsNil() const { return Kind == TKind::Nil; }
    // The text, empty for a datum of another kind.
    QString TextOrEmpty() const { return Kind == TKind::Text ? Text : QString(); }
};

// How a dispatched command ends: the hint label emptied, or the window's bars refreshed.
enum class TCommandEnding { Hint, Refresh };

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
    void SetActiveEditorColumn(int AColumn);
    bool IsBusy() const;
    void TimerTimer();
    void AllTabsClosed();
    // The existing columns' managers, in column order.
    QList<TEditor *> Editors() const;
    TEditor *ActiveEditor() const { return FEditor; }
    TMyPageControl *ActivePageControl() const { return FPageControlEditor; }

    // The command dispatcher: runs one command on its target, then ends as the command's entry says.
    void ProcessCommand(TEditorCommand ACommand, const TCommandData &AData = TCommandData());
    // The ending of a command the dispatcher knows; empty for one it only empties the hint for.
    static std::optional<TCommandEnding> CommandEnding(TEditorCommand ACommand);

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
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;
    QLabel *LabelStatusBarHint = nullptr;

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

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void BuildWindowStructure();
    void FormShow();
    // ACanClose out: whether the window may close.
    void FormClose(bool &ACanClose);
    void CommitData(QSessionManager &AManager);
    void TerminateRequested();
    void RunPendingParameters();
    void BringToFront();
    void CreateActions();
    void CreateMenuBar();
    void RunRefreshSequence(TEditorCommand ACommand);
    void SetStatusBarOptions();
    void AssignMenuImageLists();
    void UpdateFavouriteItemHint();
    void ActivePageChanged();
    void FocusChanged(QWidget *AOld, QWidget *ANew);
    void OpenFileInActiveColumn(const QString &AFilename, bool AStartUp);

    QStringList FParams;
    bool FProgramStarted = false;
    bool FProcessingEventHandler = true;
    bool FStatusBarShowHints = false;
    bool FHotExitRequested = false;
    QString FDefaultMenuFontName;
    int FDefaultMenuFontSize = 0;
    QStringList FAddedFonts;
    QList<int> FAddedFontIds;
    QStringList FPendingParameters;
    QByteArray FActivationToken;
    QSystemTrayIcon *FTrayIcon = nullptr;
    QSocketNotifier *FTerminateNotifier = nullptr;

    // Find in files and the output pane (Quillmate.Form.Main.FindInFiles.cpp).
public:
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

private:
    class TFindInFilesGlue;
    friend class TFindInFilesGlue;
    TFindInFilesGlue *CreateFindInFilesGlue();
    TFindInFilesGlue *FFindInFilesGlue = CreateFindInFilesGlue();
};

// The encoding object of an entry of the window's encoding list, the order of its encoding menu:
// ANSI, ASCII, UTF-7, UTF-8, UTF-8 without BOM, UTF-16 big and little endian; nullptr outside it.
TEncoding *EncodingListEntry(int AIndex);

// The name of the font file in an "-addfont=" parameter: the text between the first "='" and the
// parameter's last character; without "='" the parameter less its first and last characters.
QString AddFontParameterFileName(const QString &AParameter);
