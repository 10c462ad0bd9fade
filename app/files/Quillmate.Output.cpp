/*
 * Runs the output pane, a page control whose tabs hold a tree of search hits, a tree of bookmarks
 * or the read-only text of a tool. AddTreeView supplies a tab and makes it active, and
 * SetProcessingTabSheet then marks it; hits come in through AddTreeViewLine or AddTreeViewHit,
 * which drop them unless Filling agrees. AddShownLine turns them into nodes of TOutputTreeModel,
 * whose captions TOutputDelegate paints. The find-in-files button is kept as the last page, so
 * loops over the tabs stop one short of the page count. SetOptions brings the pane and its tabs in
 * line with the options.
 */
#include "app/files/Quillmate.Output.h"

#include "app/documents/Quillmate.Dialog.Select.h"
#include "app/files/Vimbrix.DirectoryTreeView.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "platform/Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dereferences the container at each call, so it has to exist before the pane is used.
TOptionsContainer &Options()
{
    return *OptionsContainer();
}

// A tool's output editor keeps its own select-all and copy keys while it has the focus: the
// window's actions on the same keys work on the document, not on this tab.
class TOutputEditorKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Qt sends ShortcutOverride to the focused widget before it runs a shortcut. Accepting it
        // makes the key arrive as an ordinary key press in the editor instead of triggering the
        // window's action.
        if (AEvent->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy)) {
                AEvent->accept();
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// A row is one line: a tab in the hit's text shows as a blank, so that the words it parts stay apart.
QString TabsAsBlanks(QString AText)
{
    return AText.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// The part after the last "/": "src/main.cpp" gives "main.cpp", and a name without a folder comes
// back whole.
QString NameOnly(const QString &APath)
{
    const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? APath : APath.mid(slash + 1);
}

// Draws a node's caption: bold file nodes, and a hit's match bold in its own colour.
class TOutputDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row without its text, then the caption is drawn on top in up to three
    // pieces, because a style draws an item's text in one font and one colour.
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override
    {
        auto *model = qobject_cast<const TOutputTreeModel *>(AIndex.model());
        if (!model) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        const TOutputTreeModel::TNode *node = model->NodeOf(AIndex);
        QStyleOptionViewItem option = AOption;
        initStyleOption(&option, AIndex);
        const QString whole = option.text;
        // With the text emptied, the style draws just the background, the selection and the check
        // box. The text was saved before for the rows that are drawn in one piece.
        option.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
        const TOutputTreeModel::TCaption caption = model->Caption(node);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // A selected row needs the palette's highlighted text colour to stay readable on the
        // selection; the match keeps its own colour in both cases.
        const QColor normal = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        APainter->save();
        QFont font = option.font;
        int x = textRect.left();
        // Draws one piece and moves x on by its width, measured in the font it was drawn with.
        // Measuring a bold match in the normal font would let the rest of the line overlap it.
        const auto draw = [&](const QString &AText, bool ABold, const QColor &AColor) {
            if (AText.isEmpty())
                return;
            QFont f = font;
            f.setBold(ABold);
            APainter->setFont(f);
            APainter->setPen(AColor);
            const QFontMetrics metrics(f);
            // The width stops at 0 once earlier pieces have run past the right edge.
            const QRect r(x, textRect.top(), std::max(0, textRect.right() - x), textRect.height());
            APainter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, AText);
            x += metrics.horizontalAdvance(AText);
        };
        if (node->Data.Level == 0)
            draw(whole, true, normal);
        else if (node->Data.Level == 1 && !node->Data.SearchString.isEmpty()) {
            draw(caption.Prefix, false, normal);
            draw(caption.Match, true, QColor(255, 107, 107));
            draw(caption.Rest, false, normal);
        } else
            draw(whole, false, normal);
        APainter->restore();
    }
};

} // namespace

// TOutputTreeModel

TOutputTreeModel::TOutputTreeModel(QObject *AParent) : QAbstractItemModel(AParent) {}

TOutputTreeModel::~TOutputTreeModel() = default;

// An invalid index stands for the hidden root, as Qt uses it for the parent of the top level.
// Other indexes carry the node pointer that index or IndexOf stored in them.
TOutputTreeModel::TNode *TOutputTreeModel::NodeOf(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return const_cast<TNode *>(&FRoot);
    return static_cast<TNode *>(AIndex.internalPointer());
}

// The reverse of NodeOf. It relies on the Row stored in the node, which holds because nodes are
// just appended or cleared together; removing a single node would require renumbering those after
// it.
QModelIndex TOutputTreeModel::IndexOf(const TNode *ANode) const
{
    if (!ANode || ANode == &FRoot)
        return {};
    return createIndex(ANode->Row, 0, const_cast<TNode *>(ANode));
}

QModelIndex TOutputTreeModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
    const TNode *parent = NodeOf(AParent);
    // A place outside the children gives an invalid index, which Qt reads as "no such row".
    if (AColumn != 0 || ARow < 0 || ARow >= int(parent->Children.size()))
        return {};
    return createIndex(ARow, 0, parent->Children[std::size_t(ARow)].get());
}

QModelIndex TOutputTreeModel::parent(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return {};
    // The parent of a top-level node is the hidden root, for which IndexOf returns the invalid
    // index that Qt expects there.
    return IndexOf(NodeOf(AIndex)->Parent);
}

int TOutputTreeModel::rowCount(const QModelIndex &AParent) const
{
    // By Qt's convention for trees, children hang on column 0 alone.
    if (AParent.column() > 0)
        return 0;
    return int(NodeOf(AParent)->Children.size());
}

int TOutputTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Splits the caption so that the delegate can mark the match. Match and Rest are filled just for
// rows with a search text; for other rows the whole caption is in Prefix.
TOutputTreeModel::TCaption TOutputTreeModel::Caption(const TNode *ANode) const
{
    TCaption caption;
    const TOutputRec &rec = ANode->Data;
    const int startFrom = Options().LeftMarginLineNumbersStartFrom();
    const QString line = QString::number(rec.Line + startFrom);
    switch (rec.Level) {
    case 0:
        caption.Prefix = QStringLiteral("%1 [%2]").arg(rec.Filename).arg(ANode->Children.size());
        break;
    // AddShownLine keeps the text of a message in Filename, so there is nothing to add to it.
    case 2:
        caption.Prefix = rec.Filename;
        break;
    default:
        if (rec.SearchString.isEmpty()) {
            if (Options().OutputShowOnlyLineNumbers())
                caption.Prefix =
                    rec.Filename + QStringLiteral(" (") + line + QStringLiteral("): ") + rec.Text;
            else
                caption.Prefix = NameOnly(rec.Filename) + QStringLiteral(" (") + line + QStringLiteral(", ") +
                                 QString::number(rec.Character) + QStringLiteral("): ") + rec.Text;
        } else {
            // In a grouped tree the file node above already shows the full name.
            const QString name = FGrouped ? NameOnly(rec.Filename) : rec.Filename;
            QString prefix = name + QStringLiteral(" (") + line;
            if (!Options().OutputShowOnlyLineNumbers())
                prefix += QStringLiteral(", ") + QString::number(rec.Character);
            prefix += QStringLiteral("): ");
            // TextCharacter counts from 1 within the shown text. With 11 and a length of 3, ten
            // characters go to Prefix, the next three are Match and what follows is Rest. The
            // clamp covers a 0 and a place beyond the end of the text.
            const int before = std::clamp(int(rec.TextCharacter) - 1, 0, int(rec.Text.size()));
            caption.Prefix = prefix + rec.Text.left(before);
            caption.Match = rec.Text.mid(before, std::max(rec.Length, 0));
            caption.Rest = rec.Text.mid(before + std::max(rec.Length, 0));
        }
        break;
    }
    // Replaced after the split, so the places computed above refer to the text as it is stored.
    caption.Prefix = TabsAsBlanks(caption.Prefix);
    caption.Match = TabsAsBlanks(caption.Match);
    caption.Rest = TabsAsBlanks(caption.Rest);
    return caption;
}

QVariant TOutputTreeModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const TNode *node = NodeOf(AIndex);
    switch (ARole) {
    case Qt::DisplayRole:
        return Caption(node).Whole();
    // An empty value means that the row has no check box; returning Unchecked would draw an empty
    // one.
    case Qt::CheckStateRole:
        if (node->HasCheckBox)
            return int(node->CheckState);
        return {};
    // The delegate paints file nodes in bold, and the same font here lets the view measure them
    // with the width they will take.
    case Qt::FontRole:
        if (node->Data.Level == 0) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

// Takes a check state from the view and refuses other roles. Nodes without a box are refused too,
// so that messages and grouped hits cannot be ticked.
bool TOutputTreeModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
    if (!AIndex.isValid() || ARole != Qt::CheckStateRole)
        return false;
    TNode *node = NodeOf(AIndex);
    if (!node->HasCheckBox)
        return false;
    node->CheckState = Qt::CheckState(AValue.toInt());
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TOutputTreeModel::flags(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    const TNode *node = NodeOf(AIndex);
    // Message lines can be neither clicked nor selected.
    if (node->Data.Level == 2)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag a click on the box would not reach setData.
    if (node->HasCheckBox)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Appends the record below AParent, which owns the new node. The returned pointer stays good while
// further nodes are added, since the list holds pointers to separately allocated nodes; Clear ends
// its life.
TOutputTreeModel::TNode *TOutputTreeModel::AddNode(TNode *AParent, TOutputRec ARecord)
{
    auto node = std::make_unique<TNode>();
    node->Data = std::move(ARecord);
    node->Parent = AParent;
    node->Row = int(AParent->Children.size());
    // Boxes belong to top-level nodes that are not messages. A hit below a file node gets none and
    // follows its file node when copying.
    if (AParent == &FRoot && node->Data.Level != 2 && FShowCheckBoxes) {
        node->HasCheckBox = true;
        node->CheckState = Qt::Checked;
    }
    // Taken before the move below, which leaves node empty.
    TNode *result = node.get();
    // Qt requires this announcement before the list changes and endInsertRows after it; otherwise
    // attached views would work with outdated row counts.
    beginInsertRows(IndexOf(AParent), node->Row, node->Row);
    AParent->Children.push_back(std::move(node));
    endInsertRows();
    if (AParent != &FRoot) {
        // The file node's caption shows its hit count.
        const QModelIndex parentIndex = IndexOf(AParent);
        Q_EMIT dataChanged(parentIndex, parentIndex, {Qt::DisplayRole});
    }
    return result;
}

// Destroys the nodes, so pointers and indexes obtained earlier must not be used afterwards. The
// grouping and check box settings remain.
void TOutputTreeModel::Clear()
{
    beginResetModel();
    FRoot.Children.clear();
    endResetModel();
}

// Also remembers the choice for nodes that AddNode appends later. The existing top-level nodes are
// set back to checked, even when ApplyTabOptions calls this on a filled tree.
void TOutputTreeModel::InitTopLevelCheckBoxes(bool AShow)
{
    FShowCheckBoxes = AShow;
    for (auto &node : FRoot.Children) {
        node->HasCheckBox = AShow && node->Data.Level != 2;
        node->CheckState = Qt::Checked;
    }
    // An empty tree has no first and last row to report.
    if (!FRoot.Children.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(FRoot.Children.size()) - 1, 0));
}

void TOutputTreeModel::SetCheckStateAll(Qt::CheckState AState)
{
    for (auto &node : FRoot.Children)
        if (node->HasCheckBox)
            node->CheckState = AState;
    if (!FRoot.Children.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(FRoot.Children.size()) - 1, 0), {Qt::CheckStateRole});
}

// TVirtualDrawTree

TVirtualDrawTree::TVirtualDrawTree(QWidget *AParent) : QTreeView(AParent), FModel(new TOutputTreeModel(this))
{
    setModel(FModel);
    setHeaderHidden(true);
    // The rows are single lines of equal height, and saying so spares the view from measuring each
    // one in a long result.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setItemDelegate(new TOutputDelegate(this));
    SetTreeColors(this, AppParams.SkinActive);
}

