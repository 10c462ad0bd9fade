// The action-state refresh of the window and the application-wide event hook that runs it.

#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/Magnifier.h"
#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Vosspane.h"
#include "app/files/Quillmate.Directory.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.MacroRecorder.h"
#include "platform/OptionalLibraries.h"
#include "platform/Skins.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

namespace {

// Which events are worth a refresh: what the user does, and activation. Pointer motion, painting,
// sizing, timers and composed text change nothing the actions show.
bool WantsRefresh(QEvent::Type AType)
{
    switch (AType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

class TEventHook : public QObject
{
public:
    TEventHook(TMainForm *AForm, std::function<void()> ASchedule, std::function<void()> ABringUpToDate)
        : QObject(AForm), FSchedule(std::move(ASchedule)), FBringUpToDate(std::move(ABringUpToDate))
    {}

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // While a pop-up list (the completion list) shows, its keys are its own: claiming the
        // override hands the key to the list instead of the window's shortcuts.
        if (AEvent->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() &&
            AWatched == QApplication::activePopupWidget())
            AEvent->accept();
        // A key that may be a shortcut finds the commands as the keys before it left them: a Ctrl+S
        // that comes with the first letter, before the refresh that letter asked for has run, saves.
        if (AEvent->type() == QEvent::ShortcutOverride &&
            (static_cast<QKeyEvent *>(AEvent)->modifiers() &
             (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            FBringUpToDate();
        if (WantsRefresh(AEvent->type()))
            FSchedule();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FSchedule;
    std::function<void()> FBringUpToDate;
};

} // namespace

void TMainForm::InstallEventHook()
{
    if (FEventHook)
        return;
    FEventHook = new TEventHook(
        this, [this] { ScheduleRefresh(); },
        [this] {
            if (FRefreshScheduled)
                RunScheduledRefresh();
        });
    qApp->installEventFilter(FEventHook);
}

void TMainForm::ScheduleRefresh()
{
    // One refresh per turn of the event loop, however many events asked for it.
    if (FRefreshScheduled || FProcessingEventHandler || !FEditor || FEditor->Processing())
        return;
    FRefreshScheduled = true;
    // Brought up to date earlier by a shortcut's key, the refresh does not run twice.
    QTimer::singleShot(0, this, [this] {
        if (FRefreshScheduled)
            RunScheduledRefresh();
    });
}

void TMainForm::RunScheduledRefresh()
{
    FRefreshScheduled = false;
    if (FProcessingEventHandler || !FEditor || IsBusy())
        return;
    // The next qualifying event tries again; a failure here must not reach the event loop.
    try {
        UpdateActionStates();
        AssignMenuImageLists();
    } catch (...) {
    }
}

void TMainForm::DocumentManagerChanged()
{
    if (Timer && Timer->isActive())
        UpdateActionStates();
}

TActionContext TMainForm::ActionContext() const
{
    TActionContext c;
    const TOptionsContainer *options = OptionsContainer();
    TMyPageControl *pages = FPageControlEditor;
    TsTabSheet *tab = FEditor ? FEditor->GetActivePage() : nullptr;
    c.PageCount = pages ? pages->count() : 1;
    c.Tabs = c.PageCount > 1;
    TWrenpad *text = nullptr;
    TCustomHexEditor *hex = nullptr;
    if (tab && tab != static_cast<QObject *>(FEditor->TabSheetNew())) {
        text = tab->FFocusedEditor ? tab->FFocusedEditor : tab->FEditor;
        c.PDF = tab->FVosspane != nullptr;
        if (const auto *view = qobject_cast<const TVosspane *>(tab->FVosspane)) {
            c.PDFPage = view->PageNumber();
            c.PDFPageCount = view->PageCount();
            c.PDFZoom = int(std::lround(view->ZoomPercent()));
            c.PDFSearchIndex = view->SearchIndex();
            c.PDFSearchCount = view->SearchCount();
            c.PDFHighlightAll = view->SearchHighlightAll();
            c.PDFMatchCase = view->SearchMatchCase();
            c.PDFWholeWords = view->SearchWholeWords();
        }
        c.Image = tab->FImage32 != nullptr;
        hex = dynamic_cast<TCustomHexEditor *>(FEditor->GetFocusedHexEditor());
        c.TabCanClose = tab->FCanClose;
    }
    // The hex view stands in for the hidden text editor: its edits, bookmarks, selection and undo
    // count as the document's.
    c.Hex = hex != nullptr;
    if (hex) {
        c.Modified = hex->Modified();
        c.Bookmarked = std::any_of(hex->Bookmarks().begin(), hex->Bookmarks().end(),
                                   [](const THexEditorBookmark &ABookmark) { return ABookmark.Position >= 0; });
        c.HexSelection = hex->SelectedCount() > 0;
        c.RulerOn = hex->ShowRuler();
    }
    c.HasText = text != nullptr;
    c.Shown = text && !text->isHidden();
    c.Writable = c.Shown && !text->ReadOnly();
    c.TabCanClose = c.TabCanClose && c.Shown;
    c.CanClosePages = FEditor && FEditor->CanClosePages();
    c.ColumnModified = FEditor && FEditor->ModifiedEditors();
    c.SQLFormatterAlwaysVisible = SQLFormatterOptionsContainer().AlwaysVisible();
    c.SharedSearch = !options->FileSpecificSearch() && !options->FileSpecificSearchText().isEmpty();
    if (text) {
        c.Modified = c.Modified || text->Modified();
        c.Bookmarked = c.Bookmarked || text->Bookmarks().Count() > 0;
        // The column's answer: the shown text editor's, else the hex view's.
        c.CanUndo = FEditor->CanUndo();
        c.CanRedo = FEditor->CanRedo();
        c.SearchHits = !text->Search().Items().empty();
        c.RulerOn = c.RulerOn || (c.Shown && text->Ruler().Visible());
        c.Overwrite = text->OvertypeMode() == TWrenpadOvertypeMode::omOverwrite;
    }
    if (tab && tab->FSplitEditor)
        c.SplitShown = !tab->FSplitEditor->isHidden();
    c.XMLTreeShown = FEditor && FEditor->XMLTreeVisible();
    c.BookmarkListShown = FEditor && FEditor->BookmarkListVisible();
    if (c.Shown) {
        c.Kind = text->Tag();
        c.ColumnMode = text->Selection().Mode() == TWrenpadSelectionMode::smColumn;
        if (const TCustomEditorMacroRecorder *recorder = text->MacroRecorder()) {
            c.Recording = recorder->State() == TWrenpadMacroState::msRecording;
            c.MacroStopped = recorder->State() == TWrenpadMacroState::msStopped;
        }
        c.ReadOnly = text->ReadOnly();
        c.SimpleMode = text->SimpleMode();
        c.Selection = text->SelectionAvailable();
        c.InlineSelection = text->InlineSelectionAvailable();
        c.MinimapOn = text->Minimap().Visible();
        // Sync edit runs while it is shown; Active only says that it may be started.
        c.SyncEditOn = text->SyncEdit().Visible();
        c.FoldingShown = text->CodeFolding().Visible();
        c.FoldsExist = text->FoldingExists();
        c.FoldHere = c.FoldsExist && text->GetCollapsableFoldRange(text->TextPosition().Line + 1) != nullptr;
        c.HasBookmarks = text->Bookmarks().Count() > 0;
        c.SearchBarShown = text->Search().Visible();
        c.MultipleLines = text->Lines()->Count() > 1;
        c.WordWrapOn = text->WordWrap().Active();
        c.SpecialCharsOn = text->SpecialChars().Visible();
        c.LineNumbersOn = text->LeftMargin().LineNumbers().Visible();
        // Plain text has no comment tokens to insert.
        const TWrenpadHighlighter &definition = text->HighlighterDefinition();
        c.BlockComments = definition.Loaded() && definition.Comments().BlockCommentsFound();
        c.LineComments = definition.Loaded() && definition.Comments().LineCommentsFound();
    } else if (c.PDF && tab) {
        c.SearchBarShown = tab->FPDFSearchPanel && !tab->FPDFSearchPanel->isHidden();
    }
    FillSearchBarContext(c, text);
    // The one outside query of a refresh, made only where Paste could be enabled.
    if (c.Writable || c.Hex)
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            c.ClipboardHasText = data->hasText();

    if (text && tab) {
        const QString full = FEditor->ActiveFullFilename();
        if (!full.isEmpty())
            c.TitleText = QFileInfo(full).path() + QLatin1Char('/') + tab->Caption();
    }

    c.ClassicMenu = FMainMenuBar && menuWidget() == FMainMenuBar && !FMainMenuBar->isHidden();
    c.MenuBarShown = PanelMenuBar && !PanelMenuBar->isHidden();
    c.RollOutMenuShown = PanelRollOutMenu && !PanelRollOutMenu->isHidden();
    c.ToolbarShown = PanelToolbar && !PanelToolbar->isHidden();
    c.SidebarShown = PanelSideBarMenu && !PanelSideBarMenu->isHidden();
    c.StatusBarShown = PanelStatusBar && !PanelStatusBar->isHidden();
    c.OutputShown = PanelOutput && !PanelOutput->isHidden();
    c.Maximised = isMaximized() || isFullScreen();

    c.SkinActive = SkinEngineActive();
    c.TitleBarFavouriteVisible = options->TitlebarFavouriteVisible();
    c.TitleBarFavouriteListVisible = options->TitlebarFavouriteListVisible();
    c.TitleBarFilenameVisible = options->TitlebarFilenameVisible();
    c.TitleBarFileListVisible = options->TitlebarFileListVisible();
    c.TitleBarMagnifierVisible = options->TitlebarMagnifierVisible();
    c.TitleBarOptionsVisible = options->TitlebarOptionsVisible();
    c.JSONFormatterAlwaysVisible = options->JSONFormatterAlwaysVisible();
    c.XMLFormatterAlwaysVisible = options->XMLFormatterAlwaysVisible();
    c.TidyAlwaysVisible = options->TidyAlwaysVisible();
    c.SFTPFound = SftpLibraryPresent();
    c.DirectoryShown = FPageControlDirectory && !FPageControlDirectory->isHidden();
    c.DirectoryHasTabs = Directory() && Directory()->IsAnyDirectory();
    c.DirectorySFTP = Directory() && Directory()->IsActiveSFTP();
    c.ClipboardMonitor = FClipboardMonitorEnabled;
    c.MagnifierShown = MagnifierShown();
    c.MagnifierAvailable = TMagnifier::Offered();
    // The output pane is made when a result first needs it, so it can always take one; a
    // find-in-files run holds the command until it ends.
    c.OutputExists = true;
    c.FindInFilesRunning = FindInFilesRunning();
    c.ShowEncodingSelection = options->ShowEncodingSelection();
    c.ShowHighlighterSelection = options->ShowHighlighterSelection();
    c.ShowHighlighterColorSelection = options->ShowHighlighterColorSelection();
    c.TitleBarApplicationNameVisible = options->TitleBarApplicationNameVisible();
    c.SaveUnmodified = options->SaveUnmodified();
    c.ShowNullCharacters = options->ShowNullCharacters();
    c.LeftMarginShowBookmarks = options->LeftMarginShowBookmarks();
    c.OutputShowCheckBox = options->OutputShowCheckBox();
    c.TidyFound = FEditor && FEditor->TidyDLLFound();
    // What the item menus hold: the separator and properties entry of a reopen menu alone offer no file.
    const auto menuItems = [this](TItemList AList) {
        const QList<QMenu *> menus = ItemMenus(AList);
        return menus.isEmpty() ? 0 : static_cast<int>(menus.first()->actions().size());
    };
    if (const QAction *reloadAutomatically = Action(QStringLiteral("ActionFileReloadAutomatically")))
        c.ReloadAutomaticallyChecked = reloadAutomatically->isChecked();
    c.ReopenItems = menuItems(TItemList::ilReopen) > 2;
    c.FavouriteItems = menuItems(TItemList::ilFavourites) > 0;
    c.MacroReopenItems = menuItems(TItemList::ilMacroReopen) > 2;
    // The AI chat needs a key of the chosen service.
    c.AIKey = !OptionsContainer()->AIChatAPIKey().trimmed().isEmpty();
    c.Speaking = FEditor && FEditor->Speaking();
    c.SpeakingPaused = FEditor && FEditor->SpeakingPaused();
    return c;
}

void TMainForm::UpdateActionStates()
{
    // The refresh never runs inside itself; the flag is put back however it ends (it stays set
    // while the window is being built).
    struct TGuard
    {
        bool &Flag;
        bool Before;
        explicit TGuard(bool &AFlag) : Flag(AFlag), Before(AFlag) { Flag = true; }
        ~TGuard() { Flag = Before; }
    } guard(FProcessingEventHandler);
    ++FRefreshCount;
    if (OnUpdateActionStates)
        OnUpdateActionStates();

    TActionContext context = ActionContext();
    // A pane without tabs hides itself when the setting asks for it.
    if (OptionsContainer()->DirAutoHide() && !context.DirectoryHasTabs && FPageControlDirectory &&
        !FPageControlDirectory->isHidden()) {
        FPageControlDirectory->hide();
        if (FSplitterDirectory)
            FSplitterDirectory->hide();
        context.DirectoryShown = false;
    }
    const QHash<QString, TActionState> states = ComputeActionStates(context);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        QAction *action = Action(it.key());
        if (!action)
            continue;
        const TActionInfo *info = ActionInfo(action);
        const TActionState &state = it.value();
        if (state.Enabled)
            action->setEnabled(*state.Enabled && (!info || info->Built));
        if (state.Checked) {
            action->setCheckable(true);
            action->setChecked(*state.Checked);
        }
        if (state.Visible)
            action->setVisible(*state.Visible);
    }

    // The caption: the application's name, and the document's folder and name after it.
    QString caption = context.TitleBarApplicationNameVisible ? QStringLiteral("Quillmate") : QString();
    if (!context.TitleText.isEmpty()) {
        if (context.TitleBarApplicationNameVisible)
            caption += QStringLiteral(" - ");
        caption += context.TitleText;
    }
    if (caption.isEmpty())
        caption = QStringLiteral("Quillmate");
    if (windowTitle() != caption)
        setWindowTitle(caption);
    // The header strip's items. Without the styled look the selector combos stand in for the three
    // picker items.
    if (TitleBar) {
        const bool pickers = context.Shown && context.SkinActive && !IsFullScreen();
        FTitleBarItemEncoding->setVisible(pickers && context.ShowEncodingSelection);
        FTitleBarItemHighlighter->setVisible(pickers && context.ShowHighlighterSelection);
        FTitleBarItemEditorTheme->setVisible(pickers && context.ShowHighlighterColorSelection);
        FTitleBarItemCaption->setVisible(context.TitleBarApplicationNameVisible);
        FTitleBarItemCaption->setText(context.TitleBarApplicationNameVisible ? QStringLiteral("Quillmate")
                                                                             : QString());
        FTitleBarItemFilename->setVisible(context.Tabs && context.TitleBarFilenameVisible);
        FTitleBarItemFavourite->setVisible(context.TitleBarFavouriteVisible);
        if (FTitleBarItemFavouriteList)
            FTitleBarItemFavouriteList->setVisible(context.TitleBarFavouriteVisible &&
                                                   context.TitleBarFavouriteListVisible);
        if (FTitleBarItemMagnifier)
            FTitleBarItemMagnifier->setVisible(context.TitleBarMagnifierVisible && context.MagnifierAvailable);
        if (FTitleBarItemOptions)
            FTitleBarItemOptions->setVisible(context.TitleBarOptionsVisible);
    }
    const QString full = context.HasText && FEditor ? FEditor->ActiveFullFilename() : QString();
    if (context.TitleText != FActiveFullFilename) {
        SetTitleBarFilename(context.TitleText);
        UpdateFavouriteItemHint();
        if (context.HasText)
            SetTitleBarFavouriteState(full);
        FActiveFullFilename = context.TitleText;
    } else if (context.HasText && FTitleBarItemFavourite &&
               FTitleBarItemFavourite->property("ImageIndex").toInt() !=
                   (OptionsContainer()->FavouriteFileStrings().contains(full) ? 3 : 2))
        // The favourites list changed under the same document.
        SetTitleBarFavouriteState(full);
    // The status-bar fields the refresh fills.
    if (OptionsContainer()->StatusBarShowKeyState())
        FKeyStateCaption = KeyStateText(context);
    TWrenpad *focused = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    const QString modifiedInfo = context.Writable && focused && OptionsContainer()->StatusBarShowModified()
                                     ? FEditor->GetModifiedInfo(focused)
                                     : QString();
    SetStatusBarRefreshFields(FKeyStateCaption, modifiedInfo);
    if (context.PDF || context.Image)
        if (!context.HasText)
            SetCaretPositionText(QString());
}

void TMainForm::SetTitleBarFilename(const QString &AText)
{
    // The room between the item's left edge and the first picker item on its right (24 pixels kept
    // free), else the window's width less 100 pixels; at least 10 pixels.
    int right = width() - TOptionsContainer::ScaleInt(100, this);
    for (QToolButton *item : {FTitleBarItemEncoding, FTitleBarItemHighlighter, FTitleBarItemEditorTheme})
        if (item && item->isVisibleTo(this) && item->x() > 0) {
            right = item->mapTo(this, QPoint(0, 0)).x() - TOptionsContainer::ScaleInt(24, this);
            break;
        }
    const int left = FTitleBarItemFilename && FTitleBarItemFilename->isVisibleTo(this)
                         ? FTitleBarItemFilename->mapTo(this, QPoint(0, 0)).x()
                         : 0;
    const QFont itemFont = FTitleBarItemFilename ? FTitleBarItemFilename->font() : font();
    // The end of the path, the file's own name, stays whole.
    FTitleBarFilename = GetPathEllipsis(AText, itemFont, left, right);
    if (FTitleBarItemFilename) {
        FTitleBarItemFilename->setText(FTitleBarFilename);
        FTitleBarItemFilename->setToolTip(FTitleBarFilename == AText ? QString() : AText);
    }
}

void TMainForm::SetTitleBarFavouriteState(const QString &AFilename)
{
    const int image = OptionsContainer()->FavouriteFileStrings().contains(AFilename) ? 3 : 2;
    setProperty("TitleBarFavouriteEnabled", !AFilename.isEmpty());
    setProperty("TitleBarFavouriteImage", image);
    if (!FTitleBarItemFavourite)
        return;
    // Only a document with a file name can be a favourite; the mark shows whether it is one.
    FTitleBarItemFavourite->setEnabled(!AFilename.isEmpty());
    FTitleBarItemFavourite->setProperty("ImageIndex", image);
    ShowTitleBarFavouriteImage(FTitleBarItemFavourite, image);
    UpdateFavouriteItemHint();
}
