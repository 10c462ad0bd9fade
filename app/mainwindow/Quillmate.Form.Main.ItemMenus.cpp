// The menus of the five user lists (recent files, recent macros, favourites, command-prompt and
// PowerShell command lines): their entries, the "Properties..." editors behind them, choosing an
// entry, and the file lists' sections of the settings file.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// The labels of the first 35 entries of a menu ("w" is not among them).
const QString ItemMenuLabels = QStringLiteral("0123456789abcdefghijklmnopqrstuvxyz");

// The object names of a list's menus, in the order they are filled, and its "Properties..." action.
struct TItemMenuList
{
    // Unused slots hold nullptr, as for the two command lists, which have two menus; ItemMenus
    // skips them.
    const char *Menus[3];
    const char *PropertiesAction;
};

// The enumerator's number picks the row, so the rows must stand in the order of TItemList. A new
// list needs a row here and a caption in EditItems, which indexes its table the same way.
const TItemMenuList &ItemMenuListOf(TMainForm::TItemList AList)
{
    static const TItemMenuList lists[] = {
        {{"PopupMenuFileReopen", "MenuFileReopen", "MenuItemFileReopen"}, "ActionFileReopenProperties"},
        {{"PopupMenuMacroReopen", "MenuToolsMacroReopen", "MenuItemMacroReopen"},
         "ActionToolsMacroReopenProperties"},
        {{"PopupMenuFileFavourites", "MenuFileFavourites", "MenuItemFileFavourites"},
         "ActionFileFavouritesProperties"},
        {{"PopupMenuCommandPrompt", "MenuFileOpenCommandPromptItems", nullptr},
         "ActionFileOpenCommandPromptProperties"},
        {{"PopupMenuPowerShell", "MenuFileOpenPowerShellItems", nullptr},
         "ActionFileOpenPowerShellProperties"},
    };
    return lists[static_cast<int>(AList)];
}

// Hands out the options container's own list by reference, so what EditItems assigns to the result
// changes the stored list itself.
QStringList &ItemListStrings(TMainForm::TItemList AList)
{
    TOptionsContainer *options = OptionsContainer();
    switch (AList) {
    case TMainForm::TItemList::ilReopen:
        return options->ReopenFileStrings();
    case TMainForm::TItemList::ilMacroReopen:
        return options->MacroReopenFileStrings();
    case TMainForm::TItemList::ilFavourites:
        return options->FavouriteFileStrings();
    case TMainForm::TItemList::ilCommandPrompt:
        return options->CommandPromptStrings();
    // Leaves the switch for the last return, so that every path returns a list.
    case TMainForm::TItemList::ilPowerShell:
        break;
    }
    return options->PowerShellStrings();
}

// Takes out of a menu what an earlier build put in (entries, separators, the properties entry); the
// menu's other designed items stay, in front.
void ClearItemMenu(QMenu *AMenu, QAction *AProperties)
{
    // actions() returns a copy, so removing entries does not disturb the loop. Separators go as
    // well, since each build adds its own; the properties action is only detached, because the
    // builders put the same one back at the end.
    for (QAction *action : AMenu->actions()) {
        // The mark is set by the two builders on the entries they make; designed items do not
        // carry it.
        if (action->property("ItemMenuEntry").toBool()) {
            // The entry may be the one being chosen: opening its file rebuilds the menu.
            AMenu->removeAction(action);
            action->deleteLater();
        } else if (action->isSeparator() || action == AProperties)
            AMenu->removeAction(action);
    }
}

// Qt reads "&" in a menu text as the mnemonic mark: the caption's own ones are doubled and the label
// becomes the entry's key.
QString ItemMenuText(const QString &ACaption)
{
    QString text = ACaption;
    // This must come before the label's mark is set, or that mark would be doubled too: "3
    // C:\R&D.txt" becomes "3 C:\R&&D.txt" and then "&3 C:\R&&D.txt".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // A caption that starts with a blank has no label (see ItemMenuCaption), so there is no
    // character to make into a key.
    if (!text.startsWith(QLatin1Char(' ')))
        text.prepend(QLatin1Char('&'));
    return text;
}

} // namespace

