#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"

#include "app/documents/Quillmate.Dialog.SaveChanges.h"
#include "app/files/Quillmate.Form.Compare.h"

#include "app/files/Quillmate.Directory.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/mainwindow/Quillmate.Dialog.About.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Skin.h"
#include "app/services/Quillmate.Form.AIChat.h"
#include "platform/AlphaHints.h"
#include "platform/MessageDialog.h"
#include "platform/OptionalLibraries.h"
#include "platform/Skins.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int TerminatePipe[2] = {-1, -1};

// How long a terminate request may take before the process ends without waiting further.
constexpr unsigned TerminateGraceSeconds = 8;

void TerminateSignal(int)
{
    // The window ends in its own loop, as a hot exit. Should that not happen in time (work that
    // never returns to the loop), the alarm's default action ends the process; a second request
    // ends it at once. Saves replace files only once written, so no file on disk is lost.
    ::alarm(TerminateGraceSeconds);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(TerminatePipe[1], &byte, 1);
}

// Hides the completion lists of a dialog's edit boxes.
void HideCompletionPopups(QWidget *ADialog)
{
    for (QLineEdit *edit : ADialog->findChildren<QLineEdit *>())
        if (QCompleter *completer = edit->completer())
            if (completer->popup() && completer->popup()->isVisible())
                completer->popup()->hide();
}

// The file dialogs are kept between uses: each showing starts with the name box's text selected, so
// that typing replaces the previous name, and no completion list outlives the dialog (it would keep
// the keyboard from the window).
class TFileDialogTidier : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(AWatched);
        if (!dialog)
            return false;
        if (AEvent->type() == QEvent::Show)
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                    edit->setFocus();
                    edit->selectAll();
                }
            });
        else if (AEvent->type() == QEvent::Hide) {
            HideCompletionPopups(dialog);
            // A list the closing itself brings up again goes too; the keyboard goes back to the
            // window the dialog was shown over, also where no window manager hands it back.
            QTimer::singleShot(0, dialog, [dialog] {
                HideCompletionPopups(dialog);
                if (QWidget *parent = dialog->parentWidget())
                    if (parent->window()->isVisible())
                        parent->window()->activateWindow();
            });
        }
        return false;
    }
};

QFrame *DesignedPanel(QWidget *AParent, const char *AName)
{
    auto *panel = new QFrame(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    return panel;
}

// The notification-area image: the window's icon, the desktop's text-editor icon, or a drawn "Q".
QIcon TrayIconImage(const QIcon &AWindowIcon)
{
    if (!AWindowIcon.isNull())
        return AWindowIcon;
    const QIcon themed = QIcon::fromTheme(QStringLiteral("accessories-text-editor"));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2B, 0x57, 0x9A));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("Q"));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QString AddFontParameterFileName(const QString &AParameter)
{
    const qsizetype at = AParameter.indexOf(QLatin1String("='"));
    if (at < 0)
        return AParameter.mid(1, AParameter.size() - 2);
    return AParameter.mid(at + 2, AParameter.size() - 1 - (at + 2));
}

namespace {

// The window's skin manager and hint component, made before the settings that they take. The "Skins"
// folder beside the program replaces the built-in skins when it holds any; files in it that are no
// skin are reported in one message and passed over. Hints follow the hint settings at each hint.
void CreateSkinLayer(QWidget *AWindow)
{
    auto *skins = new TsSkinManager(AWindow);
    skins->SetSuppressed(!AppParams.SkinActive);
    OptionsContainer()->SetSkinManager(skins);
    const QString folder = GetApplicationPath() + QStringLiteral("Skins");
    if (QDir(folder).exists() && !QDir(folder).isEmpty()) {
        const QStringList broken = skins->SetSkinDirectory(folder);
        if (!broken.isEmpty())
            ShowError(QStringLiteral("These skin files cannot be read and are not offered:\n") +
                      broken.join(QLatin1Char('\n')));
    }
    auto *hints = new TsAlphaHints(AWindow);
    hints->OnShowHint = [hints](QString &, bool &, QWidget *) {
        const TOptionsContainer *options = OptionsContainer();
        hints->SetAnimated(options->HintAnimated());
        const QString name = options->HintTemplate();
        hints->SetTemplateName(name == QLatin1String("None") ? QString() : name);
        hints->SetHidePause(options->HintHideInterval());
        hints->SetHintPause(options->HintShowInterval());
    };
    OptionsSkinsDownloadAddress() = QuillmateSite() + QStringLiteral("downloads/Skins.zip");
}

} // namespace

