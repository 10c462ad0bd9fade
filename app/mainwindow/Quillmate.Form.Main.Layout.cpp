// The number of editor columns, moving the documents of a removed column into a remaining one, and
// the columns' widths in equal shares or by their remembered proportions.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The page control fills what the columns before it leave.
void SetFillWidth(QWidget *AWidget)
{
    // Both limits are reset because a column may still carry the fixed width it had when it was
    // not the last one; setFixedWidth sets minimum and maximum alike.
    AWidget->setMinimumWidth(0);
    AWidget->setMaximumWidth(QWIDGETSIZE_MAX);
}

// AEqual: the share of equal columns, taken for a factor that is no number at all.
int RoundedShare(int AWidth, double AFactor, int AEqual)
{
    // std::clamp would hand a NaN straight through, and converting that to int is undefined, so
    // this test comes before the arithmetic. A finite factor gives, for example, 1001 * 0.5 =
    // 500.5, which is rounded to 500.
    if (!std::isfinite(AFactor))
        return AEqual;
    // Half to even, as the stored proportions were rounded when they were taken.
    return static_cast<int>(std::nearbyint(AWidth * std::clamp(AFactor, 0.0, 1.0)));
}

} // namespace

// Takes the pages from the front one by one, so their order is kept, and leaves the last page
// behind. SetLayout calls it before it destroys the column's editor and page control.
void TMainForm::MoveColumnFiles(TMyPageControl *APageControl, TEditor *ATarget)
{
    // With source and target the same, the page count would not fall and the loop below would not
    // end.
    if (!APageControl || !ATarget || APageControl == ATarget->PageControl())
        return;
    TMyPageControl *target = ATarget->PageControl();
    // The tabs move with their editors, so unsaved changes and unnamed documents are kept.
    while (APageControl->PageCount() > 1) {
        auto *tab = qobject_cast<TsTabSheet *>(APageControl->Pages(0));
        // A page of another type would stay at index 0 and keep the loop running, so the move
        // stops here.
        if (!tab)
            break;
        tab->SetPageControl(target);
        // The target's last page stays last: a target of 3 pages has 4 once the tab has joined,
        // and the tab goes to index 2.
        tab->SetPageIndex(std::max(0, target->PageCount() - 2));
        // The events are tied to ATarget because SetLayout destroys the column's former TEditor
        // right after the move.
        if (tab->FEditor)
            ATarget->AssignEvents(tab->FEditor);
        if (tab->FSplitEditor)
            ATarget->AssignEvents(tab->FSplitEditor);
        target->SetActivePage(tab);
    }
    ATarget->UpdateModifiedEditors();
}

// ALayout counts the columns beside the first: 0, 1 or 2. Other values are clamped before they are
// stored, so 5 becomes 2.
void TMainForm::SetLayout(int ALayout, bool ANoNewDocument)
{
    ALayout = std::clamp(ALayout, 0, 2);
    OptionsContainer()->SetLayout(ALayout);
    auto *layout = qobject_cast<QHBoxLayout *>(PanelMiddle->layout());
    PanelMiddle->hide();
    // The first column is never removed, so the active pointers are set to it before the others
    // may be deleted.
    SetActiveEditorColumn(1);
    FEditor = FEditor1.get();
    FPageControlEditor = FPageControlEditor1;

    if (ALayout == 0) {
        if (FEditor2) {
            MoveColumnFiles(FPageControlEditor2, FEditor1.get());
            // The editor goes before the page control it was created on. The pointer set to null
            // then tells addColumn that the column has to be made anew.
            FEditor2.reset();
            delete FPageControlEditor2;
            FPageControlEditor2 = nullptr;
        }
        delete FSplitterEditor1;
        FSplitterEditor1 = nullptr;
    }
    if (ALayout <= 1) {
        if (FEditor3) {
            // For one column the second editor is already gone at this point, so the third
            // column's files go straight to the first.
            MoveColumnFiles(FPageControlEditor3, ALayout == 1 ? FEditor2.get() : FEditor1.get());
            FEditor3.reset();
            delete FPageControlEditor3;
            FPageControlEditor3 = nullptr;
        }
        delete FSplitterEditor2;
        FSplitterEditor2 = nullptr;
    }

    // Takes the members by reference and makes only what is still null, so a column that survives
    // the change keeps its editor and documents.
    auto addColumn = [&](QFrame *&ASplitter, TMyPageControl *&APageControl, std::unique_ptr<TEditor> &AEditor,
                         int AColumn, const char *ASplitterName) {
        if (!ASplitter) {
            ASplitter = new QFrame(PanelMiddle);
            ASplitter->setObjectName(QString::fromLatin1(ASplitterName));
            ASplitter->setFrameShape(QFrame::VLine);
            ASplitter->setFixedWidth(TOptionsContainer::ScaleInt(4, this));
            ASplitter->setCursor(Qt::SplitHCursor);
            ASplitter->installEventFilter(this);
            layout->addWidget(ASplitter);
        }
        if (!APageControl) {
            APageControl = CreateEditorPageControl(PanelMiddle, true);
            APageControl->setObjectName(QStringLiteral("PageControlEditor%1").arg(AColumn));
            WireColumnEvents(APageControl, AColumn);
        }
        if (!AEditor) {
            AEditor = CreateEditor(APageControl, QString::number(AColumn));
            if (!ANoNewDocument)
                AEditor->New();
        }
    };
    if (ALayout >= 1)
        addColumn(FSplitterEditor1, FPageControlEditor2, FEditor2, 2, "SplitterEditor1");
    if (ALayout == 2)
        addColumn(FSplitterEditor2, FPageControlEditor3, FEditor3, 3, "SplitterEditor2");

    // Every column but the last has its own width; the last takes what remains.
    TMyPageControl *columns[] = {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3};
    for (int i = 0; i < 3; ++i)
        if (columns[i]) {
            SetFillWidth(columns[i]);
            layout->setStretchFactor(columns[i], i == ALayout ? 1 : 0);
        }
    SetSplitterSizes();
    // Columns made after the start take the settings as the first ones did at the first showing.
    if (FProgramStarted)
        for (TEditor *column : Editors())
            column->SetOptions();
    SetEditorColumnWidths(ALayout, false);
    PanelMiddle->show();
    ActivePageChanged();
}

