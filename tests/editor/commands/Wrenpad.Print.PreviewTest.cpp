// The print preview: page sizes by scale mode, page keys and the wheel.

#include "editor/control/Wrenpad.h"
#include "editor/commands/Wrenpad.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Sizes the widget so that its viewport, not its outer frame, has ASize. The frame is measured as
// the difference between the two and added. Events are processed each time so that the layout
// settles before the next measurement.
void SetClientSize(TWrenpadPrintPreview &APreview, QSize ASize)
{
    APreview.resize(ASize);
    for (int i = 0; i < 2; ++i) // the bars may come or go with the size
    {
        const QSize frame = APreview.size() - APreview.viewport()->size();
        APreview.resize(ASize + frame);
        QApplication::processEvents();
    }
}

// Adds one line at a time until the text just spills onto a second page, so the result doesn't
// depend on font or page size. Each round needs a new editor because the print object takes
// ownership of the one it gets.
std::unique_ptr<TWrenpadPrint> TwoPages()
{
    auto print = std::make_unique<TWrenpadPrint>();
    auto editor = std::make_unique<TCustomWrenpad>();
    QStringList lines;
    for (int i = 0; print->PageCount() < 2; ++i) {
        lines << QStringLiteral("line %1").arg(i);
        editor = std::make_unique<TCustomWrenpad>();
        editor->SetText(lines.join(QLatin1Char('\n')));
        print->SetEditor(std::move(editor));
    }
    return print;
}

TEST(PrintPreview, PageSizeFollowsTheScaleMode)
{
    // An installed printer could bring its own page size, and the numbers below would no longer
    // hold.
    if (WrenpadPrinterInstalled())
        GTEST_SKIP() << "a printer is installed";
    TWrenpadPrint print;
    TWrenpadPrintPreview preview;
    preview.SetEditorPrint(&print);
    preview.show();
    preview.SetScaleMode(TWrenpadPreviewScale::pscWholePage);
    const struct
    {
        QSize Client;
        // The height is the limit in both cases: the page is 24 pixels lower than the client area,
        // and the width follows from the page's proportions, 776 * 794 / 1122 = 549.
        QSize Page;
    } cases[] = {{{600, 800}, {549, 776}}, {{1000, 500}, {337, 476}}};
    for (const auto &c : cases) {
        SetClientSize(preview, c.Client);
        ASSERT_EQ(preview.viewport()->size(), c.Client);
        EXPECT_EQ(preview.PageSize(), c.Page);
    }
    // The size at 100 percent depends on the screen resolution: 794 by 1122 pixels is an A4 page
    // at 96 dpi.
    ASSERT_EQ(preview.logicalDpiX(), 96);
    preview.SetScalePercent(100);
    EXPECT_EQ(preview.PageSize(), QSize(794, 1122));
}

TEST(PrintPreview, WheelAndPageKeys)
{
    auto print = TwoPages();
    TWrenpadPrintPreview preview;
    preview.SetEditorPrint(print.get());
    preview.show();
    SetClientSize(preview, {400, 300});
    preview.UpdatePreview();
    ASSERT_EQ(preview.PageCount(), 2);
    ASSERT_EQ(preview.PageNumber(), 1);

    // An angle of -360 is three wheel notches of 120 towards the user.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.viewport(), &wheel);
    EXPECT_EQ(preview.PageNumber(), 2);
    EXPECT_EQ(preview.ScrollPosition().y(), -240);

    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // The second page is the last, so the key must not lead beyond it.
    QApplication::sendEvent(&preview, &pageDown);
    EXPECT_EQ(preview.PageNumber(), 2);
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&preview, &pageUp);
    QApplication::sendEvent(&preview, &pageUp);
    EXPECT_EQ(preview.PageNumber(), 1);

    // Navigation through the methods tells the listener; painting a page does not fail.
    std::vector<int> shown;
    preview.OnPreviewPage = [&](TWrenpadPrintPreview *, int APage) { shown.push_back(APage); };
    preview.LastPage();
    preview.NextPage();
    preview.FirstPage();
    // NextPage on the last page still tells the listener, which is why 2 appears twice.
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 1}));
    const QImage image = preview.viewport()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    preview.SetEditorPrint(nullptr);
}

} // namespace
