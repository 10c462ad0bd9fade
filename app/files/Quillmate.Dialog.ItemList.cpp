/*
 * Lets the user edit an ordered list of strings in a modal dialog. The list widget itself holds
 * the data: SetItems fills it, the toolbar methods change its rows directly, and Items reads it
 * back, so a caller that gets Cancel just leaves the result alone. Each toolbar action runs one
 * method and then UpdateActions, which keeps the enabled states in step with the row count and the
 * current row. EditComboBoxItems makes the whole round trip for a combo box: copy in, show, copy
 * out and store.
 */
#include "app/files/Quillmate.Dialog.ItemList.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starts with a space, so "cmd" is stored as "cmd (admin)". Query takes the suffix off and puts it
// back, and both must use the same text.
const QString AdminSuffix = QStringLiteral(" (admin)");

// The stored size, shared by every use of the dialog.
const QString SizeSection = QStringLiteral("ItemListDialogSize");

} // namespace

// The actions and the list have to exist before the first UpdateActions, which dereferences them
// without a check. That is why the row signal is connected after they are made and the explicit
// call comes last.
TItemListDialog::TItemListDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ItemListDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // This helper captures by reference because it runs only inside the constructor. The slot it
    // connects outlives the constructor and therefore copies this and AMethod.
    const auto action = [&](const QString &ACaption, const QString &AHint,
                            void (TItemListDialog::*AMethod)()) {
        auto *result = bar->addAction(ACaption);
        result->setToolTip(AHint.isEmpty() ? ACaption : AHint);
        // The refresh after the method is needed because not every change moves the current row:
        // adding to a list with no selection raises the count without a currentRowChanged signal.
        connect(result, &QAction::triggered, this, [this, AMethod] {
            (this->*AMethod)();
            UpdateActions();
        });
        return result;
    };
    ActionInsert = action(QStringLiteral("Insert"), QString(), &TItemListDialog::Insert);
    ActionEdit = action(QStringLiteral("Edit"), QString(), &TItemListDialog::Edit);
    ActionDelete = action(QStringLiteral("Delete"), QString(), &TItemListDialog::Delete);
    bar->addSeparator();
    ActionClearAll = action(QStringLiteral("Clear all"), QString(), &TItemListDialog::ClearAll);
    bar->addSeparator();
    ActionMoveUp =
        action(QStringLiteral("Move up"), QStringLiteral("Move selected item up"), &TItemListDialog::MoveUp);
    ActionMoveDown = action(QStringLiteral("Move down"), QStringLiteral("Move selected item down"),
                            &TItemListDialog::MoveDown);
    ActionSort = action(QStringLiteral("Sort"), QString(), &TItemListDialog::Sort);
    layout->addWidget(bar);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    layout->addWidget(ListBox);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(QDialog::Accepted); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(QDialog::Rejected); });
    layout->addWidget(buttons);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        Edit();
        UpdateActions();
    });
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    Loaded();
    // The present width and height serve as defaults, so with no stored size the dialog keeps the
    // one it has.
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        resize(ini.ReadInteger(SizeSection, QStringLiteral("Width"), width()),
               ini.ReadInteger(SizeSection, QStringLiteral("Height"), height()));
    }
    UpdateActions();
}

// The size is written when the dialog is destroyed, after Cancel as well as after OK. The widget
// base still exists at this point, so width() and height() are valid.
TItemListDialog::~TItemListDialog()
{
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(SizeSection, QStringLiteral("Width"), width());
        ini.WriteInteger(SizeSection, QStringLiteral("Height"), height());
        ini.UpdateFile();
    }
}

QStringList TItemListDialog::Items() const
{
    QStringList items;
    for (int i = 0; i < ListBox->count(); ++i)
        items.append(ListBox->item(i)->text());
    return items;
}

// Clearing drops the current row, so the actions that need a selection are off until a row becomes
// current again.
void TItemListDialog::SetItems(const QStringList &AItems)
{
    ListBox->clear();
    ListBox->addItems(AItems);
    UpdateActions();
}

// Making the first row current lets Edit and Delete work at once; it also means that a first
// Insert goes above that row.
void TItemListDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    if (ListBox->count() > 0)
        ListBox->setCurrentRow(0);
    ListBox->setFocus();
    UpdateActions();
}

// The move actions are enabled at the ends of the list too; MoveUp and MoveDown test the row
// themselves and do nothing there.
void TItemListDialog::UpdateActions()
{
    const int count = ListBox->count();
    const bool selected = ListBox->currentRow() >= 0;
    ActionEdit->setEnabled(selected);
    ActionDelete->setEnabled(count > 0 && selected);
    ActionClearAll->setEnabled(count > 0);
    ActionMoveUp->setEnabled(count >= 2 && selected);
    ActionMoveDown->setEnabled(count >= 2 && selected);
    ActionSort->setEnabled(count > 1);
}

