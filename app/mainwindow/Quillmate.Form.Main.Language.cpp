// Switching the window to a language, the language menu, and the captions of the numbered bookmark
// actions.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/Quillmate.Dialog.AES.h"
#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/documents/Quillmate.Dialog.Information.h"
#include "app/documents/Quillmate.Dialog.Replace.h"
#include "app/documents/Quillmate.Dialog.SaveChanges.h"
#include "app/documents/Quillmate.Dialog.Select.h"
#include "app/documents/Quillmate.Form.Text.Insert.h"
#include "app/files/Quillmate.Dialog.Compare.Options.h"
#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Quillmate.Dialog.FindInFiles.h"
#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/files/Quillmate.Dialog.NewFolder.h"
#include "app/files/Quillmate.Dialog.Upload.h"
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"
#include "app/services/Quillmate.Form.ASCIIArtTool.h"
#include "app/services/Quillmate.Form.CharacterMap.h"
#include "app/services/Quillmate.Form.Convert.h"
#include "app/services/Quillmate.Form.Shortcuts.h"
#include "app/services/Quillmate.Form.Translate.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Dialog.Base.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.License.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/model/Wrenpad.Marks.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The stems of several object names: "File" leads to ActionFile, TabSheetFile, ActionSidebarFile
// and RollOutPanelFile. A stem is also the caption when its action is missing. SetMenuPageCaptions
// pairs captions with this table by index.
const char *const LanguageMenuPages[] = {"File", "Edit", "Search", "View", "Tools", "Help"};

// Takes out one sign only, so a doubled "&&" comes back as a single "&".
QString WithoutFirstAmpersand(QString AText)
{
    if (const qsizetype at = AText.indexOf(QLatin1Char('&')); at >= 0)
        AText.remove(at, 1);
    return AText;
}

} // namespace

// The pointer is cleared before the search, so that a menu which is gone yields null and not an
// old address. Callers must be ready for null.
QMenu *TMainForm::LanguageMenu()
{
    // The sub-menu the window's own menu shows now (a rebuilt menu makes a new one).
    MenuItemToolbarMenuLanguage = nullptr;
    if (PopupMenuToolbar)
        for (QAction *entry : PopupMenuToolbar->actions())
            if (QMenu *menu = entry->menu(); menu && menu->objectName() == QLatin1String("PopupMenuToolbarMenuLanguage"))
                MenuItemToolbarMenuLanguage = menu;
    return MenuItemToolbarMenuLanguage;
}

// Fills the language menu with one checkable item for each language file. Without the menu, the
// folder or a file in it, the language action is disabled.
void TMainForm::CreateLanguageMenu()
{
    QMenu *menu = LanguageMenu();
    QAction *languageAction = Action(QStringLiteral("ActionToolbarMenuLanguage"));
    // Sets the action, its record in FActionInfo and the sub-menu's own entry together, so that
    // the three do not disagree.
    const auto enable = [&](bool AEnabled) {
        if (languageAction) {
            languageAction->setEnabled(AEnabled);
            FActionInfo[languageAction].Built = AEnabled;
        }
        if (menu)
            menu->menuAction()->setEnabled(AEnabled);
    };
    if (!menu) {
        enable(false);
        return;
    }
    menu->clear();
    delete FLanguageGroup;
    FLanguageGroup = new QActionGroup(menu);
    // With an exclusive group, ticking one item clears the one before; ApplyLanguage relies on
    // this when it checks an item.
    FLanguageGroup->setExclusive(true);
    // The folder name is appended directly, so the application path has to end with a separator.
    const QDir folder(GetApplicationPath() + QStringLiteral("Languages"));
    if (!folder.exists()) {
        enable(false);
        return;
    }
    // Only files: a folder named like a language file is none.
    for (const QString &file : folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        // Drops only the last extension, so "English.UK.lng" gives "English.UK".
        const QString language = QFileInfo(file).completeBaseName();
        // "&" would mark the next letter as the item's key: doubled, the caption shows it as it is.
        QAction *item = menu->addAction(QString(language).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("LanguageItem"));
        // Keeps the name without doubled signs; LanguageItemName reads it back for the switch and
        // for finding the item to tick.
        item->setProperty("LanguageName", language);
        item->setCheckable(true);
        FLanguageGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { LanguageMenuClick(item); });
    }
    // A folder without language files leaves an empty menu, which is disabled like a missing one.
    enable(!menu->isEmpty());
}

