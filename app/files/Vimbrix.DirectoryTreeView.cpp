/*
 * Turns a Qt tree view into a single-selection, headerless folder tree whose look and mouse
 * behaviour come from two option sets. The option setters end in ApplyOptions, which carries part
 * of the sets over to Qt's own settings; painting, mouse and resize handlers read the rest when
 * they run. A rename by click passes through three steps that share FPressedSelected and
 * FEditTimer: the press remembers the node if it was already selected, the release starts the
 * timer, and the timeout calls RenameSelectedNode. A new press or a double click in between stops
 * it. The editing itself is left to derived classes through pure virtual methods.
 */
#include "app/files/Vimbrix.DirectoryTreeView.h"

#include "app/framework/Vimbrel.Utils.h"
#include "platform/Graphics.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// The timer is a child of the view, so Qt deletes it along with the view. The option sets must be
// filled before ApplyOptions reads them.
TMyDirectoryTreeView::TMyDirectoryTreeView(QWidget *AOwner, const TSkinInfo *ASkinData)
    : QTreeView(AOwner), FSkinData(ASkinData), FEditTimer(new QTimer(this))
{
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setIndentation(16);
    setAutoScroll(true);
    setAnimated(false);
    FEditTimer->setSingleShot(true);
    FEditTimer->setInterval(500);
    // The selection is compared again because it can move during the 500 ms, for instance by an
    // arrow key; then nothing is renamed. A persistent index also turns invalid if its row is
    // removed meanwhile.
    connect(FEditTimer, &QTimer::timeout, this, [this] {
        if (FPressedSelected.isValid() && FPressedSelected == FirstSelectedNode())
            RenameSelectedNode();
    });
    // A folder's children are read at its first expansion, also where the view does not lay out.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &AIndex) {
        if (model() && model()->canFetchMore(AIndex))
            model()->fetchMore(AIndex);
    });
    // OnClick is tested at each click, so it can be set or replaced after construction.
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
    FPaintOptions = {TVTPaintOption::toHotTrack,
                     TVTPaintOption::toShowBackground,
                     TVTPaintOption::toShowButtons,
                     TVTPaintOption::toShowRoot,
                     TVTPaintOption::toThemeAware,
                     TVTPaintOption::toUseExplorerTheme,
                     TVTPaintOption::toHideTreeLinesIfThemed};
    FMiscOptions = {TVTMiscOption::toEditable, TVTMiscOption::toFullRepaintOnResize,
                    TVTMiscOption::toToggleOnDblClick, TVTMiscOption::toWheelPanning,
                    TVTMiscOption::toEditOnClick};
    ApplyOptions();
    SetTreeColors(this, FSkinData && FSkinData->Active);
    UpdateDefaultNodeHeight();
}

TMyDirectoryTreeView::~TMyDirectoryTreeView() = default;

void DrawTreeLines(const QTreeView *AView, QPainter *APainter, const QRect &ARect, const QModelIndex &AIndex)
{
    const int indent = AView->indentation();
    const QAbstractItemModel *model = AIndex.model();
    if (indent <= 0 || !model)
        return;
    const auto hasNextSibling = [model](const QModelIndex &ANode) {
        return ANode.row() + 1 < model->rowCount(ANode.parent());
    };
    // A top-level node has a cell of its own only where the root is decorated.
    const auto hasCell = [AView](const QModelIndex &ANode) {
        return ANode.parent().isValid() || AView->rootIsDecorated();
    };
    // The dotted pen must not leak into the painting the caller does afterwards with the same
    // painter.
    APainter->save();
    APainter->setPen(QPen(AView->palette().color(QPalette::Mid), 1, Qt::DotLine));
    // QRect::right() is the last column inside the rectangle, so this is the edge just past it,
    // where the node's own cell ends.
    const int right = ARect.right() + 1;
    const int top = ARect.top();
    const int bottom = ARect.bottom();
    const int middle = ARect.center().y();
    // The branch structure hangs on column 0, whichever column the index given is in.
    QModelIndex node = AIndex.sibling(AIndex.row(), 0);
    if (hasCell(node)) {
        // The node's own cell: down from the cell above to the node, across to it, and on down to its
        // next sibling.
        const int x = right - indent / 2 - 1;
        // The last sibling's line stops at the middle of the row, which forms the corner; the
        // others run on to the row below.
        APainter->drawLine(x, top, x, hasNextSibling(node) ? bottom : middle);
        APainter->drawLine(x, middle, right - 1, middle);
        // The cells of the ancestors: a line passes where an ancestor has a sibling further down.
        int cell = 1;
        // Cells are counted leftwards from the node's own, one indentation each. With right = 48
        // and indent = 16 the node's line is at x = 39, its parent's at 23 and its grandparent's
        // at 7.
        for (QModelIndex ancestor = node.parent(); ancestor.isValid() && hasCell(ancestor);
             ancestor = ancestor.parent(), ++cell) {
            const int ax = right - cell * indent - indent / 2 - 1;
            if (ax < ARect.left())
                break;
            if (hasNextSibling(ancestor))
                APainter->drawLine(ax, top, ax, bottom);
        }
    }
    APainter->restore();
}

void TMyDirectoryTreeView::drawBranches(QPainter *APainter, const QRect &ARect,
                                        const QModelIndex &AIndex) const
{
    if (FPaintOptions.Contains(TVTPaintOption::toShowTreeLines))
        DrawTreeLines(this, APainter, ARect, AIndex);
    QTreeView::drawBranches(APainter, ARect, AIndex);
}