TVirtualDrawTree::~TVirtualDrawTree() = default;

void TVirtualDrawTree::SetShowTreeLines(bool AValue)
{
    if (FShowTreeLines == AValue)
        return;
    FShowTreeLines = AValue;
    viewport()->update();
}

void TVirtualDrawTree::drawBranches(QPainter *APainter, const QRect &ARect, const QModelIndex &AIndex) const
{
    // Drawn before the base class so that the expand arrows come out on top of the lines.
    if (FShowTreeLines)
        DrawTreeLines(this, APainter, ARect, AIndex);
    QTreeView::drawBranches(APainter, ARect, AIndex);
}

// Takes the model off the view, so adding thousands of nodes causes no work in the view. Calls may
// be nested, and the outermost one does the detaching. The selection and the expanded rows are
// lost with it.
void TVirtualDrawTree::BeginUpdate()
{
    if (FUpdateCount++ == 0) {
        QItemSelectionModel *selection = selectionModel();
        setModel(nullptr);
        // setModel gives the view a new selection model and leaves the old one to the caller, so
        // it is deleted here.
        delete selection;
    }
}

void TVirtualDrawTree::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the count from falling below
    // zero.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        // This is the selection model the view made for itself while it had no model; it is
        // replaced and freed in the same way as in BeginUpdate.
        QItemSelectionModel *selection = selectionModel();
        setModel(FModel);
        delete selection;
    }
}

void TVirtualDrawTree::Clear()
{
    FModel->Clear();
}

// An arrow key moves the current row when pressed, so by its release OnKeyUp finds the new row
// selected.
void TVirtualDrawTree::keyReleaseEvent(QKeyEvent *AEvent)
{
    QTreeView::keyReleaseEvent(AEvent);
    if (OnKeyUp)
        OnKeyUp(this, AEvent->key());
}

void TVirtualDrawTree::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // The base class goes first, so a file node has been expanded or collapsed before the callback
    // runs.
    QTreeView::mouseDoubleClickEvent(AEvent);
    if (OnDblClick)
        OnDblClick(this);
}

// TOutputTabSheet

std::function<void(TWrenpad *)> TOutputTabSheet::OnRemoveWrenpad;

// NewTab, CreateTree and AddOutput add their widgets to this layout, so it has to exist from the
// start. ApplyTabOptions sets the margins from the options later.
TOutputTabSheet::TOutputTabSheet(QWidget *AParent) : TMyTabSheet(AParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// The callback receives the editor while it is still whole, so that references to it can be
// dropped. The editor is deleted here explicitly, because the base class would otherwise destroy
// it as a child widget without that notice.
TOutputTabSheet::~TOutputTabSheet()
{
    if (FWrenpad) {
        if (OnRemoveWrenpad)
            OnRemoveWrenpad(FWrenpad);
        delete FWrenpad;
        FWrenpad = nullptr;
    }
}

// TOutput

TOutput::TOutput(TMyPageControl *AOwner, TsSkinProvider *ASkinProvider)
    : FPageControl(AOwner), FSkinProvider(ASkinProvider)
{
    // An empty page control gets its button page here. If pages exist already, the first one is
    // taken as the find-in-files button.
    if (FPageControl->PageCount() == 0) {
        auto *sheet = new TMyTabSheet;
        sheet->SetTabType(TTabType::ttButton);
        sheet->SetPageControl(FPageControl);
    }
    FTabSheetFindInFiles = FPageControl->Pages(0);
    FTabSheetFindInFiles->SetImageIndex(OutputImageResults);
}

TOutput::~TOutput() = default;

// Returns nullptr for an index out of range and also for a page of another class, such as the
// button page, so callers have to test the result.
TOutputTabSheet *TOutput::Tab(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FPageControl->PageCount())
        return nullptr;
    return qobject_cast<TOutputTabSheet *>(FPageControl->Pages(AIndex));
}

// nullptr when no page is active or the active one is not an output tab.
TOutputTabSheet *TOutput::ActiveTab() const
{
    return qobject_cast<TOutputTabSheet *>(FPageControl->ActivePage());
}

TVirtualDrawTree *TOutput::ActiveTree() const
{
    TOutputTabSheet *tab = ActiveTab();
    return tab ? tab->FVirtualDrawTree : nullptr;
}

// A single "&" in a tab caption marks a shortcut letter and is not shown, so it is doubled: "a &
// b" becomes "a && b". The text is then set into the wording of the language file.
QString TOutput::CaptionOf(const QString &AFindWhat) const
{
    QString text = AFindWhat;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return Format(LanguageDataModule->GetConstant(QStringLiteral("SearchFor")), {text});
}

// Adds an empty tab with its highlight strip and makes it active; the callers then put a tree or
// an editor below the strip.
TOutputTabSheet *TOutput::NewTab(const QString &ACaption)
{
    auto *tab = new TOutputTabSheet;
    tab->SetCaption(ACaption);
    tab->SetPageControl(FPageControl);
    // The new page was added behind the button, so the button is moved to the end again. The loops
    // that stop at PageCount() - 1 rely on that place.
    if (FTabSheetFindInFiles)
        FTabSheetFindInFiles->SetPageIndex(FPageControl->PageCount() - 1);
    tab->FPanelHighlight = new TMyPanel(tab);
    tab->FPanelHighlight->setFixedHeight(2);
    tab->FPanelHighlight->setObjectName(QStringLiteral("HLPANEL"));
    tab->FPanelHighlight->setVisible(Options().HighlightActiveTabOutput());
    tab->layout()->addWidget(tab->FPanelHighlight);
    FPageControl->SetActivePage(tab);
    return tab;
}

