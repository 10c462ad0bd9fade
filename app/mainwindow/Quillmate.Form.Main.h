#pragma once
// The main window: its panels, its lifecycle (creation, first showing, closing, destruction), the
// parameters a second instance forwards, the notification-area icon and the progress link.

#include "platform/SingleInstance.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QSessionManager;
class QSocketNotifier;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QFrame;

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

    bool ProgramStarted() const { return FProgramStarted; }
    const QStringList &AddedFonts() const { return FAddedFonts; }
    QSystemTrayIcon *TrayIcon() const { return FTrayIcon; }

    // Hooks of the later window parts, replaceable in tests.
    std::function<void(const QString &)> OnRunCommand;     // a textual command
    std::function<void(const QString &)> OnRunCommandFile; // a command file
    std::function<bool(const QString &, bool)> OnOpenFile; // a file opened by the active column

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
};

// The name of the font file in an "-addfont=" parameter: the text between the first "='" and the
// parameter's last character; without "='" the parameter less its first and last characters.
QString AddFontParameterFileName(const QString &AParameter);
