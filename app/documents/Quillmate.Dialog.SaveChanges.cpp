/*
 * Asks which modified documents to save and records the answer on their tabs; the saving itself is
 * left to the caller. ConfirmSaveChanges gathers the modified tabs of up to three editors, shows
 * them as ticked rows, and after Yes copies each tick into its tab's FSaveChanges. The rows carry
 * plain tab pointers, so the tabs must stay alive while the dialog is open.
 */
#include "app/documents/Quillmate.Dialog.SaveChanges.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Vosspane.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Static, so a handler can be set before the dialog exists, as ConfirmSaveChanges creates its own.
std::function<void(TSaveChangesDialog &)> TSaveChangesDialog::OnShown;

namespace {

// Keeps the tab pointer apart from the row's visible text; Execute writes it and
// ConfirmSaveChanges reads it, both on column 0.
constexpr int TabSheetRole = Qt::UserRole + 1;

} // namespace

TSaveChangesDialog::TSaveChangesDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("SaveChangesDialog"));
    setWindowTitle(QStringLiteral("Save changed files"));
    resize(635, 300);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Both ends leave the window opaque, so 0 does not make it invisible. A value of 128 gives an
    // opacity of about 0.5.
    if (alpha > 0 && alpha < 255)
        setWindowOpacity(alpha / 255.0);

    auto *layout = new QVBoxLayout(this);
    VirtualDrawTree = new QTreeWidget(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setColumnCount(2);
    VirtualDrawTree->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Path")});
    VirtualDrawTree->setColumnWidth(0, 294);
    VirtualDrawTree->setColumnWidth(1, 325);
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(VirtualDrawTree, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonYes = new QPushButton(QStringLiteral("&Yes"), this);
    ButtonYes->setObjectName(QStringLiteral("ButtonYes"));
    ButtonYes->setDefault(true);
    ButtonNo = new QPushButton(QStringLiteral("&No"), this);
    ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton *button : {ButtonYes, ButtonNo, ButtonCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(ButtonYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ButtonNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

// Clears the old rows first, so a dialog can be used again. An empty list still shows the dialog,
// with no current row.
TModalResult TSaveChangesDialog::Execute(const QList<TModifiedDocument> &AFilenames)
{
    VirtualDrawTree->clear();
    for (const TModifiedDocument &document : AFilenames) {
        // An unnamed document has no folder: its caption is the name and the path stays empty.
        const qsizetype slash = document.Name.lastIndexOf(QLatin1Char('/'));
        // For "/docs/a.txt" the last slash is at 5, so the row shows "a.txt" and "/docs/", the
        // path keeping its slash.
        auto *item = new QTreeWidgetItem(VirtualDrawTree);
        item->setText(0, slash < 0 ? document.Name : document.Name.mid(slash + 1));
        item->setText(1, slash < 0 ? QString() : document.Name.left(slash + 1));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        item->setData(0, TabSheetRole, QVariant::fromValue(static_cast<void *>(document.TabSheet)));
    }
    if (QTreeWidgetItem *first = VirtualDrawTree->topLevelItem(0))
        VirtualDrawTree->setCurrentItem(first);
    return ShowModal();
}

void TSaveChangesDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // The zero timer lets the show finish before the handler runs, and is dropped if the dialog is
    // destroyed first. The handler is tested again because it may have been cleared meanwhile.
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}

// Appends to the list without clearing it, so several editors can be gathered in one. A null
// editor adds nothing.
void CollectModifiedTabs(TEditor *AEditor, QList<TModifiedDocument> &AList)
{
    if (!AEditor)
        return;
    for (int i = 0; i < AEditor->DocumentTabCount(); ++i) {
        TsTabSheet *tab = AEditor->DocumentTab(i);
        if (!tab)
            continue;
        if (!tab->Modified())
            continue;
        // The name comes from the text editor, then from the TVosspane view, and last from the
        // tab's caption for a document without a file.
        QString name = tab->FEditor ? tab->FEditor->FullFilename() : QString();
        if (const auto *view = qobject_cast<const TVosspane *>(tab->FVosspane); view && name.isEmpty())
            name = view->Filename();
        if (name.isEmpty())
            name = TEditor::GetTabCaption(tab->Caption(), false);
        AList.append({name, tab});
    }
}

// Returns mrYes, mrNo or mrCancel. FSaveChanges is written just after a Yes, so with another
// answer the tabs keep their old marks.
int ConfirmSaveChanges(TEditor *AEditor1, TEditor *AEditor2, TEditor *AEditor3)
{
    QList<TModifiedDocument> documents;
    CollectModifiedTabs(AEditor1, documents);
    CollectModifiedTabs(AEditor2, documents);
    CollectModifiedTabs(AEditor3, documents);
    QWidget *mainWindow = AEditor1 ? AEditor1->MainWindow : nullptr;
    int answer = mrCancel;
    {
        TSaveChangesDialog dialog(mainWindow);
        answer = dialog.Execute(documents);
        if (answer == mrYes) {
            bool any = false;
            for (int i = 0; i < dialog.VirtualDrawTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = dialog.VirtualDrawTree->topLevelItem(i);
                auto *tab = static_cast<TsTabSheet *>(item->data(0, TabSheetRole).value<void *>());
                const bool checked = item->checkState(0) == Qt::Checked;
                if (tab)
                    tab->FSaveChanges = checked;
                any = any || checked;
            }
            // Yes with no row ticked leaves nothing to save, so the caller gets mrNo.
            if (!any)
                answer = mrNo;
        }
    }
    if (mainWindow && mainWindow->isVisible())
        mainWindow->setFocus();
    return answer;
}
