// The editor zoom from the keyboard in the real program, with the status bar's zoom slider shown: Ctrl+=
// (the plus key of a US keyboard) zooms in, Ctrl+- out, Ctrl+0 back to 100 %, seen in the width of the
// text on the screen; none of them types its character into the document.

#include "tests/e2e/ProgramFixture.h"

#include <QHash>

namespace {

using e2e::WaitMs;

class ZoomKeysTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetKeyboardLayout(QStringLiteral("us"));
    }

    // The right end of the text's ink in the band of rows [ATop, ABottom) below the tabs: the pixels
    // right of the line numbers that stand out from the commonest colour there.
    static int TextRight(const QImage &AShot, int ATop, int ABottom)
    {
        QHash<QRgb, int> counts;
        for (int y = ATop; y < ABottom; y += 2)
            for (int x = 60; x < AShot.width() - 20; x += 2)
                ++counts[AShot.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        int right = -1;
        for (int y = ATop; y < ABottom; ++y)
            for (int x = 60; x < AShot.width() - 20; ++x) {
                const QRgb p = AShot.pixel(x, y);
                if (qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background)) +
                        qAbs(qBlue(p) - qBlue(background)) >
                    150)
                    right = qMax(right, x);
            }
        return right;
    }

    // The text's right end once it has settled (two screenshots in a row agree).
    int SettledTextRight(const QString &AWindow)
    {
        int last = -2;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QImage shot = Screenshot(AWindow);
            const int right = shot.isNull() ? -1 : TextRight(shot, 60, 400);
            if (right == last)
                return right;
            last = right;
            QThread::msleep(300);
        }
        return last;
    }
};

TEST_F(ZoomKeysTest, CtrlEqualsMinusAndZeroZoomAndTypeNothing)
{
    const QString settings = FHome.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(
        settings + QStringLiteral("/quillmate.ini"),
        "[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\nStatusBarShowEditorZoom=True\r\n");
    const QString file = FilesDir() + QStringLiteral("/zoom.txt");
    WriteFile(file, "abcdefghijklmnopqrstuvwxyz\r\nabcdefghijklmnopqrstuvwxyz\r\n");
    Start({QStringLiteral("-noskin"), QStringLiteral("-inipath=") + settings, file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    Click(window, 600, 450);
    Keys(window, {QStringLiteral("ctrl+End")});
    const int normal = SettledTextRight(window);
    ASSERT_GT(normal, 60) << "no text seen in the editor";

    // Each key, and what the text's width does then against the width before it.
    struct TStep
    {
        const char *Key;
        int Direction; // 1 wider, -1 narrower, 0 as at 100 %
    };
    const TStep steps[] = {{"ctrl+equal", 1}, {"ctrl+equal", 1}, {"ctrl+minus", -1}, {"ctrl+0", 0}};
    int before = normal;
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Key);
        Keys(window, {QString::fromLatin1(step.Key)});
        const int now = SettledTextRight(window);
        if (step.Direction > 0)
            EXPECT_GT(now, before);
        else if (step.Direction < 0)
            EXPECT_LT(now, before);
        else
            EXPECT_EQ(now, normal);
        before = now;
    }

    // The document holds only what was typed.
    Type(window, QStringLiteral("X"));
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(file, "abcdefghijklmnopqrstuvwxyz\r\nabcdefghijklmnopqrstuvwxyz\r\nX", last))
        << last.constData();
}

} // namespace
