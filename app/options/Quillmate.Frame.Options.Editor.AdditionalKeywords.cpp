/*
 * Edits a two-column list of highlighters and keywords that is read from and written to an ini
 * file directly, without TOptionsPageBuilder. Init loads the grid through GetToolbarItems, the add
 * and delete actions change only the grid, and PutData replaces the whole stored section with the
 * grid's rows. Loading and saving both do nothing unless AppParams.UseIni is set. A delegate
 * supplies the cell editors, and ActionDeleteUpdate keeps the delete action in step with the
 * selection.
 */
#include "app/options/Quillmate.Frame.Options.Editor.AdditionalKeywords.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands between the highlighter and the keyword in one ini value, as in SQL@#/%&FOO. Reading and
// writing share it; after a change, values stored earlier would load as keywords without a
// highlighter.
const QString AdditionalKeywordsSeparator = QStringLiteral("@#/%&");

QString AllHighlightersText()
{
    return OptionsConstant(QStringLiteral("AllHighlighters"), QStringLiteral("All highlighters"));
}

// The highlighter cell edits in a box that lists "All highlighters" and every highlighter and takes
// any typed name; the keyword cell in a plain edit.
class TAdditionalKeywordsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Column 0 gets the box, other columns the standard editor. The editor is a child of AParent,
    // and the view disposes of it when editing ends.
    QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption,
                          const QModelIndex &AIndex) const override
    {
        if (AIndex.column() != 0)
            return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        auto *combo = new TMyComboBox(AParent);
        combo->setEditable(true);
        combo->setMaxVisibleItems(24);
        combo->addItem(AllHighlightersText());
        combo->addItems(OptionsContainer()->HighlighterStrings());
        return combo;
    }
    void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
    {
        // The editor's type tells which column is being edited. Setting the text instead of an
        // index also shows a stored name that is not in the list.
        if (auto *combo = qobject_cast<QComboBox *>(AEditor))
            combo->setEditText(AIndex.data().toString());
        else
            QStyledItemDelegate::setEditorData(AEditor, AIndex);
    }
    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
    {
        // Takes the text as it stands, so a typed name is saved even if it matches no item.
        if (auto *combo = qobject_cast<QComboBox *>(AEditor))
            AModel->setData(AIndex, combo->currentText());
        else
            QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
    }
};

} // namespace

TOptionsEditorAdditionalKeywordsFrame::TOptionsEditorAdditionalKeywordsFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    ActionAdd = new QAction(QStringLiteral("Add"), this);
    ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
    ActionAdd->setToolTip(QStringLiteral("Add"));
    ActionDelete = new QAction(QStringLiteral("Delete"), this);
    ActionDelete->setObjectName(QStringLiteral("ActionDelete"));
    ActionDelete->setToolTip(QStringLiteral("Delete selected item"));
    // Nothing is selected yet; ActionDeleteUpdate enables it once a row is.
    ActionDelete->setEnabled(false);
    VirtualDrawTree = AddOptionsListGrid(this, {ActionAdd, ActionDelete},
                                         {QStringLiteral("Highlighter"), QStringLiteral("Keyword")}, 180);
    // A click edits the cell; moving to another row with Up or Down edits the same column there.
    VirtualDrawTree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // A view does not take ownership of its delegate, so the grid is also passed as the parent to
    // have it deleted along with the grid.
    VirtualDrawTree->setItemDelegate(new TAdditionalKeywordsDelegate(VirtualDrawTree));
    VirtualDrawTree->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);

    connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(VirtualDrawTree, &QTableWidget::itemSelectionChanged, this, [this] { ActionDeleteUpdate(); });
}

void TOptionsEditorAdditionalKeywordsFrame::Init()
{
    GetToolbarItems();
}

