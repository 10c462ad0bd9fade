/*
 * Shows the clipboard history in a single modeless window that stays on top, and copies, inserts
 * or clears its entries. The caller owns the list and hands it over in Open; the window keeps only
 * the pointer, so the list must live as long as the window uses it. SetDrawTreeData copies the
 * list into the model, and the actions then work on the current row. Closing stores size and
 * position in the settings file, from which the next constructor reads them.
 */
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Read in the constructor and written in closeEvent; the section and key names must agree in both.
const QString ClipboardHistorySizeSection = QStringLiteral("ClipboardHistorySize");
const QString ClipboardHistoryPositionSection = QStringLiteral("ClipboardHistoryPosition");

QPointer<TClipboardHistoryDialog> &ClipboardHistoryDialogInstance()
{
    // Closing deletes the dialog, and QPointer then turns null by itself, so the next request
    // builds a new one instead of using a dangling pointer.
    static QPointer<TClipboardHistoryDialog> dialog;
    return dialog;
}
} // namespace

TClipboardHistoryDialog *ClipboardHistoryDialog()
{
    QPointer<TClipboardHistoryDialog> &dialog = ClipboardHistoryDialogInstance();
    if (!dialog)
        dialog = new TClipboardHistoryDialog(nullptr);
    return dialog;
}

