// Document tabs in rows in the real program: with "Multiline" on, forty open files take several
// rows of tabs, and the document below them stands lower by at least a row.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

#include <climits>

namespace {

using e2e::WaitMs;

class MultiLineTabsTest : public e2e::ProgramFixture
{
protected:
    // The window with forty files open and the given Multiline setting.
    QImage Window(bool AMultiLine, const QStringList &AFiles)
    {
        EXPECT_TRUE(QDir().mkpath(SettingsFolder()));
        WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nDocMultiLine=") +
                                      (AMultiLine ? "True" : "False") +
                                      "\nDocSaveTabs=False\nOutputSaveTabs=False\n");
        QProcess *program = Start(QStringList{QStringLiteral("-noskin")} + AFiles);
        const QString window = WaitForWindow();
        EXPECT_FALSE(window.isEmpty());
        if (window.isEmpty())
            return QImage();
        XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
        EXPECT_TRUE(WaitForTitle(window, QStringLiteral("f40.txt")).contains(QStringLiteral("f40.txt")));
        const QImage image = SettledScreenshot(window);
        Keys(window, {QStringLiteral("alt+F4")});
        EXPECT_TRUE(EndsNormally(program));
        return image;
    }

    // The pixels of rows [AY, AY + AHeight) of A that differ from the rows ADown lower in B, the
    // right edge (the scroll bar, whose thumb follows the height) left out.
    static int Mismatch(const QImage &A, const QImage &B, int AY, int AHeight, int ADown)
    {
        int count = 0;
        for (int y = AY; y < AY + AHeight; ++y)
            for (int x = 0; x < A.width() - 40; ++x)
                count += A.pixel(x, y) != B.pixel(x, y + ADown);
        return count;
    }
};

TEST_F(MultiLineTabsTest, FortyFilesTakeSeveralRowsOfTabsWithMultilineOn)
{
    QStringList files;
    for (int i = 1; i <= 40; ++i) {
        const QString name = FilesDir() + QStringLiteral("/f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        WriteFile(name, QStringLiteral("line %1 of the file\n").arg(i).toUtf8());
        files << name;
    }
    const QImage single = Window(false, files);
    const QImage rows = Window(true, files);
    ASSERT_FALSE(single.isNull());
    ASSERT_FALSE(rows.isNull());
    ASSERT_EQ(single.size(), rows.size());

    // The tab row is where the two windows first differ.
    int top = -1;
    for (int y = 0; y < single.height() && top < 0; ++y)
        for (int x = 0; x < single.width() - 40; ++x)
            if (single.pixel(x, y) != rows.pixel(x, y)) {
                top = y;
                break;
            }
    ASSERT_GE(top, 0) << "Multiline changed nothing in the window";

    // A band of the document below the single row of tabs: its first lines and their gutter. With
    // the tabs in rows the same band stands lower by the rows added above it.
    const int band = top + 45;
    const int height = 50;
    ASSERT_LT(band + height + 300, single.height());
    int best = 0;
    int bestMismatch = INT_MAX;
    for (int down = 0; down <= 250; ++down) {
        const int mismatch = Mismatch(single, rows, band, height, down);
        if (mismatch < bestMismatch) {
            bestMismatch = mismatch;
            best = down;
        }
    }
    const int area = height * (single.width() - 40);
    // The band holds the document (it is not the same at its own height in both windows)...
    EXPECT_GT(Mismatch(single, rows, band, height, 0), area / 50);
    // ...and is found again, whole, at least a tab row (20 pixels) lower.
    EXPECT_LT(bestMismatch, area / 100) << "the document was not found again below the rows";
    EXPECT_GE(best, 20) << "the tabs took no second row";
}

} // namespace