void TMainForm::SetEditorColumnWidths(int ALayout, bool AUseFactors)
{
    if (ALayout == 0 || !FSplitterEditor1 || !FPageControlEditor2)
        return;
    int W = PanelMiddle->width();
    const int height = FPageControlEditor1->height();
    if (ALayout == 1) {
        // Equal shares of a panel 1000 wide are 500 each; with stored factors of 0.3 and 0.7 they
        // are 300 and 700.
        const int first = AUseFactors ? RoundedShare(W, FEditor1SizeFactor, W / 2) : W / 2;
        const int second = AUseFactors ? RoundedShare(W, FEditor2SizeFactor, W / 2) : first;
        FPageControlEditor1->setFixedWidth(first);
        SetFillWidth(FPageControlEditor2);
        // The last column has no fixed width, so it is resized by hand; otherwise
        // StoreEditorColumnSizeFactors would read the width from before this change.
        FPageControlEditor2->resize(second, height);
    } else if (ALayout == 2 && FSplitterEditor2 && FPageControlEditor3) {
        W -= FSplitterEditor2->width();
        const int first = AUseFactors ? RoundedShare(W, FEditor1SizeFactor, W / 3) : W / 3;
        const int second = AUseFactors ? RoundedShare(W, FEditor2SizeFactor, W / 3) : first;
        const int third = AUseFactors ? RoundedShare(W, FEditor3SizeFactor, W / 3) : first;
        FPageControlEditor1->setFixedWidth(first);
        FPageControlEditor2->setFixedWidth(second);
        SetFillWidth(FPageControlEditor3);
        FPageControlEditor3->resize(third, height);
    }
    StoreEditorColumnSizeFactors(ALayout, W);
}

void TMainForm::StoreEditorColumnSizeFactors(int ALayout, int ABaseWidth)
{
    // At least 1, so that a panel without width causes no division by zero. A column of 250 in a
    // base of 1000 is stored as 0.25.
    const double D = std::max(ABaseWidth, 1);
    FEditor1SizeFactor = FPageControlEditor1->width() / D;
    if (ALayout >= 1 && FPageControlEditor2)
        FEditor2SizeFactor = FPageControlEditor2->width() / D;
    if (ALayout == 2 && FPageControlEditor3)
        FEditor3SizeFactor = FPageControlEditor3->width() / D;
}

void TMainForm::resizeEvent(QResizeEvent *AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    // The columns keep their proportions when the window is resized.
    if (FProgramStarted && FSplitterEditor1)
        SetEditorColumnWidths(OptionsContainer()->Layout(), true);
}

bool TMainForm::ColumnSplitterEvent(QObject *AWatched, QEvent *AEvent)
{
    QFrame *splitter = AWatched == FSplitterEditor1   ? FSplitterEditor1
                       : AWatched == FSplitterEditor2 ? FSplitterEditor2
                                                      : nullptr;
    if (!splitter)
        return false;
    // The column left of the splitter takes the width the splitter is dragged to.
    QWidget *left = splitter == FSplitterEditor1 ? FPageControlEditor1 : FPageControlEditor2;
    auto *mouse = static_cast<QMouseEvent *>(AEvent);
    switch (AEvent->type()) {
    case QEvent::MouseMove:
        if (left && (mouse->buttons() & Qt::LeftButton)) {
            // The pointer's position is relative to the splitter and has to be brought into the
            // panel's coordinates, in which left->x() is given.
            const int x = splitter->mapTo(PanelMiddle, mouse->position().toPoint()).x();
            // In a panel 1000 wide with the left column at 0 the width stays between 20 and 960.
            // The inner maximum keeps the upper bound from falling below 20, which std::clamp
            // requires.
            left->setFixedWidth(
                std::clamp(x - left->x(), 20, std::max(20, PanelMiddle->width() - left->x() - 40)));
        }
        return true;
    // The base is the same as in SetEditorColumnWidths, so the next resize of the window
    // reproduces the dragged proportions.
    case QEvent::MouseButtonRelease:
        StoreEditorColumnSizeFactors(OptionsContainer()->Layout(),
                                     PanelMiddle->width() -
                                         (FSplitterEditor2 ? FSplitterEditor2->width() : 0));
        return true;
    default:
        return false;
    }
}