TMainForm::TMainForm(const QStringList &AParams, QWidget *AParent) : QMainWindow(AParent), FParams(AParams)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillmate"));
    // Creation, step 1.
    FProgramStarted = false;
    FDefaultMenuFontName = QApplication::font("QMenu").family();
    FDefaultMenuFontSize = QApplication::font("QMenu").pointSize();
    FStatusBarShowHints = true;
    FProcessingEventHandler = true;

    BuildWindowStructure();
    CreateStatusBarPanels();
    CreateTitleBar();
    AddFontsFromParameters();

    // The shared progress gauge lies in the status bar's hint panel, hidden until a long task runs.
    FProgressBar = new TMyProgressBar(PanelStatusBarHint);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FProgressBar->hide();
    PanelStatusBarHint->layout()->addWidget(FProgressBar);
    // The task-bar entry mirrors the gauge.
    FProgressBar->OnShow = [this](QObject *) { ProgressBarShow(); };
    FProgressBar->OnStepChange = [this](QObject *) { ProgressBarStepChange(); };
    FProgressBar->OnHide = [this](QObject *) { ProgressBarHide(); };
    // View > Files opens the search-for-files window (tests may put their own hook in its place).
    OnShowSearchForFiles = [this](const QString &APath) { OpenSearchForFiles(APath); };

    CreateColumnControls();

    CreateSkinLayer(this);
    // The settings: read from the settings file, or the defaults alone under "-noini".
    ReadIniSettings();
    SetScalingOptions();
    UpdateUTF8EncodingNames();
    FillEncodingComboBox(SelectorComboBoxEncoding);
    // The option pages list the encodings, highlighters and colour themes of this window.
    SetOptionsEncodingFiller(&FillEncodingComboBox);
    OptionsContainer()->HighlighterStrings() = LanguageDataModule->GetHighlighters();
    OptionsContainer()->HighlighterColorStrings() = LanguageDataModule->GetHighlighterColors();

    auto *tidier = new TFileDialogTidier(this);
    for (auto [dialog, name] : {std::pair{&OpenDialog, "OpenDialog"}, std::pair{&SaveDialog, "SaveDialog"}})
        dialog->SetMaker([this, tidier, name = QString::fromLatin1(name)] {
            auto *made = new QFileDialog(this);
            made->setObjectName(name);
            made->installEventFilter(tidier);
            return made;
        });
    CreateActions();
    CreateMenuBar();
    // The language menu lies in the window's own menu, which the menus above made.
    CreateLanguageMenu();
    // The definitions, themes and icons that the folders beside the program replace.
    try {
        ReadExternalResources();
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
    TickIniSettingActions();
    // Before the managers: they take their editor, search, XML-tree and bookmark-list menus.
    CreatePopupMenus();
    // The file and folder icons of the trees, tabs and lists, at the size the scaling setting gives,
    // with the program's own images after them; the properties entries of the item lists show the
    // data module's properties image.
    if (DataModuleImages)
        DataModuleImages->FillSysImageList(OptionsContainer()->Scaling(),
                                           OptionsContainer()->PixelsPerInch());
    if (DataModuleImages)
        for (const char *name : {"ActionFileReopenProperties", "ActionFileFavouritesProperties",
                                 "ActionToolsExecuteConfigure", "ActionToolsMacroReopenProperties"})
            if (QAction *action = Action(QString::fromLatin1(name)))
                action->setProperty("ImageIndex", DataModuleImages->ImageIndexReopenProperties());
    // The optional libraries are looked for once; the managers and actions read the flags.
    FSpellCheckDLLFound = HunspellLibraryPresent();
    FSFTPDLLFound = SftpLibraryPresent();
    FPDFiumDLLFound = PdfLibraryPresent();
    FTidyDLLFound = TidyLibraryPresent();
    CreateDocumentManagers();
    if (Directory())
        Directory()->SetPopupMenuFileTreeView(PopupMenuDirectory);
    // An output tab's editor that goes away is forgotten by the directory pane too.
    TOutputTabSheet::OnRemoveWrenpad = [this](TWrenpad *AEditor) {
        RemoveWrenpadPointerFromDirectory(AEditor);
    };
    UpdateActionStates();
    // The item menus: command prompt, PowerShell, reopen lists, favourites and external tools.
    CreateCommandPromptMenu();
    CreatePowerShellMenu();
    CreateFileReopenList();
    CreateMacroReopenList();
    CreateFavouritesMenu();
    CreateToolsExecuteList();
    SetLayout(OptionsContainer()->Layout(), true);
    // The second and third columns come back as they were left; an empty one gets a new document.
    for (TEditor *column : {FEditor2.get(), FEditor3.get()})
        if (column && !column->ReadIniOpenFiles() && column->DocumentTabCount() == 0)
            column->New();
    RestoreColumnWidths();
    InstallEventHook();

    OnOpenFile = [this](const QString &AFilename, bool AStartUp) {
        OpenFileInActiveColumn(AFilename, AStartUp);
        return true;
    };
    commandlanguage::AssignCommandHooks(*this);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &TMainForm::FocusChanged);

    FTrayIcon = new QSystemTrayIcon(this);
    FTrayIcon->setToolTip(QStringLiteral("Quillmate"));
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
            TrayIconClick();
    });
    // A window in the notification area must be findable there: without an icon of its own the
    // entry would be an empty spot.
    FTrayIcon->setIcon(TrayIconImage(windowIcon()));
    auto *trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("PopupMenuTray"));
    trayMenu->addAction(QStringLiteral("Quillmate"), this, &TMainForm::TrayIconClick);
    if (ActionFileExit)
        trayMenu->addAction(ActionFileExit);
    FTrayIcon->setContextMenu(trayMenu);

    // The designed client area under "-noini", else the monitor set's stored size.
    resize(StoredWindowSize().size());
    // The language of the setting, and with it every window setting; none without a language.
    try {
        ApplyLanguage(OptionsContainer()->Language(), false);
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitData);
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AState) {
            if (AState == Qt::ApplicationActive) {
                if (FProgramStarted && OptionsContainer()->PollFileChanges())
                    Timer->start();
            } else
                Timer->stop();
        });
    }

    // A terminate request (log-out, kill) closes as a hot exit: the documents are kept as copies.
    if (TerminatePipe[0] < 0 && ::pipe2(TerminatePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action
        {
        };
        action.sa_handler = TerminateSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(SIGTERM, &action, nullptr);
        std::signal(SIGALRM, SIG_DFL);
    }
    if (TerminatePipe[0] >= 0) {
        FTerminateNotifier = new QSocketNotifier(TerminatePipe[0], QSocketNotifier::Read, this);
        connect(FTerminateNotifier, &QSocketNotifier::activated, this, &TMainForm::TerminateRequested);
    }
}

