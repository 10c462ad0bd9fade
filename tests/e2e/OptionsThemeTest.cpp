// The colour theme page in the real program: Tools > Options opens on "Theme", the editor background
// of the theme is changed in the inspector, OK; the theme file is written into the "Themes" folder of
// the installed program and the open document shows the new background at once.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>
#include <QRegularExpression>

namespace {

using e2e::WaitMs;

class OptionsThemeTest : public e2e::ProgramFixture
{
protected:
    QImage WaitForScreen(const QString &AWindow, const std::function<bool(const QImage &)> &ATest)
    {
        QElapsedTimer timer;
        timer.start();
        QImage image;
        while (timer.elapsed() < WaitMs) {
            image = Screenshot(AWindow);
            if (!image.isNull() && ATest(image))
                break;
            QThread::msleep(300);
        }
        return image;
    }
    static int PixelsOf(const QImage &AImage, QRgb AColour)
    {
        int count = 0;
        for (int y = 0; y < AImage.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
            for (int x = 0; x < AImage.width(); ++x)
                count += (line[x] & 0xFFFFFF) == (AColour & 0xFFFFFF);
        }
        return count;
    }
    // The middle of the longest run of one colour other than the column's most common one: the
    // selected row of a list.
    static int SelectedRowY(const QImage &AImage, int AX, int AFromY, int AToY)
    {
        QHash<QRgb, int> counts;
        for (int y = AFromY; y < AToY; ++y)
            ++counts[AImage.pixel(AX, y)];
        QRgb base = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                base = it.key();
            }
        // The selection may be drawn as a gradient: a run of pixels far from the background.
        const auto far = [&](int AY) {
            const QRgb p = AImage.pixel(AX, AY);
            return std::abs(qRed(p) - qRed(base)) + std::abs(qGreen(p) - qGreen(base)) +
                       std::abs(qBlue(p) - qBlue(base)) >
                   150;
        };
        int best = -1, bestLength = 0, start = -1;
        for (int y = AFromY; y <= AToY; ++y) {
            const bool inRun = y < AToY && far(y);
            if (inRun && start < 0)
                start = y;
            else if (!inRun && start >= 0) {
                if (y - start > bestLength) {
                    bestLength = y - start;
                    best = (start + y) / 2;
                }
                start = -1;
            }
        }
        return bestLength >= 10 ? best : -1;
    }
};

TEST_F(OptionsThemeTest, AColourChangedOnTheThemePageIsWrittenAndShownByTheEditor)
{
    const QString program = InstallProgram();
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              "[Options]\nMenuBarVisible=True\nOptionsSelectedIndex=35\n"
              "[OptionsSize]\nWidth=900\nHeight=658\nTreeWidth=200\n");
    const QString doc = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(doc, "one\n");
    QProcess *process = StartInstalled(program, {QStringLiteral("-noskin"), doc});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(800);
    const QRgb red = qRgb(255, 0, 0);
    ASSERT_LT(PixelsOf(Screenshot(window), red), 100);

    Keys(window, {QStringLiteral("alt+t")});
    Click(window, 35, 77);
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    QThread::msleep(800);
    // Into the inspector below its rows, then by keys: Colors > Editor > Background (the seventh
    // colour of the group).
    const int inspectorX = 240;
    Click(options, inspectorX, 300);
    QStringList keys{QStringLiteral("Home"), QStringLiteral("Right")};
    for (int i = 0; i < 5; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Right");
    for (int i = 0; i < 7; ++i)
        keys << QStringLiteral("Down");
    for (const QString &key : keys) {
        Keys(options, {key});
        QThread::msleep(120);
    }
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), options, QString::number(inspectorX),
             QStringLiteral("380")});
    QThread::msleep(400);
    // The inspector lies between the Theme box and the bottom of the page's smallest height.
    const QImage rows = Screenshot(options);
    const int y = SelectedRowY(rows, inspectorX + 150, 60, 380);
    ASSERT_GT(y, 0) << "no selected row in the inspector";
    // The value cell: the colour box opens; "r" picks Red, which ends the edit.
    Click(options, inspectorX + 250, y);
    QThread::msleep(300);
    Keys(options, {QStringLiteral("r")});
    QThread::msleep(400);
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    const QString themeFile =
        InstalledRoot() + QStringLiteral("/share/quillmate/Themes/Windows 11 Dark.json");
    QByteArray last;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs && !QFileInfo::exists(themeFile))
        QThread::msleep(200);
    QFile file(themeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no theme file " << themeFile.toStdString();
    const QByteArray json = file.readAll();
    EXPECT_TRUE(QString::fromUtf8(json).contains(
        QRegularExpression(QStringLiteral("\"EditorBackground\"\\s*:\\s*\"clRed\""))))
        << json.left(2000).toStdString();

    const QImage shown =
        WaitForScreen(window, [&](const QImage &AImage) { return PixelsOf(AImage, red) > 20000; });
    EXPECT_GT(PixelsOf(shown, red), 20000) << "the editor does not show the red background";
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(process));
}

} // namespace