TClipboardHistoryDialog::TClipboardHistoryDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ClipboardHistoryDialog"));
    setWindowTitle(QStringLiteral("Clipboard history"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setModal(false);
    // The accessor's QPointer relies on this: each opening after a close starts with a fresh
    // window and reads the stored place again.
    setAttribute(Qt::WA_DeleteOnClose, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(0);
    ButtonBar = new QToolBar(this);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto action = [this](const char *AName, const QString &ACaption) {
        auto *a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        ButtonBar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(ButtonBar->widgetForAction(a)))
            button->setMinimumWidth(60);
        return a;
    };
    ActionCopyToClipboard = action("ActionCopyToClipboard", QStringLiteral("Copy to clipboard"));
    ActionInsertInEditor = action("ActionInsertInEditor", QStringLiteral("Insert in editor"));
    ActionClearAll = action("ActionClearAll", QStringLiteral("Clear all"));
    layout->addWidget(ButtonBar);

    VirtualDrawTree = new QTreeView(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setHeaderHidden(true);
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all of them; it holds because SetDrawTreeData gives every
    // item the same height.
    VirtualDrawTree->setUniformRowHeights(true);
    VirtualDrawTree->setTextElideMode(Qt::ElideNone);
    FModel = new QStandardItemModel(this);
    VirtualDrawTree->setModel(FModel);
    layout->addWidget(VirtualDrawTree, 1);

    connect(ActionCopyToClipboard, &QAction::triggered, this, [this] {
        // Without a current row SelectedText is "", which would wipe what the clipboard holds.
        if (VirtualDrawTree->currentIndex().isValid())
            QGuiApplication::clipboard()->setText(SelectedText());
    });
    connect(ActionInsertInEditor, &QAction::triggered, this, [this] {
        if (FOnInsertInEditor && VirtualDrawTree->currentIndex().isValid())
            FOnInsertInEditor(SelectedText());
    });
    // Going through the action keeps one path for both ways, and a disabled action ignores the
    // trigger.
    connect(VirtualDrawTree, &QTreeView::doubleClicked, ActionInsertInEditor, &QAction::trigger);
    connect(ActionClearAll, &QAction::triggered, this, [this] {
        // Empties the caller's own list, not just the view; the refill after it then finds no rows
        // and disables the actions.
        if (FClipboardHistoryItems)
            FClipboardHistoryItems->clear();
        SetDrawTreeData();
    });

    // Must come before Loaded, which records the current size as the designed one.
    resize(471, 458);
    Loaded();

    int left = 0;
    int top = 0;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // The current size is the default, so a missing entry keeps 471 x 458. One bad value
        // rejects both: a stored width of 0 with a height of 600 changes nothing.
        const int w = ini.ReadInteger(ClipboardHistorySizeSection, QStringLiteral("Width"), width());
        const int h = ini.ReadInteger(ClipboardHistorySizeSection, QStringLiteral("Height"), height());
        // A size no window can have is a corrupt entry: the designed size stays.
        if (w > 0 && h > 0 && w <= 32767 && h <= 32767)
            resize(w, h);
        left = ini.ReadInteger(ClipboardHistoryPositionSection, QStringLiteral("Left"), 0);
        top = ini.ReadInteger(ClipboardHistoryPositionSection, QStringLiteral("Top"), 0);
    }
    PositionForm(this, left, top);
    SetTreeColors(VirtualDrawTree, false);
    // No list is set yet, so all three actions start disabled until Open brings entries.
    UpdateActions();
}

void TClipboardHistoryDialog::Open(QStringList *AClipboardHistoryItems)
{
    // Null is allowed: the view is then empty and "Clear all" has no list to touch.
    FClipboardHistoryItems = AClipboardHistoryItems;
    SetDrawTreeData();
    show();
    // A window that is already open may lie behind others or lack the focus, and show() alone
    // would not change that.
    raise();
    activateWindow();
}

void TClipboardHistoryDialog::SetDrawTreeData()
{
    // Holds back repainting until all rows are in; it must be switched on again below.
    VirtualDrawTree->setUpdatesEnabled(false);
    FModel->clear();
    const QFontMetrics metrics(VirtualDrawTree->font());
    // Four pixels above the font's height: a font 16 pixels high gives rows of 20.
    const int nodeHeight = metrics.height() + 4;
    if (FClipboardHistoryItems)
        for (const QString &text : std::as_const(*FClipboardHistoryItems)) {
            // One line per entry: the line breaks of a copied block show as blanks.
            QString shown = text;
            // CR LF goes first so that a pair becomes one blank; replacing LF first would leave
            // the CR behind. A line break of CR alone is not replaced.
            shown.replace(QLatin1String("\r\n"), QLatin1String(" "))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            auto *item = new QStandardItem(shown);
            // The untouched text travels with the row, so copying and inserting keep the line
            // breaks that the shown line lost.
            item->setData(text, Qt::UserRole);
            item->setSizeHint(QSize(metrics.horizontalAdvance(shown), nodeHeight));
            item->setEditable(false);
            FModel->appendRow(item);
        }
    // The first entry becomes current, so the actions have a target without a click.
    if (FModel->rowCount() > 0)
        VirtualDrawTree->setCurrentIndex(FModel->index(0, 0));
    VirtualDrawTree->setUpdatesEnabled(true);
    UpdateActions();
}

QString TClipboardHistoryDialog::SelectedText() const
{
    // With no current row the index is invalid and its data converts to "".
    return VirtualDrawTree->currentIndex().data(Qt::UserRole).toString();
}

void TClipboardHistoryDialog::UpdateActions()
{
    const bool any = FModel->rowCount() > 0;
    ActionCopyToClipboard->setEnabled(any);
    ActionInsertInEditor->setEnabled(any);
    ActionClearAll->setEnabled(any);
}

void TClipboardHistoryDialog::closeEvent(QCloseEvent *AEvent)
{
    // Only the size and place of a normal window are kept; those of a minimized, maximized or
    // full-screen one would be wrong for the next opening.
    if (AppParams.UseIni &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        try {
            TIniFile ini(GetSettingsFileName(2));
            ini.WriteInteger(ClipboardHistorySizeSection, QStringLiteral("Width"), width());
            ini.WriteInteger(ClipboardHistorySizeSection, QStringLiteral("Height"), height());
            ini.WriteInteger(ClipboardHistoryPositionSection, QStringLiteral("Left"), x());
            ini.WriteInteger(ClipboardHistoryPositionSection, QStringLiteral("Top"), y());
            ini.UpdateFile();
        } catch (...) {
            // The window closes even when its place cannot be kept.
        }
    }
    // Comes after the saving, as the base class ends the dialog here.
    TBaseDialog::closeEvent(AEvent);
}