TMainForm::~TMainForm()
{
    FreeCompareForm();
    if (AppParams.UseIni) {
        // A settings file that cannot be written must not keep the program from ending.
        try {
            OptionsContainer()->WriteIniFile();
        } catch (const std::exception &) {
        }
        // Each column's open documents, after hot exit has written its copies.
        for (TEditor *column : Editors()) {
            try {
                column->WriteIniFile();
            } catch (const std::exception &) {
            }
        }
        try {
            WriteIniSettings();
        } catch (const std::exception &) {
        }
        try {
            WriteDirectoryIniFile();
        } catch (const std::exception &) {
        }
    }
    TOutputTabSheet::OnRemoveWrenpad = nullptr;
    // The managers go before their page controls, which the window's children free afterwards.
    FEditor = nullptr;
    FEditor3.reset();
    FEditor2.reset();
    FEditor1.reset();
    for (int id : FAddedFontIds)
        QFontDatabase::removeApplicationFont(id);
    FTaskbar.reset();
}

void TMainForm::ProgressBarShow()
{
    if (!FTaskbar)
        FTaskbar = std::make_unique<TTaskbarProgress>();
    FTaskbar->SetMaximum(FProgressBar->maximum());
    FTaskbar->SetState(TTaskbarProgress::TState::Normal);
}