// FImages is set before ImagesChanged, so an override already sees the new list. The height
// follows last, as it depends on the image height.
void TMyDirectoryTreeView::SetImages(TCustomImageList *AValue)
{
    FImages = AValue;
    ImagesChanged();
    UpdateDefaultNodeHeight();
}

// Without an image list the text height alone counts. A text height of 14 with images of 16 gives
// 20.
void TMyDirectoryTreeView::UpdateDefaultNodeHeight()
{
    const int text = QFontMetrics(font()).boundingRect(QStringLiteral("Tg")).height();
    FDefaultNodeHeight = std::max(text, FImages ? FImages->Height() : 0) + 4;
}

void TMyDirectoryTreeView::SetPaintOptions(TVTPaintOptions AValue)
{
    FPaintOptions = AValue;
    ApplyOptions();
}

void TMyDirectoryTreeView::SetMiscOptions(TVTMiscOptions AValue)
{
    FMiscOptions = AValue;
    ApplyOptions();
}

void TMyDirectoryTreeView::SetPaintOption(TVTPaintOption AOption, bool AEnabled)
{
    AEnabled ? FPaintOptions.Include(AOption) : FPaintOptions.Exclude(AOption);
    ApplyOptions();
}

void TMyDirectoryTreeView::SetMiscOption(TVTMiscOption AOption, bool AEnabled)
{
    AEnabled ? FMiscOptions.Include(AOption) : FMiscOptions.Exclude(AOption);
    ApplyOptions();
}

// The final update is needed for options that no Qt setter here knows, such as toShowTreeLines,
// which drawBranches reads while painting.
void TMyDirectoryTreeView::ApplyOptions()
{
    setRootIsDecorated(FPaintOptions.Contains(TVTPaintOption::toShowRoot));
    setItemsExpandable(FPaintOptions.Contains(TVTPaintOption::toShowButtons));
    setExpandsOnDoubleClick(FMiscOptions.Contains(TVTMiscOption::toToggleOnDblClick));
    setMouseTracking(FPaintOptions.Contains(TVTPaintOption::toHotTrack));
    viewport()->setAttribute(Qt::WA_Hover, FPaintOptions.Contains(TVTPaintOption::toHotTrack));
    viewport()->update();
}

QModelIndex TMyDirectoryTreeView::FirstSelectedNode() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void TMyDirectoryTreeView::StartEditTimer()
{
    FEditTimer->start();
}

// The selection has to be read before the base class handles the press, since that moves it to the
// clicked node and a first click would then look like a second one. An open editor is closed first
// through EndEditing.
void TMyDirectoryTreeView::mousePressEvent(QMouseEvent *AEvent)
{
    if (IsEditing())
        EndEditing();
    const QModelIndex before = FirstSelectedNode();
    const QModelIndex at = indexAt(AEvent->position().toPoint());
    FPressedSelected =
        (AEvent->button() == Qt::LeftButton && at.isValid() && at == before) ? at : QModelIndex();
    FEditTimer->stop();
    QTreeView::mousePressEvent(AEvent);
    // A right or middle click selects the node under the mouse.
    if ((AEvent->button() == Qt::RightButton || AEvent->button() == Qt::MiddleButton) && at.isValid())
        setCurrentIndex(at);
}

// Releasing over another node, after dragging away, starts no rename.
void TMyDirectoryTreeView::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QTreeView::mouseReleaseEvent(AEvent);
    if (FPressedSelected.isValid() && FMiscOptions.Contains(TVTMiscOption::toEditable) &&
        FMiscOptions.Contains(TVTMiscOption::toEditOnClick) &&
        indexAt(AEvent->position().toPoint()) == FPressedSelected)
        StartEditTimer();
}

// The first click of a double click may have started the timer. Clearing FPressedSelected as well
// keeps the release that follows the double click from starting it again.
void TMyDirectoryTreeView::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    FEditTimer->stop();
    FPressedSelected = QModelIndex();
    QTreeView::mouseDoubleClickEvent(AEvent);
    if (OnDblClick)
        OnDblClick(this);
}

// Keys that produce no text, such as the arrows, go straight to the tree. OnKeyPress gets the
// character by reference, and a handler that sets it to null consumes the key; any other change to
// it is not passed on, as the base class receives the original event.
void TMyDirectoryTreeView::keyPressEvent(QKeyEvent *AEvent)
{
    if (OnKeyPress && !AEvent->text().isEmpty()) {
        QChar key = AEvent->text().at(0);
        if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
            key = QChar(13);
        OnKeyPress(this, key);
        if (key.isNull())
            return;
    }
    QTreeView::keyPressEvent(AEvent);
}

// Scrolling ends a rename through CancelEdit, not through EndEditing as a mouse press does.
void TMyDirectoryTreeView::scrollContentsBy(int ADx, int ADy)
{
    QTreeView::scrollContentsBy(ADx, ADy);
    if (IsEditing())
        CancelEdit();
}

void TMyDirectoryTreeView::resizeEvent(QResizeEvent *AEvent)
{
    QTreeView::resizeEvent(AEvent);
    if (FMiscOptions.Contains(TVTMiscOption::toFullRepaintOnResize))
        viewport()->update();
}