QString TMainForm::LanguageItemName(const QAction *AItem)
{
    // The caption as the user sees it: a doubled "&" stands for one.
    const QVariant name = AItem->property("LanguageName");
    // Items without the property are read from their caption. AItem must not be null;
    // LanguageMenuClick checks that before calling.
    return name.isValid() ? name.toString() : WithoutFirstAmpersand(AItem->text());
}

void TMainForm::LanguageMenuClick(QAction *AItem)
{
    if (!AItem)
        return;
    // SetLanguage reports an unreadable file by an exception at its end. It is shown here, because
    // an exception must not pass from a slot into Qt's event loop.
    try {
        ApplyLanguage(LanguageItemName(AItem), true);
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
}

// Stores the choice, ticks its menu item and then translates the window, with the menu bar's
// painting held back meanwhile.
void TMainForm::ApplyLanguage(const QString &AName, bool AWriteSettings)
{
    TOptionsContainer *options = OptionsContainer();
    // Done before the switch, so the choice stays stored even if SetLanguage throws. Without a
    // settings file the language applies to this run only.
    if (AppParams.UseIni) {
        options->SetLanguage(AName);
        if (AWriteSettings)
            options->WriteIniFile();
    }
    // Needed when the call does not come from a click in the menu; the exclusive group then clears
    // the old tick.
    if (QMenu *menu = LanguageMenu())
        for (QAction *item : menu->actions())
            if (LanguageItemName(item) == AName) {
                item->setChecked(true);
                break;
            }

    // Remembers whether painting was turned off here, so that the cleanup turns on only what this
    // call turned off.
    bool redrawOff = false;
    if (FProgramStarted && PageControlMenuBar && PageControlMenuBar->isVisible()) {
        PageControlMenuBar->setUpdatesEnabled(false);
        redrawOff = true;
    }
    // Set up before SetLanguage so that it also runs when that throws; otherwise the menu bar
    // would stay frozen. The children are updated one by one because their changes were not
    // painted while updates were off.
    const TCleanup restore([this, redrawOff] {
        if (redrawOff) {
            PageControlMenuBar->setUpdatesEnabled(true);
            PageControlMenuBar->update();
            for (QWidget *child : PageControlMenuBar->findChildren<QWidget *>())
                child->update();
        }
        // A failed refresh must not hide the error that ends the switch.
        try {
            UpdateActionStates();
        } catch (const std::exception &) {
        }
    });
    SetLanguage(AName);
    // The bookmark captions are put together from language constants, not translated with the
    // window, so they have to be rebuilt after the new language is loaded.
    SetBookmarks();
    UpdateFavouriteItemHint();
}

// Translates the window and the hidden dialogs in steps that do not stop at an error, then throws
// the first error. An empty name changes nothing and leaves the timer running.
void TMainForm::SetLanguage(const QString &AName)
{
    if (AName.isEmpty())
        return;
    // Keeps the timer from firing while the texts are being changed; it is started again near the
    // end if file polling is on.
    if (Timer)
        Timer->stop();
    // The windows made from now on take this language, whatever the setting holds.
    SetAppliedLanguage(AName);
    // A file that cannot be read is reported once; the window still takes what the other steps give.
    QString readError;
    const auto step = [&readError](const std::function<void()> &AStep) {
        try {
            AStep();
        } catch (const std::exception &AError) {
            // Later messages are dropped: one bad file can fail for the window and again for each
            // dialog, and the user should see it once.
            if (readError.isEmpty())
                readError = QString::fromUtf8(AError.what());
        }
    };
    // The constants are loaded first, then the window's texts. The ".override" pass has to follow
    // the ".lng" pass, so that its texts win where both name the same item.
    step([&] { LoadLanguageFile(AName); });
    step([&] { TranslateComponent(this, AName, QStringLiteral(".lng")); });
    step([&] { TranslateComponent(this, AName, QStringLiteral(".override")); });
    // The dialogs the program keeps between uses speak the language too: each from its designed
    // caption, which then becomes the caption it builds on.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<TBaseDialog *>(widget);
            dialog && !dialog->FOrigCaption.isEmpty() && !dialog->isVisible()) {
            // The title in use may have been extended by the dialog, so translation starts from
            // the kept caption. Visible dialogs are passed over, as this would replace a title
            // that is on screen.
            dialog->setWindowTitle(dialog->FOrigCaption);
            step([&] { TranslateComponent(dialog, AName, QStringLiteral(".lng")); });
            step([&] { TranslateComponent(dialog, AName, QStringLiteral(".override")); });
            dialog->FOrigCaption = dialog->windowTitle();
        }
    // Comes after the translation, because it copies the texts that the page actions have just
    // received.
    SetMenuPageCaptions();
    step([&] { ApplyWindowSettings(); });
    UpdateMainMenu(false);
    if (Timer && FProgramStarted && OptionsContainer()->PollFileChanges())
        Timer->start();
    update();
    // Thrown last, so that by then the window has its new texts and the timer runs again.
    if (!readError.isEmpty())
        throw Exception(readError);
}