void TMainForm::ProgressBarStepChange()
{
    if (FTaskbar)
        FTaskbar->SetValue(FProgressBar->value());
}

void TMainForm::ProgressBarHide()
{
    if (FTaskbar)
        FTaskbar->SetState(TTaskbarProgress::TState::None);
}

void TMainForm::BuildWindowStructure()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelClient"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelMenuBar = DesignedPanel(central, "PanelMenuBar");
    PanelMenuBar->setFixedHeight(87);
    PanelToolbar = DesignedPanel(central, "PanelToolbar");
    PanelToolbar->setFixedHeight(28);
    PanelToolbar->hide();
    outer->addWidget(PanelMenuBar);
    outer->addWidget(PanelToolbar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    PanelSideBarMenu = DesignedPanel(central, "PanelSideBarMenu");
    PanelSideBarMenu->setFixedWidth(38);
    PanelSideBarMenu->hide();
    PanelRollOutMenu = DesignedPanel(central, "PanelRollOutMenu");
    PanelRollOutMenu->setFixedWidth(150);
    PanelRollOutMenu->hide();
    PanelContent = DesignedPanel(central, "PanelContent");
    body->addWidget(PanelSideBarMenu);
    body->addWidget(PanelRollOutMenu);
    body->addWidget(PanelContent, 1);
    outer->addLayout(body, 1);

    auto *contentLayout = new QVBoxLayout(PanelContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    PanelContentInner = DesignedPanel(PanelContent, "PanelContentInner");
    contentLayout->addWidget(PanelContentInner);
    auto *inner = new QVBoxLayout(PanelContentInner);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    PanelMiddle = DesignedPanel(PanelContentInner, "PanelMiddle");
    auto *middle = new QHBoxLayout(PanelMiddle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    SplitterHorizontal = DesignedPanel(PanelContentInner, "SplitterHorizontal");
    SplitterHorizontal->setFixedHeight(7);
    SplitterHorizontal->hide();
    PanelOutput = DesignedPanel(PanelContentInner, "PanelOutput");
    PanelOutput->setFixedHeight(121);
    PanelOutput->hide();
    // The columns' row: the output pane and its splitter join it when the pane is docked right.
    auto *middleRow = new QHBoxLayout;
    middleRow->setObjectName(QStringLiteral("LayoutMiddleRow"));
    middleRow->setContentsMargins(0, 0, 0, 0);
    middleRow->setSpacing(0);
    middleRow->addWidget(PanelMiddle, 1);
    inner->addLayout(middleRow, 1);
    inner->addWidget(SplitterHorizontal);
    inner->addWidget(PanelOutput);

    PanelStatusBar = DesignedPanel(central, "PanelStatusBar");
    PanelStatusBar->setFixedHeight(24);
    auto *status = new QHBoxLayout(PanelStatusBar);
    status->setContentsMargins(0, 0, 0, 0);
    PanelStatusBarHint = DesignedPanel(PanelStatusBar, "PanelStatusBarHint");
    status->addWidget(PanelStatusBarHint, 1);
    auto *hint = new QHBoxLayout(PanelStatusBarHint);
    hint->setContentsMargins(4, 0, 4, 2);
    LabelStatusBarHint = new QLabel(PanelStatusBarHint);
    LabelStatusBarHint->setObjectName(QStringLiteral("LabelStatusBarHint"));
    hint->addWidget(LabelStatusBarHint, 1);
    outer->addWidget(PanelStatusBar);

    setCentralWidget(central);
}

void TMainForm::AddFontsFromParameters()
{
    for (const QString &param : FParams) {
        if (!param.startsWith(QLatin1String("-addfont="), Qt::CaseInsensitive) &&
            !param.startsWith(QLatin1String("-af="), Qt::CaseInsensitive))
            continue;
        const QString file = AddFontParameterFileName(param);
        FAddedFonts << file;
        // A font that cannot be added is silently left out, as the start-up does with missing files.
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0)
            FAddedFontIds << id;
    }
}

void TMainForm::OpenFileInActiveColumn(const QString &AFilename, bool AStartUp)
{
    if (!FEditor)
        return;
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = AFilename;
    params.StartUp = AStartUp;
    if (AStartUp)
        params.SearchText = AppParams.SearchText;
    FEditor->Open(params);
}

bool TMainForm::OpenFilesFromParameters()
{
    if (AppParams.Combine && FParams.size() > 3 && FEditor) {
        QString target;
        QStringList files;
        for (qsizetype i = 0; i < FParams.size(); ++i) {
            const QString &param = FParams[i];
            if (param.compare(QLatin1String("-combine"), Qt::CaseInsensitive) == 0 ||
                param.compare(QLatin1String("-c"), Qt::CaseInsensitive) == 0) {
                if (i + 1 < FParams.size())
                    target = FParams[i + 1];
                files = FParams.mid(i + 2);
                break;
            }
        }
        if (!target.isEmpty())
            FEditor->CombineFiles(target, files);
        return false;
    }
    bool opened = false;
    QStringList commands;
    for (qsizetype i = 0; i < FParams.size(); ++i) {
        const QString &param = FParams[i];
        // A command or command file and its value run after the first showing, as forwarded ones do
        // ("-rcf" first: it also begins with "-rc").
        const auto begins = [&param](const char *APrefix) {
            return param.startsWith(QLatin1String(APrefix));
        };
        if (begins("-runcommandfile") || begins("-rcf"))
            commands << QLatin1Char('~') + FParams.value(++i);
        else if (begins("-runcommand") || begins("-rc"))
            commands << QLatin1Char(':') + FParams.value(++i);
        else if (OnOpenFile && !param.isEmpty() && !param.startsWith(QLatin1Char('-')))
            opened = OnOpenFile(param, true) || opened;
    }
    // This instance's own commands come before any a second instance sent during the start.
    FPendingParameters = commands + FPendingParameters;
    AppParams.SearchText.clear();
    return opened;
}

void TMainForm::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    FormShow();
}

