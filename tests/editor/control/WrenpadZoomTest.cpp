// Zooming the control: every size scales from the screen's resolution, and each zoom undoes the last.

#include "editor/control/Wrenpad.h"

#include <gtest/gtest.h>

namespace {

// The sizes a zoom scales.
std::vector<int> Sizes(TCustomWrenpad &AEditor)
{
    TWrenpadFonts &fonts = AEditor.Fonts();
    return {fonts.CodeFoldingHint().Height(), fonts.CompletionProposal().Height(),
            fonts.LineNumbers().Height(), fonts.Minimap().Height(), fonts.Ruler().Height(),
            fonts.Text().Height(), AEditor.Minimap().Width(), AEditor.Ruler().Height(),
            AEditor.CodeFolding().Width(), AEditor.CompletionProposal().Width(),
            AEditor.Search().Map().Width(),
            // Image sizes and offsets scale by whole factors, back down as well as up.
            AEditor.LeftMargin().Bookmarks().LeftMargin(), AEditor.LeftMargin().Marks().LeftMargin(),
            AEditor.LeftMargin().Marks().OverlappingOffset()};
}

class WrenpadZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler goes in after the editor is shown and filled, so a scale raised during that
        // setup is not recorded and each test starts with an empty list.
        Editor.show();
        Editor.SetText(QStringLiteral("zoomed text"));
        Editor.OnChangeScale = [this](TCustomWrenpad *, int AMultiplier, int ADivider, bool AIsDpiChange) {
            // A scale reported with the flag false fails the test wherever it comes from, not only
            // in the tests that zoom.
            EXPECT_TRUE(AIsDpiChange);
            Scales.emplace_back(AMultiplier, ADivider);
        };
    }

    TWrenpad Editor;
    std::vector<std::pair<int, int>> Scales;
};

TEST_F(WrenpadZoomTest, ZoomingBackGivesTheFormerSizes)
{
    const std::vector<int> before = Sizes(Editor);
    const int textHeight = Editor.Fonts().Text().Height();
    const int charHeight = Editor.LineHeight();

    Editor.Zoom(150);
    ASSERT_EQ(Scales.size(), 1u);
    const auto [multiplier, base] = Scales[0];
    // Cross-multiplying checks the ratio without naming a resolution: with a base of 96, 150 %
    // gives 144, and 144 * 2 equals 96 * 3.
    EXPECT_EQ(multiplier * 2, base * 3);
    EXPECT_EQ(Editor.PixelsPerInch(), multiplier);
    EXPECT_EQ(Editor.ZoomPercentage(), 150);
    // MulDiv rounds its quotient where integer division would cut it off: a height of 15 becomes
    // 23, not 22.
    EXPECT_EQ(Editor.Fonts().Text().Height(), MulDiv(textHeight, 3, 2));
    EXPECT_GT(Editor.LineHeight(), charHeight);

    // A second zoom starts from 100 %: the way back raises no event.
    Editor.Zoom(200);
    EXPECT_EQ(Scales, (std::vector<std::pair<int, int>>{{multiplier, base}, {2 * base, base}}));
    EXPECT_EQ(Editor.Fonts().Text().Height(), 2 * textHeight);

    // Returning to 100 % adds no third entry. Comparing for equality shows that rounding at 150 %
    // and 200 % leaves no error behind.
    Editor.Zoom(100);
    EXPECT_EQ(Scales.size(), 2u);
    EXPECT_EQ(Sizes(Editor), before);
    EXPECT_EQ(Editor.LineHeight(), charHeight);
    EXPECT_EQ(Editor.PixelsPerInch(), base);
}

TEST_F(WrenpadZoomTest, ScalingFreesTheBookmarkImages)
{
    // Called for its side effect: the images have to exist before the test can see whether a scale
    // drops them.
    Editor.BookmarkImages();
    ASSERT_TRUE(Editor.BookmarkImagesMade());
    // The same factor changes nothing.
    Editor.ChangeObjectScale(120, 120, false);
    EXPECT_TRUE(Editor.BookmarkImagesMade());
    EXPECT_TRUE(Scales.empty());

    Editor.Zoom(125);
    EXPECT_FALSE(Editor.BookmarkImagesMade());
}

TEST_F(WrenpadZoomTest, ZoomToNothingIsIgnored)
{
    const std::vector<int> before = Sizes(Editor);
    // Both values run on one editor, so a size changed by the first would still show after the
    // second.
    for (int percentage : {0, -50}) {
        Editor.Zoom(percentage);
        EXPECT_EQ(Sizes(Editor), before);
        EXPECT_EQ(Editor.ZoomPercentage(), 100);
    }
    EXPECT_TRUE(Scales.empty());
}

} // namespace