// Builds the tree, tells its model about grouping and check boxes before the first node arrives,
// and connects the callbacks. The tab owns the tree.
TVirtualDrawTree *TOutput::CreateTree(TOutputTabSheet *ATab, bool AResultTree)
{
    auto *tree = new TVirtualDrawTree(ATab);
    tree->Model()->SetGrouped(Options().OutputGroupResultsByFile());
    tree->Model()->InitTopLevelCheckBoxes(Options().OutputShowCheckBox());
    // OnTabsheetDblClick is looked up when the click happens, so it may be set after the tree was
    // made.
    tree->OnDblClick = [this](TVirtualDrawTree *ATree) {
        if (OnTabsheetDblClick)
            OnTabsheetDblClick(ATree);
    };
    // Opening a hit by moving through the rows is for result trees; ShowBookmarks passes false and
    // its tree gets no key callback.
    if (AResultTree)
        tree->OnKeyUp = [this](TVirtualDrawTree *ATree, int AKey) {
            if ((AKey == Qt::Key_Up || AKey == Qt::Key_Down) && Options().OutputFollowResults() &&
                OnTabsheetDblClick) {
                OnTabsheetDblClick(ATree);
                // Opening a file can take the focus away. It is given back to the tree so that the
                // next arrow key moves on through the results.
                if (TVirtualDrawTree *active = ActiveTree())
                    active->setFocus();
            }
        };
    ATab->layout()->addWidget(tree);
    ATab->FVirtualDrawTree = tree;
    return tree;
}

// Keeps what a search was started with, so that Refresh can run it again and WriteOutputFile can
// store it with the hits.
void TOutput::StoreSearchParameters(TOutputTabSheet *ATab, const QString &AFindWhat, const QString &AFileType,
                                    const QString &ADirectories, bool ASearchIgnoreComments,
                                    bool ASearchCaseSensitive, bool AWholeWordsOnly,
                                    bool AIncludeSubdirectories, bool AShowOnlyResult,
                                    const QString &ASearchEngineName, const QStringList *AFiles,
                                    bool ASearchInCurrentFile)
{
    ATab->FFindWhat = AFindWhat;
    ATab->FFileType = AFileType;
    ATab->FDirectories = ADirectories;
    ATab->FSearchIgnoreComments = ASearchIgnoreComments;
    ATab->FSearchCaseSensitive = ASearchCaseSensitive;
    ATab->FWholeWordsOnly = AWholeWordsOnly;
    ATab->FIncludeSubdirectories = AIncludeSubdirectories;
    ATab->FShowOnlyResult = AShowOnlyResult;
    ATab->FSearchEngine = StringToSearchEngine(ASearchEngineName);
    ATab->FSearchInCurrentFile = ASearchInCurrentFile;
    // The list is copied, so the caller's need not outlive the call; a null pointer is stored as
    // an empty list.
    ATab->FSearchFiles = AFiles ? *AFiles : QStringList();
}

// Returns the tree for a new search and makes its tab active. With separate tabs switched off, the
// first result tab that is not being filled is emptied and used again; if there is none, or
// separate tabs are on, a new tab is made.
TVirtualDrawTree *TOutput::AddTreeView(const QString &AFindWhat, const QString &AFileType,
                                       const QString &ADirectories, bool ASearchIgnoreComments,
                                       bool ASearchCaseSensitive, bool AWholeWordsOnly,
                                       bool AIncludeSubdirectories, bool AShowOnlyResult,
                                       const QString &ASearchEngineName, const QStringList *AFiles,
                                       bool ASearchInCurrentFile)
{
    const QString caption = CaptionOf(AFindWhat);
    if (!Options().OutputDisplayResultsInSeparateTab()) {
        for (int i = 0; i < FPageControl->PageCount() - 1; ++i) {
            TOutputTabSheet *tab = Tab(i);
            // A tab that a search is still filling is not taken over by another.
            if (!tab || !tab->IsResultTab() || !tab->FVirtualDrawTree ||
                (FProcessingTabSheet && tab == FProcessingPage))
                continue;
            FPageControl->SetActivePage(tab);
            tab->SetCaption(caption);
            StoreSearchParameters(tab, AFindWhat, AFileType, ADirectories, ASearchIgnoreComments,
                                  ASearchCaseSensitive, AWholeWordsOnly, AIncludeSubdirectories,
                                  AShowOnlyResult, ASearchEngineName, AFiles, ASearchInCurrentFile);
            TVirtualDrawTree *tree = tab->FVirtualDrawTree;
            // Ungrouped hits are a flat list, so an indentation would just waste width.
            tree->setIndentation(Options().OutputGroupResultsByFile() ? Options().OutputIndent() : 0);
            tree->Model()->SetGrouped(Options().OutputGroupResultsByFile());
            // The earlier hits go, and with them every node pointer into this tree.
            tree->Clear();
            return tree;
        }
    }
    TOutputTabSheet *tab = NewTab(caption);
    StoreSearchParameters(tab, AFindWhat, AFileType, ADirectories, ASearchIgnoreComments,
                          ASearchCaseSensitive, AWholeWordsOnly, AIncludeSubdirectories, AShowOnlyResult,
                          ASearchEngineName, AFiles, ASearchInCurrentFile);
    TVirtualDrawTree *tree = CreateTree(tab, true);
    ApplyTabOptions(tab);
    HighlightActiveTabSheet();
    return tree;
}

// Tells whether hits may be added to ATree: either the pane fills it itself, as in ShowBookmarks
// and ReadOutputFile, or it belongs to the tab of a running search that was not cancelled.
bool TOutput::Filling(TVirtualDrawTree *ATree) const
{
    // Tested first because FOwnFillTree is null while the pane fills nothing, and a null tree
    // would then compare equal to it.
    if (!ATree)
        return false;
    const bool ownFill = ATree == FOwnFillTree;
    const bool searchFill = FProcessingTabSheet && !FCancelSearch && FProcessingPage &&
                            FProcessingPage->FVirtualDrawTree == ATree;
    return ownFill || searchFill;
}

// Hits that still arrive after the search was cancelled are dropped here without a message.
void TOutput::AddTreeViewLine(TVirtualDrawTree *AOutputTreeView, const QString &AFilename, int ALine,
                              int ACharacter, const QString &AText, const QString &ASearchString, int ALength)
{
    if (Filling(AOutputTreeView))
        AddLine(AOutputTreeView, AFilename, ALine, ACharacter, AText, ASearchString, ALength);
}