void TMainForm::FormShow()
{
    UpdateActionStates();
    if (FProgramStarted)
        return;
    ReadWindowPlacement();
    bool opened = false;
    // A session or a parameter that fails is reported; the window still comes up.
    try {
        opened = FEditor1 && FEditor1->ReadIniOpenFiles();
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
    try {
        opened = OpenFilesFromParameters() || opened;
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
    // Nothing opened (a combined file does not count) gets one empty document; so does a column whose
    // files could not be opened, which leaves no tab.
    if (FEditor1 && (!opened || FEditor1->DocumentTabCount() == 0))
        FEditor1->New();
    FProcessingEventHandler = false;
    FEditor = FEditor1.get();
    FPageControlEditor = FPageControlEditor1;
    for (TEditor *column : Editors())
        column->SetOptions();
    // On another screen the bookmark images follow its density; the editors make their strips again.
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this](QScreen *) {
            for (TEditor *column : Editors()) {
                column->SetBookmarkImageList(TOptionsContainer::ScaleInt(96, this));
                for (int i = 0; i < column->DocumentTabCount(); ++i)
                    if (TsTabSheet *tab = column->DocumentTab(i))
                        for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
                            if (editor)
                                editor->FreeBookmarkImages();
            }
        });
    Timer->setInterval(std::max(1, OptionsContainer()->FilePollingInterval()));
    // The bookmark actions take the captions of the first column's bookmarks.
    SetBookmarks();
    if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr)
        editor->setFocus();
    if (OptionsContainer()->CheckForUpdatesAtStartup())
        ProcessCommand(TEditorCommand::ecCheckForUpdates);
    UpdateActionStates();
    AssignMenuImageLists();
    UpdateFavouriteItemHint();
    if (OptionsContainer()->PollFileChanges())
        Timer->start();
    FProgramStarted = true;
    ActivePageChanged();
    SetTitleBarMenuCaptions();
    // Parameters forwarded while the window was being built run now, in the order they came.
    QTimer::singleShot(0, this, &TMainForm::RunPendingParameters);
}

void TMainForm::RunPendingParameters()
{
    const QStringList pending = std::exchange(FPendingParameters, {});
    for (const QString &param : pending)
        HandleInstanceFrame({singleinstance::TFrameKind::Parameter, param});
}

