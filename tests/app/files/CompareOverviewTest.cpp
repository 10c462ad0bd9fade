#include "app/files/Wrenpad.Compare.ScrollBar.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using Flag = TWrenpadStringFlag;

// Two editors of N lines each, V rows visible, and the bar H pixels high.
class CompareOverviewTest : public ::testing::Test
{
protected:
    void Build(int ALines, int AVisible, int AHeight)
    {
        FWindow = std::make_unique<QWidget>();
        FLeft = new TWrenpad(FWindow.get());
        FRight = new TWrenpad(FWindow.get());
        FBar = new TWrenpadCompareScrollBar(FWindow.get());
        QStringList lines;
        for (int i = 0; i < ALines; ++i)
            lines << QStringLiteral("line %1").arg(i + 1);
        for (TWrenpad *editor : {FLeft, FRight}) {
            editor->SetText(lines.join(QLatin1Char('\n')));
            editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        FWindow->resize(900, 1200);
        FWindow->show();
        QApplication::processEvents();
        const int frame = FLeft->height() - FLeft->viewport()->height();
        for (TWrenpad *editor : {FLeft, FRight}) {
            editor->setGeometry(editor == FLeft ? 0 : 450, 0, 400, AVisible * editor->LineHeight() + frame + 1);
            editor->SizeOrFontChanged(false);
        }
        FBar->setGeometry(410, 0, 40, AHeight);
        FBar->SetEditorLeft(FLeft);
        FBar->SetEditorRight(FRight);
        QApplication::processEvents();
        FBar->Invalidate();
        ASSERT_EQ(FLeft->LineNumbersCount(), ALines);
        ASSERT_EQ(FBar->VisibleLines(), AVisible);
    }
    QImage Image() { return FBar->grab().toImage(); }
    void Click(int Y)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, Y), FBar->mapToGlobal(QPointF(5, Y)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FBar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, Y), FBar->mapToGlobal(QPointF(5, Y)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(FBar, &release);
    }

    std::unique_ptr<QWidget> FWindow;
    TWrenpad *FLeft = nullptr;
    TWrenpad *FRight = nullptr;
    TWrenpadCompareScrollBar *FBar = nullptr;
};

TEST_F(CompareOverviewTest, TopLineMovesTheMapInProportionAndClampsToTheLastPage)
{
    Build(1000, 50, 400);
    struct TCase
    {
        int Set, TopLine, ScrollBarTopLine;
    };
    // b = trunc((H - V) * t / (N - V)): 350 * 500 / 950 = 184.
    const TCase cases[] = {{500, 500, 316}, {5000, 951, 601}, {-3, 1, 1}, {1, 1, 1}, {951, 951, 601}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Set);
        FBar->SetTopLine(c.Set);
        EXPECT_EQ(FBar->TopLine(), c.TopLine);
        EXPECT_EQ(FBar->ScrollBarTopLine(), c.ScrollBarTopLine);
        EXPECT_EQ(FLeft->TopLine(), c.TopLine);
        EXPECT_EQ(FRight->TopLine(), c.TopLine);
    }
}

TEST_F(CompareOverviewTest, PixelRowsShowEachSidesFlagsInItsHalf)
{
    Build(1000, 50, 400);
    // Visible box at top line 500: pixel rows 184 .. 233 (lines 500 .. 549); line index i is drawn
    // at row i + 1 - 316.
    FLeft->Lines()->IncludeFlag(519, Flag::sfModify);     // row 204, left half, inside
    FRight->Lines()->IncludeFlag(519, Flag::sfModify);    // row 204, right half, inside
    FLeft->Lines()->IncludeFlag(330, Flag::sfEmptyLine);  // row 15, right half, outside
    FRight->Lines()->IncludeFlag(599, Flag::sfEmptyLine); // row 284, left half, outside
    FBar->SetTopLine(500);
    ASSERT_EQ(FBar->ScrollBarTopLine(), 316);
    const QImage image = Image();
    const int half = FBar->width() / 2;
    const QRgb inside = qRgb(255, 107, 107), outside = qRgb(252, 230, 230);
    const auto at = [&](int X, int Y) { return image.pixel(X, Y) | 0xFF000000u; };
    EXPECT_EQ(at(3, 204), inside);
    EXPECT_EQ(at(half + 3, 204), inside);
    EXPECT_EQ(at(half + 3, 15), outside);
    EXPECT_NE(at(3, 15), outside);
    EXPECT_EQ(at(3, 284), outside);
    EXPECT_NE(at(half + 3, 284), outside);
    EXPECT_NE(at(3, 205), inside);

    // A text shorter than the view: the top line stays 1 and the box starts at row 0, where the
    // first line's change is drawn.
    Build(10, 50, 400);
    FLeft->Lines()->IncludeFlag(0, Flag::sfModify);
    FBar->SetTopLine(5);
    EXPECT_EQ(FBar->TopLine(), 1);
    EXPECT_EQ(FBar->ScrollBarTopLine(), 1);
    EXPECT_EQ(Image().pixel(3, 0) | 0xFF000000u, inside);
    // Different line counts (an edit before the next pass): only the background.
    FRight->Lines()->Add(QStringLiteral("more"));
    EXPECT_NE(Image().pixel(3, 0) | 0xFF000000u, inside);
}

TEST_F(CompareOverviewTest, ClicksJumpAndDragsScrollBothEditors)
{
    Build(1000, 50, 400);
    FBar->SetTopLine(500);
    // Inside the box: the clicked line becomes the top line.
    Click(184 + 10);
    EXPECT_EQ(FBar->TopLine(), 510);
    FBar->SetTopLine(500);
    // Outside: steps of a fifth of the way, ending with the clicked line in the middle.
    std::vector<int> tops;
    struct TRecorder : QObject
    {
        TWrenpadCompareScrollBar *Bar;
        std::vector<int> *Tops;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Paint && (Tops->empty() || Tops->back() != Bar->TopLine()))
                Tops->push_back(Bar->TopLine());
            return false;
        }
    } recorder;
    recorder.Bar = FBar;
    recorder.Tops = &tops;
    FBar->installEventFilter(&recorder);
    Click(350); // line 666; its middle position is 641, the step (641 - 500) / 5 = 28
    FBar->removeEventFilter(&recorder);
    EXPECT_EQ(tops, (std::vector<int>{528, 556, 584, 612, 640, 641}));
    EXPECT_EQ(FLeft->TopLine(), 641);
    EXPECT_EQ(FRight->TopLine(), 641);

    // Dragging the box to the bottom of the bar scrolls to the last page.
    FBar->SetTopLine(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 10), FBar->mapToGlobal(QPointF(5, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FBar, &press);
    for (int y = 20; y <= 420; y += 20) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, y), FBar->mapToGlobal(QPointF(5, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FBar, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 420), FBar->mapToGlobal(QPointF(5, 420)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FBar, &release);
    EXPECT_EQ(FBar->TopLine(), 951);
    EXPECT_EQ(FLeft->TopLine(), 951);
    EXPECT_EQ(FRight->TopLine(), 951);
    EXPECT_GT(FBar->ScrollBarTopLine(), 1);
}

} // namespace