void TOutput::AddTreeViewHit(TVirtualDrawTree *AOutputTreeView, const QString &AFilename, int ALine,
                             int ACharacter, const QString &AShownText, quint32 ATextCharacter,
                             const QString &ASearchString, int ALength)
{
    if (!Filling(AOutputTreeView))
        return;
    // A 0 means that no place in the shown text was given, so AddLine works it out and cuts the
    // text. Any other value comes with text that is ready to show, which must not be shifted
    // again.
    if (ATextCharacter == 0)
        AddLine(AOutputTreeView, AFilename, ALine, ACharacter, AShownText, ASearchString, ALength);
    else
        AddShownLine(AOutputTreeView, AFilename, ALine, ACharacter, AShownText, ATextCharacter, ASearchString,
                     ALength);
}

void TOutput::AddLine(TVirtualDrawTree *ATree, const QString &AFilename, int ALine, int ACharacter,
                      const QString &AText, const QString &ASearchString, int ALength)
{
    quint32 textCharacter = 0;
    // Line -1 marks a message, which is kept at full length. For a hit, OutputHitText shortens a
    // long text and sets the place of the match within it.
    const QString shown =
        ALine == -1 ? AText : OutputHitText(AText, ACharacter, ASearchString, textCharacter);
    AddShownLine(ATree, AFilename, ALine, ACharacter, shown, textCharacter, ASearchString, ALength);
}

void TOutput::AddShownLine(TVirtualDrawTree *ATree, const QString &AFilename, int ALine, int ACharacter,
                           const QString &AShownText, quint32 ATextCharacter, const QString &ASearchString,
                           int ALength)
{
    TOutputTreeModel *model = ATree->Model();
    TOutputTreeModel::TNode *root = model->Root();
    // A message becomes a top-level node even when hits are grouped, with its text in Filename,
    // where Caption and CopyToClipboard look for it.
    if (ALine == -1) {
        TOutputRec rec;
        rec.Level = 2;
        rec.Filename = AShownText;
        model->AddNode(root, std::move(rec));
        return;
    }
    TOutputTreeModel::TNode *parent = root;
    if (Options().OutputGroupResultsByFile()) {
        // The file node is always taken from this tree, and only when it is the tree's last one.
        TOutputTreeModel::TNode *last = root->Children.empty() ? nullptr : root->Children.back().get();
        // Just the last node is compared, which keeps adding fast. Hits must therefore come file
        // by file: the order a, a, b, a gives three file nodes, the last one for a again.
        if (last && last->Data.Level == 0 && last->Data.Filename == AFilename)
            parent = last;
        else {
            TOutputRec file;
            file.Level = 0;
            file.Filename = AFilename;
            parent = model->AddNode(root, std::move(file));
        }
    }
    TOutputRec rec;
    rec.Level = 1;
    rec.Filename = AFilename;
    rec.Line = ALine;
    rec.Character = ACharacter;
    rec.SearchString = ASearchString;
    rec.Length = ALength;
    rec.Text = AShownText;
    rec.TextCharacter = ATextCharacter;
    model->AddNode(parent, std::move(rec));
}

// Hands out the editor for a tool's output. A text tab with the same caption is used again and its
// text is left in place; otherwise a new tab with a read-only editor is made.
void TOutput::AddOutput(const QString &ACaption, TWrenpad *&AEditor)
{
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i) {
        TOutputTabSheet *tab = Tab(i);
        // The tab's caption is trimmed but ACaption is not, so it has to come without blanks at
        // its ends to be found again.
        if (tab && tab->FTextOutput && tab->Caption().trimmed() == ACaption) {
            FPageControl->SetActivePage(tab);
            AEditor = tab->FWrenpad;
            HighlightActiveTabSheet();
            return;
        }
    }
    TOutputTabSheet *tab = NewTab(ACaption);
    tab->FTextOutput = true;
    auto *editor = new TWrenpad(tab);
    editor->SetReadOnly(true);
    // The filter is a child of the editor and is destroyed with it.
    editor->installEventFilter(new TOutputEditorKeys(editor));
    editor->Lines()->Clear();
    SetHighlighterColors(editor, Options().DefaultColor(), false);
    SetHighlighter(editor, QStringLiteral("Text"), false);
    tab->layout()->addWidget(editor);
    tab->FWrenpad = editor;
    ApplyTabOptions(tab);
    AEditor = editor;
    HighlightActiveTabSheet();
}

// Shows the bookmarks tab, making it at the first use, and fills it anew from the stored bookmarks
// at each call.
void TOutput::ShowBookmarks()
{
    TOutputTabSheet *tab = nullptr;
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i)
        if (TOutputTabSheet *t = Tab(i); t && t->FBookmarks) {
            tab = t;
            break;
        }
    if (tab)
        FPageControl->SetActivePage(tab);
    else {
        tab = NewTab(LanguageDataModule->GetConstant(QStringLiteral("Bookmarks")));
        tab->FBookmarks = true;
        CreateTree(tab, false);
        ApplyTabOptions(tab);
    }
    TVirtualDrawTree *tree = tab->FVirtualDrawTree;
    // The view stays detached until EndUpdate below, so clearing and refilling are shown in one
    // step.
    tree->BeginUpdate();
    tree->Clear();
    tree->Model()->SetGrouped(Options().OutputGroupResultsByFile());
    FOwnFillTree = tree;
    {
        TIniFile store(GetSettingsFileName(9));
        QStringList sections;
        store.ReadSections(sections);
        sections.sort(Qt::CaseInsensitive);
        for (const QString &section : std::as_const(sections)) {
            QStringList lines;
            store.ReadSectionValues(section, lines);
            // Applies to the bookmark lines that follow the Filename line within the section, so
            // that line has to come first.
            QString filename;
            for (const QString &line : std::as_const(lines)) {
                // Splits at the first "=", so the value may hold further ones.
                const qsizetype equals = line.indexOf(QLatin1Char('='));
                if (equals < 0)
                    continue;
                const QString key = line.left(equals);
                const QString value = line.mid(equals + 1);
                if (key == QLatin1String("Filename")) {
                    filename = value;
                    // When the file is gone, its section is erased from the store and the rest of
                    // its lines are skipped.
                    if (!QFileInfo::exists(filename)) {
                        store.EraseSection(section);
                        break;
                    }
                    continue;
                }
                // index;line;character;image;text, where the text may itself hold ";".
                const QStringList fields = value.split(QLatin1Char(';'));
                if (fields.size() < 5)
                    continue;
                bool lineOk = false;
                bool charOk = false;
                const int lineNumber = fields[1].trimmed().toInt(&lineOk);
                const int character = fields[2].trimmed().toInt(&charOk);
                // One damaged entry does not cost the others.
                if (!lineOk || !charOk)
                    continue;
                // Finds the text behind the fourth ";" instead of taking fields[4], which would
                // end at a ";" in the text. For "0;12;5;1;a;b" the fourth is at index 8, so the
                // text is "a;b". The size check above ensures that four exist.
                const qsizetype textStart = [&] {
                    qsizetype at = -1;
                    for (int k = 0; k < 4; ++k)
                        at = value.indexOf(QLatin1Char(';'), at + 1);
                    return at + 1;
                }();
                // The empty search text makes it a plain row without a marked match, and keeps the
                // text at its full length.
                AddLine(tree, filename, lineNumber, character, value.mid(textStart), QString(), 0);
            }
        }
        if (AppParams.UseIni)
            store.UpdateFile();
    }
    FOwnFillTree = nullptr;
    tree->EndUpdate();
    HighlightActiveTabSheet();
}

