// The Markdown toolbar and speech in the running program: the toolbar's Bold clicked as a user
// clicks it wraps the word at the caret, and Tools > Speech > Start speaking reads the document into
// a sound file.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

namespace {

using e2e::WaitMs;

class MarkdownToolbarTest : public e2e::ProgramFixture
{
protected:
    QString StartWith(const QByteArray &ASettings, const QString &AFile, const QStringList &AEnvironment = {})
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\n") + ASettings);
        for (const QString &entry : AEnvironment)
            qputenv(entry.section(QLatin1Char('='), 0, 0).toLocal8Bit(),
                    entry.section(QLatin1Char('='), 1).toLocal8Bit());
        // The toolbar is found by its light background: the plain look, without a skin.
        Start({QStringLiteral("-noskin"), QStringLiteral("-inipath=") + settings, AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(800);
        }
        return window;
    }


    void Click(const QString &AWindow, int X, int Y)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(X),
                 QString::number(Y), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(400);
    }

    // The rectangle of AAfter that differs from ABefore in the window's left strip (the text's caret
    // may blink meanwhile).
    static QRect Changed(const QImage &ABefore, const QImage &AAfter)
    {
        QRect box;
        if (ABefore.size() != AAfter.size())
            return box;
        for (int y = 0; y < ABefore.height(); ++y)
            for (int x = 0; x < qMin(60, ABefore.width()); ++x)
                if (ABefore.pixel(x, y) != AAfter.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static bool Dark(QRgb APixel) { return qGray(APixel) < 90; }

    // The toolbar's first button, found on screen: the toolbar stands at the left of the text's
    // (dark) area and starts at its top; its first button sits 3 pixels in.
    static QPoint FirstToolbarButton(const QImage &AImage)
    {
        if (AImage.isNull())
            return QPoint();
        // Low in the window the toolbar holds no button, only its light background.
        const int row = AImage.height() * 9 / 10;
        int left = 0;
        while (left < AImage.width() / 2 && !Dark(AImage.pixel(left, row)))
            ++left;
        if (left < 12 || left >= AImage.width() / 2)
            return QPoint();
        // The text area's top: the first dark block (no glyph of the bars above is one).
        const auto darkBlock = [&](int ATop) {
            for (int y = ATop; y < ATop + 10; ++y)
                for (int x = left + 40; x < left + 46; ++x)
                    if (!Dark(AImage.pixel(x, y)))
                        return false;
            return true;
        };
        int top = 0;
        while (top < row && !darkBlock(top))
            ++top;
        if (top >= row)
            return QPoint();
        return QPoint(left / 2, top + 3 + 12);
    }
};

TEST_F(MarkdownToolbarTest, BoldFromTheToolbarWrapsTheWordAtTheCaret)
{
    const QString doc = FilesDir() + QStringLiteral("/a.md");
    WriteFile(doc, "a word b");
    const QString window = StartWith(QByteArray(), doc);
    ASSERT_FALSE(window.isEmpty());
    QPoint bold;
    QElapsedTimer timer;
    timer.start();
    while (bold.isNull() && timer.elapsed() < WaitMs) {
        QThread::msleep(300);
        bold = FirstToolbarButton(Screenshot(window));
    }
    ASSERT_FALSE(bold.isNull()) << "no toolbar button at the window's left";
    // The caret into "word": Home, then three steps right, after a click that gives the focus.
    Click(window, 400, 300);
    Keys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("Right")});
    Click(window, bold.x(), bold.y());
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(doc, "a **word** b", last)) << last.constData();
}

TEST_F(MarkdownToolbarTest, StartSpeakingFromTheToolsMenuWritesSpeech)
{
    const QString sound = FHome.filePath(QStringLiteral("sound"));
    ASSERT_TRUE(QDir().mkpath(sound));
    const QString doc = FilesDir() + QStringLiteral("/speak.txt");
    WriteFile(doc, "Hello from the editor.");
    const QString window = StartWith(QByteArrayLiteral("MainMenuVisible=True\r\nMenuBarVisible=False\r\n"),
                                     doc, {QStringLiteral("QUILLMATE_SPEECH_WAV=") + sound});
    qunsetenv("QUILLMATE_SPEECH_WAV");
    ASSERT_FALSE(window.isEmpty());
    Click(window, 400, 300);
    // Tools is the fifth menu; down from its first item past the ones always enabled here (the AI
    // chat has no key and the clipboard monitor is off; the magnifier is there on X11) stands Speech,
    // ninth; its first item is Start speaking.
    Keys(window,
         {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
          QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    QStringList files;
    qint64 size = -1;
    QElapsedTimer timer;
    timer.start();
    // The file is complete once its size stays put.
    while (timer.elapsed() < WaitMs) {
        files = QDir(sound).entryList({QStringLiteral("*.wav")}, QDir::Files);
        if (files.size() == 1) {
            const qint64 now = QFileInfo(sound + QLatin1Char('/') + files.first()).size();
            if (now > 44 && now == size)
                break;
            size = now;
        }
        QThread::msleep(1000);
    }
    ASSERT_EQ(files.size(), 1) << "one sound file for the document";
    QByteArray out, err;
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("sox"),
        {sound + QLatin1Char('/') + files.first(), QStringLiteral("-n"), QStringLiteral("stat")},
        QByteArray(), "sox", out, 0, 60000, &err));
    double seconds = 0, rms = 0;
    for (const QByteArray &line : err.split('\n')) {
        if (line.startsWith("Length (seconds):"))
            seconds = line.mid(17).trimmed().toDouble();
        if (line.startsWith("RMS     amplitude:"))
            rms = line.mid(18).trimmed().toDouble();
    }
    EXPECT_GT(seconds, 0.8) << err.constData();
    EXPECT_GT(rms, 0.01) << "speech, not silence";
}

} // namespace
