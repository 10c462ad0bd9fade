// The hint of a collapsed block: which lines it shows, its row height and where it goes on the
// desktop.

#include "editor/control/Wrenpad.CodeFolding.Hint.Form.h"
#include "editor/control/Wrenpad.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Tests the hint by two routes. One goes through an editor filled by the fixture, which is asked
// to show the hint for a fold range; the other builds the form directly and gives it its rows by
// hand. The range class only answers fixed line numbers and ignores changes, so the first route
// needs no scan to find a block.
class TFixedRange : public IWrenpadFoldRange
{
public:
    TFixedRange(int AFrom, int ATo) : FFrom(AFrom), FTo(ATo) {}
    int FromLine() const override { return FFrom; }
    int ToLine() const override { return FTo; }
    bool Collapsed() const override { return true; }
    void SetCollapsed(bool) override {}
    bool ParentCollapsed() const override { return false; }
    void SetParentCollapsed(bool) override {}
    bool Collapsable() const override { return true; }
    void MoveBy(int) override {}
    void Widen(int) override {}

private:
    int FFrom;
    int FTo;
};

class FoldHintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        QStringList lines;
        // The leading tab must come out as four spaces in the expected rows, which ties them to
        // the tab width of 4 set below.
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("\tline %1").arg(i);
        Editor.Lines()->SetText(lines.join(QStringLiteral("\r\n")));
        Editor.CodeFolding().Hint().SetRowCount(5);
        Editor.Tabs().SetWidth(4);
    }
    QRect Desktop() const { return QGuiApplication::primaryScreen()->virtualGeometry(); }

    TWrenpad Editor;
};

TEST_F(FoldHintTest, LinesOfTheBlock)
{
    const struct
    {
        int From, To;
        QStringList Expected;
    } cases[] = {
        {2, 4, {"    line 2", "    line 3", "    line 4"}},
        {1,
         20,
         {"    line 1", "    line 2", "    line 3", "    line 4", "    line 5", "    line 6", "    line 7",
          "..."}},
    };
    for (const auto &c : cases) {
        TFixedRange range(c.From, c.To);
        // The form of the first pass is not freed before the second, so the second list must
        // replace the first, not extend it.
        Editor.ShowCodeFoldingHintForm(&range, QPoint(10, 10));
        ASSERT_NE(Editor.CodeFoldingHintForm(), nullptr);
        EXPECT_EQ(Editor.CodeFoldingHintForm()->ItemList(), c.Expected) << c.From;
        EXPECT_TRUE(Editor.CodeFoldingHintForm()->isVisible());
    }
    Editor.FreeCodeFoldingHintForm();
    EXPECT_EQ(Editor.CodeFoldingHintForm(), nullptr);
}

TEST_F(FoldHintTest, RowHeightAndPlacement)
{
    TWrenpadCodeFoldingHintForm form(&Editor);
    EXPECT_EQ(form.EffectiveItemHeight(),
              QFontMetrics(form.Font()).height());
    form.SetItemHeight(20);
    EXPECT_EQ(form.EffectiveItemHeight(), 20);
    form.SetItemList({QStringLiteral("first line"), QStringLiteral("second")});
    const QRect desktop = Desktop();
    // QRect::right() is left + width - 1. On a desktop 800 wide from 0, x is 796 and the form's
    // outer edge must move back to 795.
    form.Execute(desktop.right() - 3, 10);
    EXPECT_EQ(form.geometry().right() + 1, desktop.right() + 1 - 5);
    EXPECT_EQ(form.height(), 2 * 20 + 2 * 2 + 2);
    // Ten pixels cannot hold the 46-pixel form, so it must open above the line.
    const int lineY = desktop.bottom() - 10;
    form.Execute(10, lineY);
    EXPECT_EQ(form.y(), lineY - form.height() - Editor.LineHeight() - 2);
    // The frame in the border colour, the text area in the background.
    form.SetBackgroundColor(clWhite);
    form.SetBorderColor(clRed);
    const QImage image = form.PaintToImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::red));
    // One pixel in from the bottom left corner, just inside the frame.
    EXPECT_EQ(QColor(image.pixel(1, image.height() - 2)), QColor(Qt::white));
}

} // namespace
