// The print preview window: zoom steps, status texts and stored geometry.

#include "editor/commands/Vimbrel.Form.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.h"
#include "editor/control/Wrenpad.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(PrintPreviewForm, ZoomStepsAndStatusTexts)
{
    TPrintPreviewForm form;
    auto editor = std::make_unique<TCustomWrenpad>();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line");
    // Two hundred lines are enough for the two pages the test needs: the next-page action can only
    // be enabled on page 1 if another page follows.
    editor->SetText(lines.join(QLatin1Char('\n')));
    form.EditorPrint()->SetEditor(std::move(editor));
    form.show();
    const int pages = form.PrintPreview()->PageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(form.StatusLabel(0)->text(), QStringLiteral(" Page: 1 of %1").arg(pages));
    EXPECT_EQ(form.StatusLabel(1)->text(), QStringLiteral("100%"));
    EXPECT_FALSE(form.ActionPrevious->isEnabled());
    EXPECT_TRUE(form.ActionNext->isEnabled());

    const struct
    {
        TWrenpadPreviewScale Mode;
        int Percent;
        bool In;
        int Expected;
    } cases[] = {
        {TWrenpadPreviewScale::pscUserScaled, 40, false, 25},
        {TWrenpadPreviewScale::pscUserScaled, 390, true, 400},
        {TWrenpadPreviewScale::pscWholePage, 150, true, 100},
    };
    for (const auto &c : cases) {
        // The mode is set last so that it is the one in force when the zoom starts. User scaling
        // moves to the neighbouring step, 40 down to 25 and 390 up to 400, while zooming in from
        // the whole-page mode gives 100 whatever percentage was set before, here 150.
        form.PrintPreview()->SetScalePercent(c.Percent);
        form.PrintPreview()->SetScaleMode(c.Mode);
        c.In ? form.ZoomIn() : form.ZoomOut();
        EXPECT_EQ(form.PrintPreview()->ScalePercent(), c.Expected);
        EXPECT_EQ(form.TrackBarZoom()->value(), c.Expected);
        EXPECT_EQ(form.StatusLabel(1)->text(), QStringLiteral("%1%").arg(c.Expected));
    }
    form.ActionLast->trigger();
    // One arg call fills both places, since it replaces every occurrence of the same marker.
    EXPECT_EQ(form.StatusLabel(0)->text(), QStringLiteral(" Page: %1 of %1").arg(pages));
    EXPECT_FALSE(form.ActionNext->isEnabled());
}

TEST(PrintPreviewForm, GeometryGoesThroughTheApplication)
{
    QRect saved;
    // The services are shared by all preview forms, and this callback holds a reference to a local
    // variable. They are therefore reset before the test ends, but only after the inner block has
    // closed and destroyed the form, which still needs them to save.
    PrintPreviewFormServices().SaveGeometry = [&](const QRect &AGeometry) { saved = AGeometry; };
    PrintPreviewFormServices().LoadGeometry = [](QRect &AGeometry) {
        AGeometry = QRect(40, 50, 700, 400);
        return true;
    };
    {
        TPrintPreviewForm form;
        // Checked before the form is shown, so the stored geometry has to be applied during
        // construction.
        EXPECT_EQ(form.size(), QSize(700, 400));
        form.show();
        form.close();
    }
    PrintPreviewFormServices() = {};
    EXPECT_EQ(saved.size(), QSize(700, 400));
}

} // namespace