// Passes the six page captions on to the tabs, the sidebar actions, the lookup map and the
// roll-out panels. The page actions are the source, so they must be translated before this runs.
void TMainForm::SetMenuPageCaptions()
{
    QStringList captions;
    for (const char *page : LanguageMenuPages) {
        QAction *action = Action(QStringLiteral("Action") + QString::fromLatin1(page));
        // The other places show the text without a key mark, so "&" is removed.
        captions << (action ? RemoveAmpersands(action->text()) : QString::fromLatin1(page));
    }
    if (PageControlMenuBar)
        for (int i = 0; i < captions.size(); ++i) {
            const QString name = QStringLiteral("TabSheet") + QString::fromLatin1(LanguageMenuPages[i]);
            // The page is found by name, but indexOf gives -1 when it is not among the tabs at the
            // moment; such a page is skipped.
            if (auto *page = PageControlMenuBar->findChild<QWidget *>(name))
                if (const int index = PageControlMenuBar->indexOf(page); index >= 0)
                    PageControlMenuBar->setTabText(index, captions[i]);
        }
    for (int i = 0; i < captions.size(); ++i)
        if (QAction *side = Action(QStringLiteral("ActionSidebar") + QString::fromLatin1(LanguageMenuPages[i])))
            side->setText(captions[i]);
    // Exit is not a page of the table, so its sidebar caption comes from the file menu's exit
    // action.
    if (QAction *side = Action(QStringLiteral("ActionSidebarExit")))
        if (ActionFileExit)
            side->setText(RemoveAmpersands(ActionFileExit->text()));
    MenuPageCaptions.clear();
    for (int i = 0; i < captions.size(); ++i) {
        const QString page = QString::fromLatin1(LanguageMenuPages[i]);
        // Each caption is stored under both names of its page, so "TabSheetFile" and
        // "RollOutPanelFile" lead to the same text.
        MenuPageCaptions.insert(QStringLiteral("TabSheet") + page, captions[i]);
        MenuPageCaptions.insert(QStringLiteral("RollOutPanel") + page, captions[i]);
    }
    for (int i = 0; i < captions.size(); ++i)
        if (QWidget *panel = RollOutPanel(QStringLiteral("RollOutPanel") + QString::fromLatin1(LanguageMenuPages[i])))
            if (auto *title = panel->findChild<QToolButton *>(QStringLiteral("RollOutTitle")))
                title->setText(captions[i]);
}

