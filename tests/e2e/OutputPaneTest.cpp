// The output pane docked right of the editor columns by its setting, shown from the main menu's
// View > Output in the real program.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

namespace {

using e2e::WaitMs;

class OutputPaneTest : public e2e::ProgramFixture
{
protected:
    void Click(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(300);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
    }
    // Pixels of AColour in the rectangle.
    static int Count(const QImage &AImage, QRgb AColour, const QRect &ARect)
    {
        int count = 0;
        for (int y = ARect.top(); y <= ARect.bottom() && y < AImage.height(); ++y)
            for (int x = ARect.left(); x <= ARect.right() && x < AImage.width(); ++x)
                count += (AImage.pixel(x, y) & 0xFFFFFF) == (AColour & 0xFFFFFF);
        return count;
    }
};

TEST_F(OutputPaneTest, DockedRightTakesTheRightOfTheColumnsFromTopToBottom)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("x\n"));
    const QString folder = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(folder + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\nMenuBarVisible=True\nOutputAlign=1\n"));
    QProcess *program = Start({QStringLiteral("-noskin"), a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);
    Click(window, 400, 300);

    // The editor's background, and where the pane will stand: the right third, the foot on the left.
    QImage before = Screenshot(window);
    ASSERT_FALSE(before.isNull());
    const QRgb editor = before.pixel(400, 400);
    const QRect right(720, 160, 260, 480);
    const QRect footLeft(80, 600, 500, 50);
    ASSERT_GT(Count(before, editor, right), right.width() * right.height() / 2);

    // The main menu, View (its submenu opens under the pointer), Output.
    const QStringList shown = ShownWindows(program);
    Click(window, 15, 10);
    const QString menu = WaitForPopupMenu(program, shown);
    ASSERT_FALSE(menu.isEmpty()) << "the main menu's button opened no menu";
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("47"),
             QStringLiteral("73")});
    ASSERT_FALSE(WaitForPopupMenu(program, shown + QStringList{menu}).isEmpty())
        << "the pointer on View opened no submenu";
    Click(window, 237, 135);

    QImage after;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs) {
        after = Screenshot(window);
        if (!after.isNull() && Count(after, editor, right) == 0)
            break;
        QThread::msleep(300);
    }
    EXPECT_EQ(Count(after, editor, right), 0) << "the output pane does not stand right of the columns";
    // The columns keep their whole height: the foot is still the editor's.
    EXPECT_GT(Count(after, editor, footLeft), footLeft.width() * footLeft.height() / 2);

    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