// Entries count from 1 while the labels start at "0": entry 1 gets "0", entry 10 "9", entry 11 "a"
// and entry 35 "z". From entry 36 on the label is empty, but the blank stays, because
// ItemMenuEntryText looks for it to find the text.
QString TMainForm::ItemMenuCaption(int AEntry, const QString &AText)
{
    const QString label =
        AEntry >= 1 && AEntry <= ItemMenuLabels.size() ? QString(ItemMenuLabels.at(AEntry - 1)) : QString();
    return label + QLatin1Char(' ') + AText;
}

// Undoes ItemMenuCaption by cutting after the first blank. A label is at most one character, so
// later blanks belong to the text: "0 C:\My Files\a.txt" gives "C:\My Files\a.txt". Without a
// blank the whole caption is returned.
QString TMainForm::ItemMenuEntryText(const QString &ACaption)
{
    const qsizetype blank = ACaption.indexOf(QLatin1Char(' '));
    return blank < 0 ? ACaption : ACaption.mid(blank + 1);
}

// Prefers the "Caption" property, which holds the caption before ItemMenuText changed its "&"
// signs; text() would return them doubled and with the key mark. Actions without the property fall
// back to their text.
QString TMainForm::ItemMenuEntryCaption(const QAction *AItem)
{
    if (!AItem)
        return QString();
    const QVariant caption = AItem->property("Caption");
    return caption.isValid() ? caption.toString() : AItem->text();
}

// Looks the menus up by object name once and keeps them per list, which spares a search through
// the window's children on every rebuild.
QList<QMenu *> TMainForm::ItemMenus(TItemList AList) const
{
    std::optional<QList<QPointer<QMenu>>> &cached = FItemMenuCache[static_cast<int>(AList)];
    // A QPointer turns null when its menu is destroyed, and one null is enough to look up the
    // whole list again. A menu that was not found leaves no trace in the cache, and an empty
    // result counts as valid, so a menu made later is seen only after ForgetItemMenus.
    if (cached && std::all_of(cached->cbegin(), cached->cend(), [](const QPointer<QMenu> &AMenu) {
            return !AMenu.isNull();
        })) {
        QList<QMenu *> menus;
        menus.reserve(cached->size());
        for (const QPointer<QMenu> &menu : *cached)
            menus << menu.data();
        return menus;
    }
    QList<QMenu *> menus;
    for (const char *name : ItemMenuListOf(AList).Menus)
        if (name)
            if (auto *menu = findChild<QMenu *>(QString::fromLatin1(name)))
                menus << menu;
    cached.emplace();
    for (QMenu *menu : menus)
        cached->append(menu);
    return menus;
}

// Must be called when menus of these names are added or replaced: the check in ItemMenus notices
// destroyed menus, not new ones.
void TMainForm::ForgetItemMenus()
{
    for (std::optional<QList<QPointer<QMenu>>> &cached : FItemMenuCache)
        cached.reset();
}

void TMainForm::CreateFileReopenList()
{
    CreateFileItemMenu(TItemList::ilReopen);
}

void TMainForm::CreateMacroReopenList()
{
    CreateFileItemMenu(TItemList::ilMacroReopen);
}

void TMainForm::CreateFavouritesMenu()
{
    CreateFileItemMenu(TItemList::ilFavourites);
}

void TMainForm::CreateCommandPromptMenu()
{
    CreateCommandItemMenu(TItemList::ilCommandPrompt);
}

void TMainForm::CreatePowerShellMenu()
{
    CreateCommandItemMenu(TItemList::ilPowerShell);
}