// The built-in box gets the text with its suffix still on. OnQuery instead gets bare text and a
// flag: "cmd (admin)" goes in as "cmd" with true and, on OK, comes back with the suffix if the
// flag is still set. On Cancel AText may already be stripped, so callers must discard it.
bool TItemListDialog::Query(const QString &ATitle, QString &AText)
{
    if (!OnQuery)
        return TInputQueryDialog::ClassShowModal(this, ATitle, AText, FInsertFile ? 500 : 300, FShowAdmin) == mrOk;
    bool admin = false;
    if (FShowAdmin && AText.contains(QStringLiteral("(admin)"))) {
        admin = true;
        // The form with the space goes first, so that its space disappears with it; the second
        // removal catches a marker without one, as in "(admin) cmd".
        AText.remove(AdminSuffix);
        AText.remove(QStringLiteral("(admin)"));
        AText = AText.trimmed();
    }
    const bool ok = OnQuery(ATitle, AText, FShowAdmin, admin);
    if (ok && FShowAdmin && admin)
        AText += AdminSuffix;
    return ok;
}

// New text goes above the current row. Since the selection moves down with its item, repeated
// calls keep their order: a then b inserted at x gives a, b, x.
void TItemListDialog::InsertAt(const QString &AText)
{
    const int row = ListBox->currentRow();
    if (row < 0)
        ListBox->addItem(AText);
    else {
        ListBox->insertItem(row, AText);
        // The selection stays on the item it was on, now one place further down.
        ListBox->setCurrentRow(row + 1);
    }
}

void TItemListDialog::Insert()
{
    if (!FInsertFile) {
        QString text;
        if (Query(LanguageDataModule->GetConstant(QStringLiteral("Insert")), text))
            InsertAt(text);
        return;
    }
    QStringList files;
    TOptionsContainer &options = *OptionsContainer();
    if (OnPickFiles)
        files = OnPickFiles();
    else {
        QString folder = options.DefaultDirectoryLatest()           ? options.DefaultLatestDirectory()
                         : options.DefaultDirectoryCurrentWindows() ? QDir::currentPath()
                                                                    : options.DefaultCustomDirectory();
        files = QFileDialog::getOpenFileNames(
            this, LanguageDataModule->GetConstant(QStringLiteral("AddFile")), folder);
    }
    if (files.isEmpty())
        return;
    // The first file's folder stands for the whole pick, and it is remembered only when the
    // options start from the latest folder.
    if (options.DefaultDirectoryLatest())
        options.SetDefaultLatestDirectory(QFileInfo(files.first()).absolutePath());
    for (const QString &file : std::as_const(files))
        InsertAt(file);
}

// A double click gets here without the action's enabled state, hence the row test. The query works
// on a copy, so Cancel leaves the item as it was.
void TItemListDialog::Edit()
{
    const int row = ListBox->currentRow();
    if (row < 0)
        return;
    QString text = ListBox->item(row)->text();
    if (Query(LanguageDataModule->GetConstant(QStringLiteral("Edit")), text))
        ListBox->item(row)->setText(text);
}

void TItemListDialog::Delete()
{
    const int row = ListBox->currentRow();
    // takeItem hands ownership to the caller, so the item must be deleted here.
    if (row >= 0)
        delete ListBox->takeItem(row);
}

void TItemListDialog::ClearAll()
{
    ListBox->clear();
}

void TItemListDialog::MoveUp()
{
    const int row = ListBox->currentRow();
    if (row <= 0)
        return;
    QListWidgetItem *item = ListBox->takeItem(row);
    ListBox->insertItem(row - 1, item);
    ListBox->setCurrentRow(row - 1);
}

// The target index counts in the list without the item: with a, b, c and row 0, taking a leaves b,
// c, and inserting at 1 gives b, a, c.
void TItemListDialog::MoveDown()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= ListBox->count() - 1)
        return;
    QListWidgetItem *item = ListBox->takeItem(row);
    ListBox->insertItem(row + 1, item);
    ListBox->setCurrentRow(row + 1);
}

// The stable sort keeps entries that differ only in case in their old order: b, A, a becomes A, a,
// b. Going through SetItems drops the selection.
void TItemListDialog::Sort()
{
    QStringList items = Items();
    std::stable_sort(items.begin(), items.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    SetItems(items);
}

void EditComboBoxItems(QWidget *AOwner, QComboBox *ABox, const QString &ATitle, const QString &ASection)
{
    TItemListDialog dialog(AOwner);
    dialog.setWindowTitle(ATitle);
    QStringList items;
    for (int i = 0; i < ABox->count(); ++i)
        items.append(ABox->itemText(i));
    dialog.SetItems(items);
    if (dialog.ShowModal() != mrOk)
        return;
    // Clearing and refilling the box changes its edit text, so the text is saved first and put
    // back afterwards.
    const QString text = ABox->currentText();
    ABox->clear();
    ABox->addItems(dialog.Items());
    ABox->setEditText(text);
    WriteUniIniStrings(ASection, dialog.Items());
}

// The signal is emitted only while ABox has the custom context menu policy, which must be set
// elsewhere. The lambdas copy their arguments because they run after this function has returned,
// and the title is looked up when the entry is chosen.
void AddComboBoxItemsMenu(QWidget *AOwner, QComboBox *ABox, const QString &AMenuCaption,
                          const QString &ATitleConstant, const QString &ASection)
{
    QObject::connect(ABox, &QWidget::customContextMenuRequested, AOwner, [=](const QPoint &APoint) {
        QMenu menu(AOwner);
        menu.addAction(AMenuCaption, AOwner, [=] {
            EditComboBoxItems(AOwner, ABox, LanguageDataModule->GetConstant(ATitleConstant), ASection);
        });
        menu.exec(ABox->mapToGlobal(APoint));
    });
}
