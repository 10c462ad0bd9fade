// A file already open, opened again through the Open dialog from another tab: its tab comes forward
// and the header strip (encoding, highlighter, theme) shows its own, not the previous tab's.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

namespace {

using e2e::WaitMs;

class OpenAgainTest : public e2e::ProgramFixture
{
protected:
    // The header strip along the top of the window.
    QImage Strip(const QString &AWindow)
    {
        const QImage shot = Screenshot(AWindow);
        return shot.copy(0, 0, shot.width(), 20);
    }

    ::testing::AssertionResult OpenByName(const QString &AWindow, const QString &AFilename)
    {
        Keys(AWindow, {QStringLiteral("ctrl+o")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Open$"));
        if (dialog.isEmpty())
            return ::testing::AssertionFailure() << "Ctrl+O showed no Open dialog";
        Keys(dialog, {QStringLiteral("ctrl+a")});
        Type(dialog, AFilename);
        Keys(dialog, {QStringLiteral("Return")});
        if (!WaitUntilGone(QStringLiteral("^Open$")))
            return ::testing::AssertionFailure() << "the Open dialog stayed after Enter";
        const QString expected = QStringLiteral("Quillmate - ") + AFilename;
        if (WaitForTitle(AWindow, expected) != expected)
            return ::testing::AssertionFailure() << "no title " << expected.toStdString();
        QThread::msleep(500);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(OpenAgainTest, TheHeaderStripFollowsTheFileOpenedAgain)
{
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString source = folder + QStringLiteral("/a.cpp");
    const QString data = folder + QStringLiteral("/b.json");
    WriteFile(source, QByteArrayLiteral("int main() { return 0; }\n"));
    WriteFile(data, QByteArrayLiteral("{\"a\": 1}\n"));
    Start({QStringLiteral("-noini"), source});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);
    // "C++" as the command line's file set it.
    const QImage cpp = Strip(window);
    ASSERT_FALSE(cpp.isNull());

    ASSERT_TRUE(OpenByName(window, data));
    const QImage json = Strip(window);
    ASSERT_NE(json, cpp) << "the strip shows no difference between a C++ and a JSON file";

    ASSERT_TRUE(OpenByName(window, source));
    EXPECT_EQ(Strip(window), cpp) << "the strip kept the JSON file's items";
}

} // namespace