// Rebuilds all menus of a file list from the stored names: old entries out, existing files in, the
// properties action last. Each menu gets its own action for a file, but the label and icon are
// shared.
void TMainForm::CreateFileItemMenu(TItemList AList)
{
    // Without a settings file the menus keep what they were designed with.
    if (!AppParams.UseIni)
        return;
    const TItemMenuList &list = ItemMenuListOf(AList);
    QAction *properties = Action(QString::fromLatin1(list.PropertiesAction));
    const QList<QMenu *> menus = ItemMenus(AList);
    for (QMenu *menu : menus)
        ClearItemMenu(menu, properties);

    const QStringList &strings = ItemListStrings(AList);
    // The limit counts stored names, not offered ones: with a limit of 10 and two of the first ten
    // files gone, eight entries appear. A negative limit works like 0, and the favourites have no
    // limit.
    qsizetype count = strings.size();
    if (AList == TItemList::ilReopen)
        count = qMin<qsizetype>(count, qMax(0, OptionsContainer()->ReopenMaxFileCount()));
    else if (AList == TItemList::ilMacroReopen)
        count = qMin<qsizetype>(count, qMax(0, OptionsContainer()->MacroReopenMaxFileCount()));
    // Icons are kept by file name between builds, so the provider is asked once for a name.
    // EditItems empties this cache when the list is changed.
    QHash<QString, QIcon> &icons = FItemMenuIcons[static_cast<int>(AList)];
    QFileIconProvider provider;
    int entry = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString filename = strings.at(i);
        // A file that is gone is not offered; it stays in the list until the user takes it out.
        const QFileInfo info(filename);
        if (filename.isEmpty() || !info.exists())
            continue;
        // Counted after the check for existence, so the labels have no gaps: if the first name is
        // missing, the second one gets label "0".
        ++entry;
        auto icon = icons.constFind(filename);
        if (icon == icons.constEnd())
            icon = icons.insert(filename, provider.icon(info));
        const QString caption = ItemMenuCaption(entry, filename);
        for (QMenu *menu : menus) {
            // The first entry is set off from the menu's own items.
            if (entry == 1 && !menu->actions().isEmpty())
                menu->addSeparator();
            // The menu is the action's parent and so owns it until ClearItemMenu lets it go.
            auto *item = new QAction(ItemMenuText(caption), menu);
            // The plain caption is kept beside the changed menu text, for ItemMenuEntryCaption to
            // read the file name from.
            item->setProperty("Caption", caption);
            item->setProperty("ItemMenuEntry", true);
            item->setIcon(*icon);
            // A macro goes to the command handler directly, while a file goes through
            // SelectReopenFile, which also refreshes the window around the command. Both pass the
            // action itself, since the name is read from it.
            if (AList == TItemList::ilMacroReopen)
                connect(item, &QAction::triggered, this, [this, item] {
                    ProcessCommand(TEditorCommand::ecMacroReopenFile, TCommandData::OfObject(item));
                });
            else
                connect(item, &QAction::triggered, this, [this, item] { SelectReopenFile(item); });
            menu->addAction(item);
        }
    }
    // Tests the stored list, not the entries shown: when all its files are gone, the properties
    // action still appears, so the user can take them out. With an empty list only the favourites
    // keep it.
    const bool any = !strings.isEmpty();
    for (QMenu *menu : menus) {
        if (any)
            menu->addSeparator();
        if (properties && (any || AList == TItemList::ilFavourites))
            menu->addAction(properties);
    }
    UpdateActionStates();
}

// Builds the menus of a command list. Unlike files, the stored lines are neither limited nor
// checked for existence, so labels follow the position in the list, and the properties action is
// added even when the list is empty.
void TMainForm::CreateCommandItemMenu(TItemList AList)
{
    if (!AppParams.UseIni)
        return;
    const TItemMenuList &list = ItemMenuListOf(AList);
    QAction *properties = Action(QString::fromLatin1(list.PropertiesAction));
    // The entries run through the select action, which takes the entry from the action's data.
    QAction *select = Action(AList == TItemList::ilCommandPrompt ? QStringLiteral("ActionSelectCommandPrompt")
                                                                 : QStringLiteral("ActionSelectPowerShell"));
    const QIcon icon = select ? select->icon() : QIcon();
    const QList<QMenu *> menus = ItemMenus(AList);
    const QStringList &strings = ItemListStrings(AList);
    for (QMenu *menu : menus) {
        ClearItemMenu(menu, properties);
        if (!strings.isEmpty() && !menu->actions().isEmpty())
            menu->addSeparator();
        for (qsizetype i = 0; i < strings.size(); ++i) {
            const QString caption = ItemMenuCaption(static_cast<int>(i) + 1, strings.at(i));
            auto *item = new QAction(ItemMenuText(caption), menu);
            item->setProperty("Caption", caption);
            item->setProperty("ItemMenuEntry", true);
            item->setIcon(icon);
            // The state is taken over once, at build time. Without a select action the entry stays
            // disabled, as nothing could run it.
            item->setEnabled(select && select->isEnabled());
            connect(item, &QAction::triggered, this, [select, item] {
                if (!select)
                    return;
                // One select action serves all entries of the list, so its data must be set right
                // before the trigger to tell it which entry was chosen.
                select->setData(QVariant::fromValue<QObject *>(item));
                select->trigger();
            });
            menu->addAction(item);
        }
        if (!strings.isEmpty())
            menu->addSeparator();
        if (properties)
            menu->addAction(properties);
    }
    UpdateActionStates();
}

