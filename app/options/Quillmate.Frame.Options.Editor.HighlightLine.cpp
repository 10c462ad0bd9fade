#include "app/options/Quillmate.Frame.Options.Editor.HighlightLine.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TOptionsEditorHighlightLineFrame::TOptionsEditorHighlightLineFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    ActionAdd = new QAction(QStringLiteral("Add"), this);
    ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
    ActionEdit = new QAction(QStringLiteral("Edit"), this);
    ActionEdit->setObjectName(QStringLiteral("ActionEdit"));
    ActionDelete = new QAction(QStringLiteral("Delete"), this);
    ActionDelete->setObjectName(QStringLiteral("ActionDelete"));
    ActionDelete->setEnabled(false);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QAction *action : {ActionAdd, ActionEdit, ActionDelete}) {
        auto *button = new QToolButton(bar);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addWidget(bar);
    VirtualDrawTree = new QTableWidget(0, 2, this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setHorizontalHeaderLabels({QStringLiteral("Highlighter"), QStringLiteral("Pattern")});
    VirtualDrawTree->verticalHeader()->hide();
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setColumnWidth(0, 150);
    VirtualDrawTree->horizontalHeader()->setStretchLastSection(true);
    VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    VirtualDrawTree->addActions({ActionAdd, ActionEdit, ActionDelete});
    VirtualDrawTree->setMinimumSize(450, 400);
    layout->addWidget(VirtualDrawTree, 1);

    connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(VirtualDrawTree, &QTableWidget::itemSelectionChanged, this, [this] {
        ActionEditUpdate();
        ActionDeleteUpdate();
    });
    connect(VirtualDrawTree, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { ActionEdit->trigger(); });
    ActionEditUpdate();
}

void TOptionsEditorHighlightLineFrame::GetData()
{
    FHighlightLineList = OptionsContainer()->HighlightLineList();
    FillTree();
}

void TOptionsEditorHighlightLineFrame::PutData()
{
    OptionsContainer()->ClearHighlightLineList();
    OptionsContainer()->HighlightLineList() = FHighlightLineList;
}

void TOptionsEditorHighlightLineFrame::FillTree(int ASelect)
{
    VirtualDrawTree->setUpdatesEnabled(false);
    VirtualDrawTree->setRowCount(0);
    const QString all =
        OptionsConstant(QStringLiteral("AllHighlighters"), QStringLiteral("All highlighters"));
    for (int i = 0; i < FHighlightLineList.size(); ++i) {
        const THighlightLineRecord &rule = FHighlightLineList[i];
        VirtualDrawTree->insertRow(i);
        VirtualDrawTree->setItem(
            i, 0, new QTableWidgetItem(rule.HighlighterName.isEmpty() ? all : rule.HighlighterName));
        VirtualDrawTree->setItem(i, 1, new QTableWidgetItem(rule.Pattern));
    }
    VirtualDrawTree->setUpdatesEnabled(true);
    if (!FHighlightLineList.isEmpty())
        VirtualDrawTree->selectRow(qBound(0, ASelect, static_cast<int>(FHighlightLineList.size()) - 1));
    ActionEditUpdate();
    ActionDeleteUpdate();
}

int TOptionsEditorHighlightLineFrame::SelectedIndex() const
{
    const QList<QTableWidgetSelectionRange> selected = VirtualDrawTree->selectedRanges();
    return selected.isEmpty() ? -1 : selected.first().topRow();
}

void TOptionsEditorHighlightLineFrame::ActionAddExecute()
{
    THighlightLineRecord rule;
    if (!THighlightLineEditDialog::ClassShowModal(this, rule))
        return;
    FHighlightLineList.append(rule);
    FillTree(static_cast<int>(FHighlightLineList.size()) - 1);
}

void TOptionsEditorHighlightLineFrame::ActionEditExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || index >= FHighlightLineList.size())
        return;
    THighlightLineRecord rule = FHighlightLineList[index];
    if (!THighlightLineEditDialog::ClassShowModal(this, rule))
        return;
    FHighlightLineList[index] = rule;
    FillTree(index);
}

void TOptionsEditorHighlightLineFrame::ActionEditUpdate()
{
    ActionEdit->setEnabled(SelectedIndex() >= 0);
}

void TOptionsEditorHighlightLineFrame::ActionDeleteExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || index >= FHighlightLineList.size())
        return;
    FHighlightLineList.removeAt(index);
    FillTree(index);
}

void TOptionsEditorHighlightLineFrame::ActionDeleteUpdate()
{
    ActionDelete->setEnabled(SelectedIndex() >= 0);
}

TOptionsEditorHighlightLineFrame *OptionsEditorHighlightLineFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorHighlightLineFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