void TMainForm::closeEvent(QCloseEvent *AEvent)
{
    bool canClose = true;
    FClosingWindow = true;
    FormClose(canClose);
    FClosingWindow = false;
    // An update package waits for the window's close: handed over only when the documents are safe.
    const QString package = std::exchange(FInstallPackage, QString());
    if (canClose && !package.isEmpty())
        OpenPackage(package);
    if (canClose) {
        // The AI chat window goes with the main window (and keeps its conversations then).
        if (TAIChatForm *chat = AIChatFormIfExists())
            chat->close();
        hide();
        AEvent->accept();
    } else
        AEvent->ignore();
}

void TMainForm::FormClose(bool &ACanClose)
{
    if (OptionsContainer()->CloseMinimizes() && !isMinimized() && !FHotExitRequested &&
        FInstallPackage.isEmpty()) {
        showMinimized();
        MinimizeToTray();
        ACanClose = false;
        return;
    }
    if (OptionsContainer()->CheckForUpdatesWhenClosing() && !FHotExitRequested)
        ProcessCommand(TEditorCommand::ecCheckForUpdates);
    // A running find in files keeps the window: the user closes again once it has stopped.
    if (FindInFilesRunning() && !FHotExitRequested) {
        if (ConfirmYesNo(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("CancelSearch"))))
            CancelFindInFiles();
        ACanClose = false;
        return;
    }
    ACanClose = CanCloseAll();
}

void TMainForm::CancelFindInFiles()
{
    // The output pane stops its search once it offers the request.
    [this]<class TPane>(TPane *APane) {
        if constexpr (requires { APane->SetCancelSearch(true); })
            if (APane)
                APane->SetCancelSearch(true);
    }(Output());
}

bool TMainForm::CanCloseAll()
{
    const QList<TEditor *> editors = Editors();
    bool modified = false;
    for (TEditor *editor : editors) {
        editor->UpdateModifiedEditors();
        modified = modified || editor->ModifiedEditors();
    }
    if (!modified)
        return true;
    // Without a settings file no session is written, so hot-exit copies could never come back: ask.
    // A terminate request keeps copies unasked. A copy holds a document's text only: the values typed
    // into a PDF's form would be lost, so with such a document the question is asked.
    bool copiable = true;
    for (TEditor *editor : editors)
        for (int i = 0; i < editor->DocumentTabCount(); ++i)
            if (TsTabSheet *tab = editor->DocumentTab(i); tab && !tab->FEditor && tab->Modified())
                copiable = false;
    const bool hotExit = FHotExitRequested || (OptionsContainer()->HotExit() && AppParams.UseIni && copiable);
    int answer = 6;
    if (!hotExit) {
        if (ConfirmSaveChanges)
            answer = ConfirmSaveChanges();
        else
            answer = ::ConfirmSaveChanges(editors.value(0), editors.value(1), editors.value(2));
    }
    if (answer == 7)
        return true;
    if (answer != 6)
        return false;
    // The window closes only when every document was written or copied: a failed save keeps it open.
    bool saved = true;
    for (TEditor *editor : editors)
        saved = editor->SaveAll(hotExit) && saved;
    if (!hotExit)
        for (TEditor *editor : editors) {
            saved = saved && !editor->MarkedDocumentsModified();
        }
    return saved;
}

void TMainForm::CommitData(QSessionManager &AManager)
{
    // Hot exit keeps copies without a word; otherwise the save question needs the session manager's
    // leave to talk to the user. Without it nothing can be asked, and modified documents keep the
    // session from ending.
    const bool asks = !(OptionsContainer()->HotExit() && AppParams.UseIni);
    if (asks && !AManager.allowsInteraction()) {
        for (TEditor *editor : Editors()) {
            editor->UpdateModifiedEditors();
            if (editor->ModifiedEditors()) {
                AManager.cancel();
                return;
            }
        }
        return;
    }
    SessionEndQuery([&AManager] { AManager.cancel(); });
    if (asks)
        AManager.release();
}

void TMainForm::SessionEndQuery(const std::function<void()> &ACancel)
{
    // The session's end asks the close query alone: no minimising, no update check, no search question.
    if (!CanCloseAll())
        ACancel();
}