// Reports the place of the selected hit or bookmark. File nodes and messages give false, as does
// an empty selection, and the output parameters are then left untouched.
bool TOutput::SelectedLine(QString &AFilename, int &ALine, int &ACharacter, QString &AText, int *ALength)
{
    TVirtualDrawTree *tree = ActiveTree();
    if (!tree || !tree->selectionModel())
        return false;
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return false;
    const TOutputTreeModel::TNode *node = tree->Model()->NodeOf(selected.first());
    if (!node || !node->Children.empty() || node->Data.Level != 1)
        return false;
    const TOutputRec &rec = node->Data;
    AFilename = rec.Filename;
    ALine = rec.Line;
    ACharacter = rec.Character;
    // The opener compares the text with the line to tell whether the file changed since the search:
    // only a row that holds the whole line can be compared.
    const TOutputTabSheet *tab = ActiveTab();
    // OutputHitText sets TextCharacter to the real character unless it shifted the text. A hit at
    // character 300 has 11 there, so its row does not start at the beginning of the line. An empty
    // AText tells the caller that there is nothing to compare.
    const bool wholeLine = !rec.SearchString.isEmpty() && rec.TextCharacter == std::uint32_t(rec.Character) &&
                           rec.Text.size() < OutputHitTextLimit - 2 && !(tab && tab->FShowOnlyResult);
    AText = wholeLine ? rec.Text : QString();
    if (ALength)
        *ALength = rec.Length;
    return true;
}

bool TOutput::IsActiveTextOutput() const
{
    TOutputTabSheet *tab = ActiveTab();
    return tab && tab->FTextOutput;
}

// Copies a text tab through its editor and a tree as lines of text. For a tree, AOnlySelected
// refers to the ticked nodes, not to the selected row.
void TOutput::CopyToClipboard(bool AOnlySelected)
{
    TOutputTabSheet *tab = ActiveTab();
    if (!tab)
        return;
    if (tab->FTextOutput && tab->FWrenpad) {
        TWrenpad *editor = tab->FWrenpad;
        // The editor copies its selection, so copying the whole text has to change it; the user's
        // selection is remembered here and put back at the end.
        const TWrenpadTextPosition start = editor->SelectionStartPosition();
        const TWrenpadTextPosition end = editor->SelectionEndPosition();
        if (!AOnlySelected) {
            TWrenpadLines *lines = editor->Lines();
            TWrenpadTextPosition first;
            first.Char = 1;
            first.Line = 0;
            TWrenpadTextPosition last;
            last.Line = std::max(lines->Count() - 1, 0);
            last.Char = (lines->Count() > 0 ? int(lines->GetTextLines(last.Line).size()) : 0) + 1;
            editor->SetSelectionStartPosition(first);
            editor->SetSelectionEndPosition(last);
        }
        editor->CopyToClipboard();
        editor->SetSelectionStartPosition(start);
        editor->SetSelectionEndPosition(end);
        return;
    }
    TVirtualDrawTree *tree = tab->FVirtualDrawTree;
    if (!tree)
        return;
    const int startFrom = Options().LeftMarginLineNumbersStartFrom();
    const bool onlyLineNumbers = Options().OutputShowOnlyLineNumbers();
    // Builds "main.cpp (12, 5): text", or "main.cpp 12: text" when just line numbers are wanted.
    // ARec.Text is the shown text, so a long line is copied in its shortened form.
    const auto hitLine = [&](const TOutputRec &ARec, bool AGrouped) {
        const QString name = AGrouped ? NameOnly(ARec.Filename) : ARec.Filename;
        const QString line = QString::number(ARec.Line + startFrom);
        if (onlyLineNumbers)
            return name + QLatin1Char(' ') + line + QStringLiteral(": ") + ARec.Text;
        return name + QStringLiteral(" (") + line + QStringLiteral(", ") + QString::number(ARec.Character) +
               QStringLiteral("): ") + ARec.Text;
    };
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (const auto &node : tree->Model()->Root()->Children) {
        // The tick of a file node covers all hits below it. Messages have no box and are left out
        // of a copy of the ticked nodes.
        if (AOnlySelected && !(node->HasCheckBox && node->CheckState == Qt::Checked))
            continue;
        switch (node->Data.Level) {
        case 2:
            text += node->Data.Filename + crlf;
            break;
        case 0:
            text += node->Data.Filename + crlf;
            for (const auto &child : node->Children)
                text += hitLine(child->Data, true) + crlf;
            break;
        default:
            text += hitLine(node->Data, false) + crlf;
            break;
        }
    }
    QApplication::clipboard()->setText(text);
}