void TMainForm::SelectReopenFile(QAction *AItem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor back on every way out, an exception included. Override
    // cursors are stacked, so each one set needs exactly one restore.
    struct TRestore
    {
        TMainForm *Form;
        ~TRestore()
        {
            if (Form->FPageControlEditor)
                Form->FPageControlEditor->update();
            QApplication::restoreOverrideCursor();
        }
    } restore{this};
    // Opening the file may rebuild the menus and mark AItem for deletion, so it is not used after
    // this call. The refreshes below follow it because they depend on the file that is now active.
    ProcessCommand(TEditorCommand::ecReopenFile, TCommandData::OfObject(AItem));
    SetTitleBarMenuCaptions();
    ActivePageChanged();
    ShowFileOpeningTime();
    UpdateActionStates();
    UpdateFavouriteItemHint();
    SelectActiveFileInDirectory(false);
}

void TMainForm::OpenReopenFile(QAction *AItem)
{
    if (!AItem || !FEditor)
        return;
    // The name stands after the label's blank, as written: blanks and "&" are part of it.
    FEditor->Open(ItemMenuEntryText(ItemMenuEntryCaption(AItem)), true);
    ShowFileOpeningTime();
}

// Lets the user edit one of the lists in a modal dialog, then rebuilds its menus. The dialog works
// on the items handed to it, and the stored list changes only on OK.
void TMainForm::EditItems(TItemList AList)
{
    // Indexed by the list's number like the menu table; recent files and recent macros share a
    // caption.
    static const char *const captions[] = {"ReopenItems", "ReopenItems", "FavouriteItems",
                                           "CommandPromptItems", "PowerShellItems"};
    QStringList &strings = ItemListStrings(AList);
    {
        TItemListDialog dialog(this);
        dialog.setWindowTitle(LanguageDataModule->GetConstant(QString::fromLatin1(captions[int(AList)])));
        const bool commands = AList == TItemList::ilCommandPrompt || AList == TItemList::ilPowerShell;
        dialog.SetInsertFile(!commands);
        dialog.SetShowAdmin(commands);
        dialog.SetItems(strings);
        // The assignment goes through the reference into the options container. The icons of a
        // file list are dropped with it, so the rebuild asks for them anew; the command lists keep
        // no icons there.
        if (dialog.ShowModal() == mrOk) {
            strings = dialog.Items();
            if (!commands)
                FItemMenuIcons[int(AList)].clear();
        }
    }
    // Runs after Cancel too, which brings the menus up to date with files that have appeared or
    // vanished since the last build.
    switch (AList) {
    case TItemList::ilReopen:
        CreateFileReopenList();
        break;
    case TItemList::ilMacroReopen:
        CreateMacroReopenList();
        break;
    case TItemList::ilFavourites:
        CreateFavouritesMenu();
        break;
    case TItemList::ilCommandPrompt:
        CreateCommandPromptMenu();
        break;
    case TItemList::ilPowerShell:
        CreatePowerShellMenu();
        break;
    }
}

void TMainForm::EditReopenItems()
{
    EditItems(TItemList::ilReopen);
}

void TMainForm::EditMacroReopenItems()
{
    EditItems(TItemList::ilMacroReopen);
}

void TMainForm::EditFavouriteItems()
{
    EditItems(TItemList::ilFavourites);
}

void TMainForm::EditCommandPromptItems()
{
    EditItems(TItemList::ilCommandPrompt);
}

void TMainForm::EditPowerShellItems()
{
    EditItems(TItemList::ilPowerShell);
}
