// The clipboard monitor on a real X display, with xclip and xsel as the other programs that change
// the clipboard.

#include "app/framework/Vimbrant.ClipboardMonitor.h"
#include "app/framework/Vimbrel.Messages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Runs the program (xclip forks a server of the clipboard and returns) and turns the event loop
// meanwhile.
void RunProgram(const QString &AProgram, const QStringList &AArguments,
                const QByteArray &AInput = QByteArray())
{
    QProcess process;
    process.start(AProgram, AArguments);
    ASSERT_TRUE(process.waitForStarted(5000)) << AProgram.toStdString() << " does not start";
    if (!AInput.isEmpty())
        process.write(AInput);
    process.closeWriteChannel();
    testsupport::TurnEventLoopUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << AProgram.toStdString() << " did not finish";
}

void Copy(const QByteArray &AText)
{
    RunProgram(QStringLiteral("xclip"),
               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")}, AText);
}

// Turns the event loop until this program sees AText on the clipboard and ACount has reached
// AWanted (at most 5 s), then a little longer, so that a surplus notification would be counted too.
void Settle(const QString &AText, const int &ACount, int AWanted)
{
    QElapsedTimer timer;
    timer.start();
    while ((ACount < AWanted || QGuiApplication::clipboard()->text() != AText) && timer.elapsed() < 5000)
        testsupport::TurnEventLoop(20);
    testsupport::TurnEventLoopFor(300);
}

class ClipboardMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLMATE_REQUIRE_XVFB();
        // A change left over from the test before is heard here, not in the counts below.
        Copy("start");
        Settle(QStringLiteral("start"), FCount, 0);
        FMonitor = std::make_unique<TMyClipboardMonitor>();
        FMonitor->OnChange = [this](QObject *ASender) {
            EXPECT_EQ(ASender, FMonitor.get());
            ++FCount;
        };
    }
    void TearDown() override { SetMessageBoxHook(FPreviousHook); }

    int FCount = 0;
    TMessageBoxHook FPreviousHook;
    std::unique_ptr<TMyClipboardMonitor> FMonitor;
};

TEST_F(ClipboardMonitorTest, EachChangeByAnotherProgramIsToldOnce)
{
    EXPECT_TRUE(FMonitor->Enabled());
    for (int i = 1; i <= 3; ++i) {
        const QByteArray text = QByteArray("text ") + QByteArray::number(i);
        Copy(text);
        Settle(QString::fromLatin1(text), FCount, i);
    }
    EXPECT_EQ(FCount, 3);
    // Emptied by another program: the contents changed too.
    RunProgram(QStringLiteral("xsel"), {QStringLiteral("--clipboard"), QStringLiteral("--clear")});
    Settle(QString(), FCount, 4);
    EXPECT_EQ(FCount, 4);
}

TEST_F(ClipboardMonitorTest, EnabledTwiceListensOnce)
{
    FMonitor->SetEnabled(true);
    FMonitor->SetEnabled(true);
    Copy("once");
    Settle(QStringLiteral("once"), FCount, 1);
    EXPECT_EQ(FCount, 1);
}

TEST_F(ClipboardMonitorTest, DisabledOrDestroyedHearsNothing)
{
    FMonitor->SetEnabled(false);
    EXPECT_FALSE(FMonitor->Enabled());
    Copy("while disabled");
    Settle(QStringLiteral("while disabled"), FCount, 0);
    EXPECT_EQ(FCount, 0);

    // Enabled again it listens again; destroyed while enabled, a change reaches no freed object.
    FMonitor->SetEnabled(true);
    Copy("enabled again");
    Settle(QStringLiteral("enabled again"), FCount, 1);
    EXPECT_EQ(FCount, 1);
    FMonitor.reset();
    Copy("after the monitor");
    Settle(QStringLiteral("after the monitor"), FCount, 0);
    EXPECT_EQ(FCount, 1);
}

TEST_F(ClipboardMonitorTest, AFailingHandlerIsReportedAndTheNextChangeIsStillTold)
{
    QStringList reported;
    FPreviousHook =
        SetMessageBoxHook([&reported](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            reported << AText;
            return mrOk;
        });
    FMonitor->OnChange = [this](QObject *) {
        if (++FCount == 1)
            throw std::runtime_error("handler failed");
    };
    Copy("first");
    Settle(QStringLiteral("first"), FCount, 1);
    Copy("second");
    Settle(QStringLiteral("second"), FCount, 2);
    EXPECT_EQ(FCount, 2);
    EXPECT_EQ(reported, QStringList{QStringLiteral("handler failed")});
}

} // namespace