void TOptionsEditorAdditionalKeywordsFrame::GetToolbarItems()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    QStringList lines;
    ini.ReadSectionValues(QStringLiteral("AdditionalKeywords"), lines);
    const QStringList allTexts = TEditor::AllHighlightersTexts();
    // Holds back repainting while the rows are rebuilt; it must be switched on again below, or the
    // grid stays frozen.
    VirtualDrawTree->setUpdatesEnabled(false);
    VirtualDrawTree->setRowCount(0);
    for (const QString &line : lines) {
        // Takes what follows the first equals sign, so a keyword may contain one itself. For
        // "0=SQL@#/%&FOO" this gives "SQL@#/%&FOO". Without an equals sign indexOf returns -1, the
        // start becomes 0 and the whole line is used.
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        // In "SQL@#/%&FOO" the separator is found at 3, so the name is the first three characters
        // and the keyword starts at 3 + 5 = 8.
        const qsizetype separator = value.indexOf(AdditionalKeywordsSeparator);
        const int row = VirtualDrawTree->rowCount();
        VirtualDrawTree->insertRow(row);
        // A value without the separator is a keyword of no highlighter; the rows for every
        // highlighter show the current language's text, whichever language stored them.
        QString highlighter = separator < 0 ? QString() : value.left(separator);
        if (allTexts.contains(highlighter))
            highlighter = AllHighlightersText();
        VirtualDrawTree->setItem(row, 0, new QTableWidgetItem(highlighter));
        VirtualDrawTree->setItem(
            row, 1,
            new QTableWidgetItem(separator < 0 ? value
                                               : value.mid(separator + AdditionalKeywordsSeparator.size())));
    }
    VirtualDrawTree->setUpdatesEnabled(true);
    if (VirtualDrawTree->rowCount() > 0)
        VirtualDrawTree->selectRow(0);
    // Called directly so that the action is also right for an empty grid, where no row gets
    // selected.
    ActionDeleteUpdate();
}

void TOptionsEditorAdditionalKeywordsFrame::PutData()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    // Written on every save, whether or not a row was changed.
    ini.WriteString(QStringLiteral("AdditionalKeywordsChanged"), QStringLiteral("Changed"),
                    QStringLiteral("True"));
    // The keys are row numbers, so the old section has to go first. Otherwise, saving three rows
    // over five would leave keys 3 and 4 behind, and they would come back on the next load.
    ini.EraseSection(QStringLiteral("AdditionalKeywords"));
    // The rows for every highlighter are stored under the English name, so that a change of the
    // language keeps them.
    const QStringList allTexts = TEditor::AllHighlightersTexts();
    for (int row = 0; row < VirtualDrawTree->rowCount(); ++row) {
        // The grid returns null for a cell that has no item; such a cell is stored as empty text.
        const QTableWidgetItem *highlighter = VirtualDrawTree->item(row, 0);
        const QTableWidgetItem *keyword = VirtualDrawTree->item(row, 1);
        QString name = highlighter ? highlighter->text() : QString();
        if (allTexts.contains(name))
            name = TEditor::AllHighlightersName();
        ini.WriteString(QStringLiteral("AdditionalKeywords"), QString::number(row),
                        name + AdditionalKeywordsSeparator + (keyword ? keyword->text() : QString()));
    }
    ini.UpdateFile();
}

void TOptionsEditorAdditionalKeywordsFrame::ActionAddExecute()
{
    const QList<QTableWidgetSelectionRange> selected = VirtualDrawTree->selectedRanges();
    // The new row goes above the selected one, or to the end when nothing is selected. With row 2
    // selected, it becomes row 2 and the old one moves to 3.
    const int row = selected.isEmpty() ? VirtualDrawTree->rowCount() : selected.first().topRow();
    VirtualDrawTree->insertRow(row);
    VirtualDrawTree->setItem(row, 0, new QTableWidgetItem(AllHighlightersText()));
    VirtualDrawTree->setItem(row, 1, new QTableWidgetItem(QString()));
    VirtualDrawTree->selectRow(row);
    ActionDeleteUpdate();
}

void TOptionsEditorAdditionalKeywordsFrame::ActionDeleteExecute()
{
    const QList<QTableWidgetSelectionRange> selected = VirtualDrawTree->selectedRanges();
    if (selected.isEmpty())
        return;
    // Removes one row, the top one of the first selected range, even if more are selected.
    VirtualDrawTree->removeRow(selected.first().topRow());
    ActionDeleteUpdate();
}

void TOptionsEditorAdditionalKeywordsFrame::ActionDeleteUpdate()
{
    ActionDelete->setEnabled(!VirtualDrawTree->selectedRanges().isEmpty());
}

TOptionsEditorAdditionalKeywordsFrame *OptionsEditorAdditionalKeywordsFrame(QWidget *AOwner)
{
    // Becomes null by itself when the page is deleted, so the static does not outlive its object.
    static QPointer<TOptionsEditorAdditionalKeywordsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
