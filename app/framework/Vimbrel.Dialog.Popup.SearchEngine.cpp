/*
 * Shows the search engines in a popup list and reports the chosen one through callbacks. On
 * showing, FormShow asks OnGetSelectSearchEngine for the current engine and FillList rebuilds the
 * rows, selects that engine and sizes the window. A click or Enter goes through SelectNode, which
 * calls OnSelectSearchEngine and hides the popup; Esc hides it without a choice. Either way
 * hideEvent finishes the round with OnPopupClose, so a choice is reported before the closing.
 */
#include "app/framework/Vimbrel.Dialog.Popup.SearchEngine.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.Popup.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Holds the engine's enum value in each item, so SelectNode depends neither on the row number nor
// on the translated name.
constexpr int SearchEngineRole = Qt::UserRole + 1;
}

QString GetSearchEngineName(TWrenpadSearchEngine AEngine)
{
    switch (AEngine) {
    case TWrenpadSearchEngine::seNormal:
        return LanguageDataModule->GetConstant(QStringLiteral("Normal"));
    case TWrenpadSearchEngine::seExtended:
        return LanguageDataModule->GetConstant(QStringLiteral("Extended"));
    case TWrenpadSearchEngine::seRegularExpression:
        return LanguageDataModule->GetConstant(QStringLiteral("RegularExpression"));
    case TWrenpadSearchEngine::seWildcard:
        return LanguageDataModule->GetConstant(QStringLiteral("Wildcard"));
    }
    return QStringLiteral("Unknown search engine");
}

TMyPopupSearchEngineDialog::TMyPopupSearchEngineDialog(QWidget *AOwner, QWidget *APopupParent)
    : TMyForm(AOwner, Qt::Popup | Qt::FramelessWindowHint), FPopupParent(APopupParent ? APopupParent : AOwner)
{
    setObjectName(QStringLiteral("PopupSearchEngineDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list decides the size, however short its parent is.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    VirtualDrawTree = new QTreeView(this);
    VirtualDrawTree->setMinimumSize(1, 1);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setFrameShape(QFrame::NoFrame);
    VirtualDrawTree->setHeaderHidden(true);
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setMouseTracking(true); // hot tracking
    VirtualDrawTree->setUniformRowHeights(true);
    VirtualDrawTree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FModel = new QStandardItemModel(this);
    VirtualDrawTree->setModel(FModel);
    // Enter is taken here, before the tree handles the key itself.
    VirtualDrawTree->installEventFilter(this);
    layout->addWidget(VirtualDrawTree);
    // SelectNode reads the current index, so the clicked row has to become current first.
    connect(VirtualDrawTree, &QTreeView::clicked, this, [this](const QModelIndex &AIndex) {
        if (AIndex.isValid())
            VirtualDrawTree->setCurrentIndex(AIndex);
        SelectNode();
    });

    ActionClose = new QAction(this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionClose);
    connect(ActionClose, &QAction::triggered, this, [this] {
        // Must be set before hide(), because hideEvent passes the flag on to OnPopupClose.
        FEscClose = true;
        hide();
    });

    resize(186, 135);
    OnShow = [this](QObject *ASender) { FormShow(ASender); };
}

void TMyPopupSearchEngineDialog::Execute()
{
    ShowPopupForm(this, QCursor::pos());
}

void TMyPopupSearchEngineDialog::FormShow(QObject *)
{
    // The same window can be shown again; without the reset, an earlier Esc would be reported for
    // a later closing by click.
    FEscClose = false;
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    // This engine is preselected when no callback is set or the callback leaves its argument
    // alone.
    TWrenpadSearchEngine engine = TWrenpadSearchEngine::seNormal;
    if (OnGetSelectSearchEngine)
        OnGetSelectSearchEngine(engine);
    FillList(engine);
    SetTreeColors(VirtualDrawTree, false);
    if (VirtualDrawTree->isVisible())
        VirtualDrawTree->setFocus();
}

void TMyPopupSearchEngineDialog::FillList(TWrenpadSearchEngine ACurrent)
{
    FModel->clear();
    const QFontMetrics metrics(font());
    const int nodeHeight = metrics.height() + 4;
    int widest = 0;
    QModelIndex current;
    for (const TWrenpadSearchEngine engine :
         {TWrenpadSearchEngine::seNormal, TWrenpadSearchEngine::seExtended,
          TWrenpadSearchEngine::seRegularExpression, TWrenpadSearchEngine::seWildcard}) {
        const QString name = GetSearchEngineName(engine);
        auto *item = new QStandardItem(name);
        item->setData(int(engine), SearchEngineRole);
        item->setSizeHint(QSize(metrics.horizontalAdvance(name) + 2 * 4, nodeHeight));
        item->setEditable(false);
        FModel->appendRow(item);
        widest = std::max(widest, metrics.horizontalAdvance(name));
        if (engine == ACurrent)
            current = item->index();
    }
    if (current.isValid())
        VirtualDrawTree->setCurrentIndex(current);
    VirtualDrawTree->viewport()->update();
    const int border = VirtualDrawTree->frameWidth();
    // The 4 is the number of engines in the loop above and has to change with it. With a font
    // height of 16 a row takes 20, so without a frame the list wants 4 * 20 + 2 = 82 pixels; a
    // parent 60 high cuts that to 60, and the list scrolls.
    int height = nodeHeight * 4 + border * 2 + 2;
    if (FPopupParent)
        height = std::min(height, FPopupParent->height());
    resize(widest + 80, height);
}

void TMyPopupSearchEngineDialog::SelectNode()
{
    const QModelIndex index = VirtualDrawTree->currentIndex();
    // Without a current row nothing is reported, but the popup still closes.
    if (index.isValid() && OnSelectSearchEngine)
        OnSelectSearchEngine(static_cast<TWrenpadSearchEngine>(index.data(SearchEngineRole).toInt()));
    hide();
}

bool TMyPopupSearchEngineDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == VirtualDrawTree && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectNode();
            // Reports the key as handled, so the tree does not act on it as well.
            return true;
        }
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

// Runs for a choice, for Esc and for a click outside alike, which makes it the one place to undo
// what FormShow set up.
void TMyPopupSearchEngineDialog::hideEvent(QHideEvent *AEvent)
{
    TMyForm::hideEvent(AEvent);
    // Esc belongs to the other windows again.
    ActionClose->setShortcut(QKeySequence());
    if (OnPopupClose)
        OnPopupClose(FEscClose);
}