// Works in two passes: all nine pairs of actions get their plain state, then the bookmarks set in
// the active editor are written over it. With bookmarks hidden in the left margin the actions stay
// as they are.
void TMainForm::SetBookmarks()
{
    if (!OptionsContainer()->LeftMarginShowBookmarks())
        return;
    const QString bookmark = LanguageDataModule->GetConstant(QStringLiteral("Bookmark"));
    const QString line = LanguageDataModule->GetConstant(QStringLiteral("Line"));
    const QString goTo = LanguageDataModule->GetConstant(QStringLiteral("GoToBookmark"));
    const QString toggle = LanguageDataModule->GetConstant(QStringLiteral("ToggleBookmark"));
    const auto goToAction = [this](int ANumber) {
        return Action(QStringLiteral("ActionGoToBookmarks%1").arg(ANumber));
    };
    const auto toggleAction = [this](int ANumber) {
        return Action(QStringLiteral("ActionToggleBookmarks%1").arg(ANumber));
    };
    const auto setHint = [](QAction *AAction, const QString &AHint) {
        AAction->setStatusTip(AHint);
        AAction->setToolTip(AHint);
    };
    for (int n = 1; n <= 9; ++n) {
        // The "&" before the number makes the digit the item's key: "Bookmark &3".
        const QString caption = QStringLiteral("%1 &%2").arg(bookmark).arg(n);
        if (QAction *action = goToAction(n)) {
            // Going to a bookmark is possible only once it is set, so the action is off until the
            // second pass finds it. The toggle action is left enabled, since it also sets a
            // bookmark.
            action->setEnabled(false);
            action->setText(caption);
            setHint(action, QStringLiteral("%1 %2").arg(goTo).arg(n));
        }
        if (QAction *action = toggleAction(n)) {
            action->setText(caption);
            setHint(action, QStringLiteral("%1 %2").arg(toggle).arg(n));
        }
    }
    const auto mark = [&](int ANumber, int ALine) {
        const QString caption = QStringLiteral("%1 &%2: %3 %4").arg(bookmark).arg(ANumber).arg(line).arg(ALine);
        if (QAction *action = goToAction(ANumber)) {
            action->setEnabled(true);
            action->setText(caption);
        }
        if (QAction *action = toggleAction(ANumber))
            action->setText(caption);
    };
    if (!FEditor)
        return;
    if (TWrenpadMarkList *bookmarks = FEditor->GetActiveBookmarkList()) {
        for (int i = 0; i < bookmarks->Count(); ++i) {
            const TWrenpadMark *item = bookmarks->Items(i);
            if (item->Index() >= 0 && item->Index() <= 8)
                mark(item->Index() + 1, item->Line() + 1);
        }
    } else if (auto *hex = dynamic_cast<TCustomHexEditor *>(FEditor->GetFocusedHexEditor())) {
        // A negative position means that the bookmark is not set; its action keeps the disabled
        // state of the first pass.
        for (int b = 0; b <= 8; ++b)
            if (hex->Bookmark(b).Position >= 0)
                mark(b + 1, b + 1);
    }
}

// Makes a new set of dialogs on each call. They get no parent here, so the returned pointers own
// them and destroy them with the vector. While they live they are among the application's widgets,
// where SetLanguage finds those based on TBaseDialog.
std::vector<std::unique_ptr<QWidget>> MakeTranslatedDialogs()
{
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<TFindInFilesDialog>());
    forms.push_back(std::make_unique<TReplaceDialog>());
    forms.push_back(std::make_unique<TInputQueryDialog>());
    forms.push_back(std::make_unique<TClipboardHistoryDialog>());
    forms.push_back(std::make_unique<TConfirmReplaceDialog>());
    forms.push_back(std::make_unique<TLicenseForm>());
    forms.push_back(std::make_unique<TItemListDialog>());
    forms.push_back(std::make_unique<TDirectoryTabDialog>());
    forms.push_back(std::make_unique<TUploadDialog>());
    forms.push_back(std::make_unique<TNewFolderDialog>());
    forms.push_back(std::make_unique<TConnectDialog>());
    forms.push_back(std::make_unique<TCompareOptionsDialog>());
    forms.push_back(std::make_unique<TDirectoryTabSFTPDialog>());
    forms.push_back(std::make_unique<TSaveChangesDialog>());
    forms.push_back(std::make_unique<TChangedFilesDialog>());
    forms.push_back(std::make_unique<TTextInsertForm>());
    forms.push_back(std::make_unique<TInformationDialog>());
    forms.push_back(std::make_unique<TAESDialog>());
    forms.push_back(std::make_unique<TFilesSelectDialog>());
    forms.push_back(std::make_unique<THighlightLineEditDialog>());
    forms.push_back(std::make_unique<TCharacterMapForm>());
    forms.push_back(std::make_unique<TConvertForm>());
    forms.push_back(std::make_unique<TASCIIArtToolForm>());
    forms.push_back(std::make_unique<TShortcutsForm>());
    forms.push_back(std::make_unique<TTranslateForm>());
    return forms;
}