// Passes the file names of the top-level nodes to OnOpenAll, one entry for each node. Messages are
// skipped because their Filename holds text, not a file.
void TOutput::OpenFiles(bool AOnlySelected)
{
    if (!OnOpenAll)
        return;
    TVirtualDrawTree *tree = ActiveTree();
    if (!tree)
        return;
    QStringList files;
    for (const auto &node : tree->Model()->Root()->Children) {
        if (node->Data.Level == 2 || node->Data.Filename.isEmpty())
            continue;
        if (AOnlySelected && !(node->HasCheckBox && node->CheckState == Qt::Checked))
            continue;
        files.append(node->Data.Filename);
    }
    OnOpenAll(files);
}

// Asks before a tab with a running search is closed and returns false if the user wants to keep
// it. Other tabs may be closed without a question. The tab itself is not freed here.
bool TOutput::MayCloseTab(TOutputTabSheet *ATab)
{
    // Lets waiting events run first, so that the search state tested below is current.
    QCoreApplication::processEvents();
    if (FProcessingTabSheet && ATab && ATab == FProcessingPage) {
        const QString question = LanguageDataModule->GetYesOrNoMessage(QStringLiteral("CancelSearch"));
        // OnConfirm, when set, answers in place of the dialog.
        const bool yes = OnConfirm ? OnConfirm(question) : ConfirmYesNo(question);
        if (!yes)
            return false;
        // From here on Filling refuses further hits of the search, even if the tab lives on for a
        // while.
        FCancelSearch = true;
    }
    return true;
}

void TOutput::FreeTab(TOutputTabSheet *ATab)
{
    const int index = ATab->PageIndex();
    // The left neighbour becomes active before the tab goes. For the first tab there is none, and
    // the choice is left to the page control.
    if (index > 0 && ATab == FPageControl->ActivePage())
        FPageControl->SetActivePageIndex(index - 1);
    delete ATab;
}

// A negative index means the active tab. Returns false when there is no such output tab or the
// user keeps the running search.
bool TOutput::Close(int ATabIndex)
{
    TOutputTabSheet *tab = ATabIndex < 0 ? ActiveTab() : Tab(ATabIndex);
    if (!tab || !MayCloseTab(tab))
        return false;
    FreeTab(tab);
    // Keeps the button page from becoming active. With two tabs and the button left, the highest
    // index allowed is 1; with just the button left it is -1, so no page is active.
    if (FPageControl->ActivePageIndex() > FPageControl->PageCount() - 2)
        FPageControl->SetActivePageIndex(FPageControl->PageCount() - 2);
    HighlightActiveTabSheet();
    return true;
}

void TOutput::CloseAll()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs from the back, so that closing a tab does not move those still to be visited. Close may
    // ask about a running search, and a tab whose search is kept stays open.
    for (int i = FPageControl->PageCount() - 2; i >= 0; --i)
        if (TOutputTabSheet *tab = Tab(i); tab && tab->TabType() == TTabType::ttTab)
            Close(i);
    FPageControl->SetActivePage(nullptr);
    QApplication::restoreOverrideCursor();
}

void TOutput::CloseAllOther()
{
    TOutputTabSheet *active = ActiveTab();
    if (!active)
        return;
    // The question comes before anything is moved or deleted, so a "no" leaves the pane unchanged.
    // The active tab is left out of it because it stays open.
    if (FProcessingTabSheet && FProcessingPage && FProcessingPage != active && !MayCloseTab(FProcessingPage))
        return;
    // With the active tab at index 0, the loop below can delete from the back down to index 1
    // without having to check for it.
    active->SetPageIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = FPageControl->PageCount() - 2; i >= 1; --i)
        if (TOutputTabSheet *tab = Tab(i))
            delete tab;
    QApplication::restoreOverrideCursor();
    FPageControl->SetActivePage(active);
    HighlightActiveTabSheet();
}

void TOutput::CloseSelected()
{
    // Every tab but the find-in-files button, by its search text (text output and bookmarks: none).
    QList<TSelectItem> items;
    // The dialog handles events while it is open, so a tab may disappear in the meantime. Its
    // guarded pointer is then null and the entry is skipped.
    QList<QPointer<TOutputTabSheet>> tabs;
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i)
        if (TOutputTabSheet *tab = Tab(i)) {
            // The number given to the dialog is the position in tabs, not the page index; the two
            // differ as soon as a page is passed over.
            items.append({tab->IsResultTab() ? tab->FFindWhat : QString(), int(tabs.size())});
            tabs.append(tab);
        }
    TTabsSelectDialog dialog(MainForm());
    if (dialog.Execute(items)) {
        // From the last ticked entry to the first, so that the positions stay valid.
        const QList<int> checked = dialog.CheckedIndexes();
        for (qsizetype i = checked.size() - 1; i >= 0; --i)
            if (TOutputTabSheet *tab = tabs.value(checked[i]); tab && MayCloseTab(tab))
                FreeTab(tab);
    }
    HighlightActiveTabSheet();
}

void TOutput::ExpandAll(bool AValue)
{
    TVirtualDrawTree *tree = ActiveTree();
    if (!tree)
        return;
    if (AValue)
        tree->expandAll();
    else
        tree->collapseAll();
}

// A single top-level node, such as the one file with hits in a grouped result, is opened at once;
// with several nodes they stay closed for an overview.
void TOutput::AutoExpand()
{
    TVirtualDrawTree *tree = ActiveTree();
    if (tree && tree->TopLevelCount() == 1)
        tree->expandAll();
}

void TOutput::SetCheckedState(Qt::CheckState AValue)
{
    if (TVirtualDrawTree *tree = ActiveTree())
        tree->Model()->SetCheckStateAll(AValue);
}

// Empties the active result tree and has OnOutputRefresh run the search again with the parameters
// kept in the tab. Bookmarks are excluded because they do not come from a search.
void TOutput::Refresh()
{
    TOutputTabSheet *tab = ActiveTab();
    if (!OnOutputRefresh || !tab || !tab->FVirtualDrawTree || tab->FBookmarks)
        return;
    tab->FVirtualDrawTree->Clear();
    OnOutputRefresh(tab->FVirtualDrawTree, tab->FFindWhat, tab->FFileType, tab->FDirectories,
                    tab->FSearchIgnoreComments, tab->FSearchCaseSensitive, tab->FWholeWordsOnly,
                    tab->FIncludeSubdirectories, tab->FShowOnlyResult, tab->FSearchInCurrentFile,
                    tab->FSearchEngine, tab->FSearchFiles);
}

