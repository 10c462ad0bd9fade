// The editor's clipboard as other programs on the X display see it, read and written by xclip while
// the control's event loop answers the selection requests.

#include "editor/model/Wrenpad.Utils.h"
#include "tests/editor/commands/EditingCase.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QGuiApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace {

using namespace editing;

// Runs xclip on the test display with AInput on its standard input, turning the event loop so that
// the control can serve the clipboard meanwhile; the bytes it wrote.
QByteArray Xclip(const QStringList &AArguments, const QByteArray &AInput = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral("xclip"),
                  QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + AArguments);
    EXPECT_TRUE(process.waitForStarted(5000)) << "xclip does not start";
    if (!AInput.isEmpty())
        process.write(AInput);
    process.closeWriteChannel();
    testsupport::TurnEventLoopUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip did not finish";
    return process.readAllStandardOutput();
}

class X11ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
    }
    void Select(TWrenpadTextPosition AStart, TWrenpadTextPosition AEnd)
    {
        Editor.SetTextPositionAndSelection(AEnd, AStart, AEnd);
    }
    TWrenpad Editor;
};

TEST_F(X11ClipboardTest, OtherProgramsReadTheCopiedTextAsUTF8)
{
    QUILLMATE_REQUIRE_XVFB();
    Editor.SetText(QStringLiteral("\u00e9\u20ac\U0001D11E\r\nnext"));
    Select({1, 0}, {1, 1});
    Editor.CopyToClipboard();
    EXPECT_EQ(Xclip({QStringLiteral("-o")}), QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\r\n"));
}

TEST_F(X11ClipboardTest, TheHTMLFormIsOfferedForSeveralLinesOnly)
{
    QUILLMATE_REQUIRE_XVFB();
    Editor.SetOption(TWrenpadOption::eoAddHTMLCodeToClipboard, true);
    Editor.SetText(QStringLiteral("one\r\ntwo"));
    const QStringList targets{QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")};

    Select({1, 0}, {3, 0});
    Editor.CopyToClipboard();
    QList<QByteArray> offered = Xclip(targets).split('\n');
    EXPECT_FALSE(offered.contains("text/html"));
    EXPECT_FALSE(offered.contains("HTML Format"));

    Select({1, 0}, {2, 1});
    Editor.CopyToClipboard();
    offered = Xclip(targets).split('\n');
    EXPECT_TRUE(offered.contains("text/html"));
    EXPECT_TRUE(offered.contains("HTML Format"));
    const QByteArray document = Xclip({QStringLiteral("-t"), HTMLClipboardFormat(), QStringLiteral("-o")});
    auto field = [&document](const char *AName) {
        const qsizetype at = document.indexOf(AName);
        return at < 0 ? -1 : document.mid(at + qsizetype(qstrlen(AName)), 8).toInt();
    };
    const int start = field("StartFragment:");
    const int end = field("EndFragment:");
    ASSERT_GT(start, 0);
    ASSERT_GT(end, start);
    EXPECT_EQ(QString::fromUtf8(document.mid(start, end - start)), Editor.TextToHTML(true));
}

TEST_F(X11ClipboardTest, TextFromAnotherProgramPastesAsOneStep)
{
    QUILLMATE_REQUIRE_XVFB();
    SetMarkedText(Editor, "a|b");
    Xclip({QStringLiteral("-i")}, QByteArray("one\ntwo"));
    // The X clipboard changes hands asynchronously: wait until this program has heard of the new owner.
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::clipboard()->text() != QStringLiteral("one\ntwo") && waited.elapsed() < 5000)
        testsupport::TurnEventLoop(20);
    Editor.PasteFromClipboard();
    EXPECT_TRUE(HasMarkedText(Editor, "aone\ntwo|b"));
    Editor.DoUndo();
    EXPECT_TRUE(HasMarkedText(Editor, "a|b"));
}

} // namespace