void TMainForm::TerminateRequested()
{
    char buffer[64];
    while (::read(TerminatePipe[0], buffer, sizeof(buffer)) > 0) {
    }
    if (FTerminating)
        return;
    FTerminating = true;
    // The request may come in the middle of other work (a load's progress, a dialog, a search):
    // that work is told to give way here, and the hot exit runs once it has returned to the loop.
    // A load that is cancelled drops its document; the documents loaded before keep their copies.
    for (TEditor *editor : Editors())
        if (TProgressDialog *progress = editor->ProgressDialog())
            progress->ActionCancel->trigger();
    if (FindInFilesRunning())
        CancelFindInFiles();
    CloseModalWindows();
    QTimer::singleShot(0, this, &TMainForm::FinishTerminate);
}

void TMainForm::FinishTerminate()
{
    // Only the program's own loop, outside every nested one and every document manager's work.
    bool busy = FProcessingEventHandler || QThread::currentThread()->loopLevel() != 1;
    for (TEditor *editor : Editors())
        busy = busy || editor->Processing();
    if (busy) {
        CloseModalWindows();
        QTimer::singleShot(50, this, &TMainForm::FinishTerminate);
        return;
    }
    FHotExitRequested = true;
    const bool closed = close();
    FHotExitRequested = false;
    // A window kept in the notification area is no last window whose closing ends the loop.
    if (closed)
        QCoreApplication::quit();
}

void TMainForm::CloseModalWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget == this || !widget->isVisible())
            continue;
        if (auto *menu = qobject_cast<QMenu *>(widget))
            menu->close();
        else if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
    }
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TMainForm::changeEvent(QEvent *AEvent)
{
    QMainWindow::changeEvent(AEvent);
    // A new palette (a skin tried in the options dialog) reaches the styled controls once, after
    // every window has it.
    if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::ApplicationPaletteChange) {
        FPaletteChangedSinceSheet = true;
        if (!FRestyleQueued) {
            FRestyleQueued = true;
            QTimer::singleShot(0, this, [this] { RestyleForPalette(); });
        }
    }
    if (AEvent->type() == QEvent::WindowStateChange)
        UpdateStatusBarSizeGrip();
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && FProgramStarted)
        MinimizeToTray();
}

void TMainForm::MinimizeToTray()
{
    // Without a notification area the window stays minimised on the task bar.
    const bool trayAvailable =
        SystemTrayAvailable ? SystemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!OptionsContainer()->MinimizeToSystemTray() || !trayAvailable)
        return;
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    FTrayIcon->show();
}

void TMainForm::TrayIconClick()
{
    if (!FTrayIcon->isVisible())
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    BringToFront();
    FTrayIcon->hide();
}

void TMainForm::BringToFront()
{
    if (!FActivationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", std::exchange(FActivationToken, {}));
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TMainForm::HandleInstanceFrame(const singleinstance::TFrame &AFrame)
{
    // The running instance reports what fails of the forwarded work; the sender only waits.
    try {
        RunInstanceFrame(AFrame);
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
}

void TMainForm::RunInstanceFrame(const singleinstance::TFrame &AFrame)
{
    switch (AFrame.Kind) {
    case singleinstance::TFrameKind::Restore:
        TrayIconClick();
        break;
    case singleinstance::TFrameKind::ActivationToken:
        FActivationToken = AFrame.Payload.toUtf8();
        break;
    case singleinstance::TFrameKind::Parameter:
        HandleInstanceParameter(AFrame.Payload);
        break;
    }
}

void TMainForm::HandleInstanceParameter(const QString &AParameter)
{
    if (AParameter.isEmpty())
        return;
    if (!FProgramStarted) {
        FPendingParameters << AParameter;
        return;
    }
    // The command runners drop the ":" and "~" themselves; an error line names the text as it came.
    if (AParameter.startsWith(QLatin1Char(':'))) {
        if (OnRunCommand)
            OnRunCommand(AParameter);
    } else if (AParameter.startsWith(QLatin1Char('~'))) {
        if (OnRunCommandFile)
            OnRunCommandFile(AParameter);
    } else if (OnOpenFile)
        OnOpenFile(AParameter, !FProgramStarted);
    // The caption, the header strip and the status bar follow the document now active, without
    // waiting for the next key.
    ActivePageChanged();
    SetTitleBarMenuCaptions();
    UpdateActionStates();
    BringToFront();
}