// Brings one tab in line with the options. It is called for new tabs and, through SetOptions, for
// existing ones, so it has to work with or without a tree.
void TOutput::ApplyTabOptions(TOutputTabSheet *ATab)
{
    TOptionsContainer &options = Options();
    if (ATab->FPanelHighlight)
        ATab->FPanelHighlight->setVisible(AppParams.SkinActive && options.HighlightActiveTabOutput());
    // The kind of the tab decides the image, with results as the remaining case; -1 stands for no
    // image.
    ATab->SetImageIndex(options.OutputShowImage() ? (ATab->FTextOutput  ? OutputImageTextOutput
                                                     : ATab->FBookmarks ? OutputImageBookmarks
                                                                        : OutputImageResults)
                                                  : -1);
    const int margin = options.OutputMargin();
    ATab->layout()->setContentsMargins(margin, margin, margin, margin);
    if (TVirtualDrawTree *tree = ATab->FVirtualDrawTree) {
        tree->setIndentation(options.OutputGroupResultsByFile() ? options.OutputIndent() : 0);
        // The arrows at the top level are needed just when file nodes have hits below them.
        tree->setRootIsDecorated(options.OutputGroupResultsByFile());
        tree->SetShowTreeLines(options.OutputShowTreeLines());
        tree->Model()->InitTopLevelCheckBoxes(options.OutputShowCheckBox());
        if (options.OutputUseExplorerTheme())
            SetExplorerTheme(tree);
        tree->viewport()->update();
    }
}

// Applies the options to the page control first and then to each output tab. It can be called
// repeatedly, as ReadOutputFile does after loading.
void TOutput::SetOptions()
{
    TOptionsContainer &options = Options();
    FPageControl->SetRightClickSelect(options.OutputRightClickSelect());
    FPageControl->setDocumentMode(options.SimplePageControlOutput());
    // Tab sizes, the bold and the enlarged active tab, the tabs in rows.
    const bool simple = options.SimplePageControlOutput();
    const bool highlight = options.HighlightActiveTabOutput();
    // Enlarging applies just to the normal look; the simple and the highlighted style both switch
    // it off.
    const bool enlarge = options.OutputEnlargeActiveTab() && !simple && !highlight;
    FPageControl->setProperty("PageMargins", highlight ? -4 : 0);
    FPageControl->setProperty("BoldActiveTab", options.OutputBoldActiveTab());
    FPageControl->setProperty("MultiLine", options.OutputMultiLine());
    FPageControl->setProperty("EnlargeActiveTab", enlarge);
    // The tab margin fills both %2 places, left and right. The sizes are scaled for the page
    // control, and the optional rules are appended when their option is on.
    const QString sheet =
        QStringLiteral(
            "QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; margin-right: %3px; }")
            .arg(TOptionsContainer::ScaleInt(options.OutputTabHeight(), FPageControl))
            .arg(TOptionsContainer::ScaleInt(options.OutputTabMargin(), FPageControl))
            .arg(TOptionsContainer::ScaleInt(options.OutputTabSpacing(), FPageControl)) +
        (highlight ? QStringLiteral(" QTabWidget::pane { margin: -4px; }") : QString()) +
        (options.OutputBoldActiveTab() ? QStringLiteral(" QTabBar::tab:selected { font-weight: bold; }")
                                       : QString()) +
        (enlarge ? QStringLiteral(" QTabBar::tab:!selected { margin-top: 2px; }") : QString());
    // Setting a style sheet makes Qt restyle the page control and its children, so an unchanged
    // one is not set again.
    if (FPageControl->styleSheet() != sheet)
        FPageControl->setStyleSheet(sheet);
    if (FPageControl->tabBar())
        FPageControl->tabBar()->setExpanding(false);
    if (FTabSheetFindInFiles)
        FTabSheetFindInFiles->SetTabVisible(options.OutputShowFindInFilesButton());
    if (FImageList16)
        FPageControl->SetImages(FImageList16);
    QFont font = FPageControl->font();
    if (!options.OutputUseSystemFont())
        font.setFamily(options.OutputFontName());
    // A size of 0 or less is ignored, since Qt accepts just positive point sizes.
    if (!options.OutputUseSystemFontSize() && options.OutputFontSize() > 0)
        font.setPointSize(options.OutputFontSize());
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i)
        if (TOutputTabSheet *tab = Tab(i)) {
            tab->setFont(font);
            ApplyTabOptions(tab);
        }
    SetPageControlCloseButtons(FPageControl, options.OutputShowCloseButton());
    HighlightActiveTabSheet();
}

// Marks the strip of the active tab through a property and clears the mark on the others. It is
// called after tabs were added, closed or given new options.
void TOutput::HighlightActiveTabSheet()
{
    const bool highlight = Options().HighlightActiveTabOutput();
    TMyTabSheet *active = FPageControl->ActivePage();
    // When just the button page is left, no page stays active, so its empty content is not shown
    // as if it were a tab.
    if (FPageControl->PageCount() <= 1 && active) {
        FPageControl->SetActivePage(nullptr);
        active = nullptr;
    }
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i)
        if (TOutputTabSheet *tab = Tab(i); tab && tab->FPanelHighlight)
            tab->FPanelHighlight->setProperty("HLTAB", highlight && tab == active);
}

// Marks the active tab as the one a search fills, so it has to be called after AddTreeView has
// activated that tab and before the first hit; hits sent earlier are dropped. Both starting and
// ending reset the cancel mark, so an earlier cancel does not affect the next search.
void TOutput::SetProcessingTabSheet(bool AValue)
{
    FProcessingTabSheet = AValue;
    FProcessingPage = AValue ? ActiveTab() : nullptr;
    FCancelSearch = false;
}
