// Paste follows what another program on the X display offers: xclip owns the clipboard with a text,
// then with only an image. The clipboard history records this program's own copies only.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the form against a clipboard owned by a real second process, under an X server the tests
// provide. Own() hands the clipboard to xclip and returns once Qt sees the offered type; after
// that a test can ask the form what it makes of it.
class ClipboardOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLMATE_REQUIRE_XVFB();
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
    }

    void TearDown() override
    {
        StopOwner();
        Form.reset();
        AppParams = TAppParams();
    }

    // xclip keeps the clipboard with AInput of type AType until it is stopped.
    void Own(const QString &AType, const QByteArray &AInput)
    {
        // The previous owner is ended first, so its formats cannot be mistaken for those of the
        // new one.
        StopOwner();
        Owner = std::make_unique<QProcess>();
        // With -quiet xclip stays in the foreground. Otherwise it would go on in a background
        // process that terminate() does not reach.
        Owner->start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), AType, QStringLiteral("-quiet")});
        ASSERT_TRUE(Owner->waitForStarted(5000)) << "xclip does not start";
        Owner->write(AInput);
        // xclip reads its input to the end before it takes the clipboard, so the channel has to be
        // closed.
        Owner->closeWriteChannel();
        // Until the window system tells the program of the new owner.
        QElapsedTimer timer;
        timer.start();
        // The event loop must turn for the change of owner to reach Qt. After 5 s the test is
        // marked as failed, but FAIL() leaves only this function and the caller goes on.
        while (timer.elapsed() < 5000) {
            testsupport::TurnEventLoop(50);
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (data && data->formats().contains(AType))
                return;
        }
        FAIL() << "the clipboard never offered " << AType.toStdString();
    }

    // Does nothing without an owner, so Own() and TearDown can both call it. A process that
    // ignores terminate() for 3 s is killed when the QProcess is destroyed.
    void StopOwner()
    {
        if (!Owner)
            return;
        Owner->terminate();
        Owner->waitForFinished(3000);
        Owner.reset();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    std::unique_ptr<QProcess> Owner;
};

TEST_F(ClipboardOwnerTest, PasteFollowsTheOwnersFormats)
{
    Form = std::make_unique<TMainForm>(QStringList{});
    Form->show();
    QApplication::processEvents();
    QAction *paste = Form->Action(QStringLiteral("ActionEditPaste"));
    ASSERT_NE(paste, nullptr);

    Own(QStringLiteral("text/plain"), QByteArrayLiteral("from another program"));
    Form->UpdateActionStates();
    EXPECT_TRUE(paste->isEnabled());

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    Own(QStringLiteral("image/png"), png);
    Form->UpdateActionStates();
    // An image alone offers no text, and Paste is switched off again.
    EXPECT_FALSE(paste->isEnabled());
}

// A little longer than the window system takes to tell the program of a change.
void Settle()
{
    // A fixed wait, because some tests expect that nothing happens and so have no condition to
    // poll for.
    testsupport::TurnEventLoopFor(300);
}

TEST_F(ClipboardOwnerTest, TheHistoryKeepsOnlyThisProgramsCopiesWhileItIsEnabled)
{
    Form = std::make_unique<TMainForm>(QStringList{});
    Form->show();
    QApplication::processEvents();
    OptionsContainer()->SetClipboardHistoryEnabled(true);
    // The option alone starts nothing; the monitor follows it when the window settings are
    // applied.
    Form->ApplyWindowSettings();
    EXPECT_TRUE(Form->ClipboardMonitorEnabled());

    // Another program's copy is its own business.
    Own(QStringLiteral("text/plain"), QByteArrayLiteral("from another program"));
    Settle();
    EXPECT_TRUE(Form->ClipboardHistory().isEmpty());

    // The editor's copy enters the history.
    TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
    editor->SetText(QStringLiteral("first copy"));
    editor->SelectAll();
    Form->UpdateActionStates();
    ASSERT_TRUE(Form->Action(QStringLiteral("ActionEditCopy"))->isEnabled());
    Form->Action(QStringLiteral("ActionEditCopy"))->trigger();
    Settle();
    EXPECT_EQ(Form->ClipboardHistory(), QStringList{QStringLiteral("first copy")});

    // Nothing is recorded while the history is off.
    OptionsContainer()->SetClipboardHistoryEnabled(false);
    Form->ApplyWindowSettings();
    EXPECT_FALSE(Form->ClipboardMonitorEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("second copy"));
    Settle();
    // Switching the history off stops the recording but keeps what was recorded.
    EXPECT_EQ(Form->ClipboardHistory(), QStringList{QStringLiteral("first copy")});
}

TEST_F(ClipboardOwnerTest, ARepeatKeepsItsPlaceAndTheCountBoundsTheList)
{
    Form = std::make_unique<TMainForm>(QStringList{});
    Form->show();
    QApplication::processEvents();
    OptionsContainer()->SetClipboardHistoryEnabled(true);
    OptionsContainer()->SetClipboardHistoryItemsCount(16);
    Form->ApplyWindowSettings();
    QClipboard *clipboard = QGuiApplication::clipboard();

    // The newest text goes to the front: "a" gives [a], "b" gives [b, a], and the second "a"
    // leaves the list alone. Moving it up would give [a, b].
    for (const char *text : {"a", "b", "a"}) {
        clipboard->setText(QString::fromLatin1(text));
        // Waits after each copy, so that each one is noticed by itself and not just the last.
        Settle();
    }
    EXPECT_EQ(Form->ClipboardHistory(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

    // Pictures are no texts.
    auto *data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    data->setImageData(image);
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
    Settle();
    EXPECT_EQ(Form->ClipboardHistory().size(), 2);

    Form->ClipboardHistory().clear();
    QStringList texts;
    // One more than the limit of 16: the list ends as "text 17" down to "text 2", and "text 1" has
    // dropped out.
    for (int i = 1; i <= 17; ++i) {
        texts.prepend(QStringLiteral("text %1").arg(i));
        clipboard->setText(texts.first());
        Settle();
    }
    EXPECT_EQ(Form->ClipboardHistory(), texts.mid(0, 16));

    // A count of 0 or less keeps nothing.
    OptionsContainer()->SetClipboardHistoryItemsCount(0);
    // The new limit takes effect at the next copy, without applying the settings again, and then
    // clears the 16 older texts as well.
    clipboard->setText(QStringLiteral("one more"));
    Settle();
    EXPECT_TRUE(Form->ClipboardHistory().isEmpty());
    // The options are shared within the process, so the limit of 0 is not left behind.
    OptionsContainer()->SetClipboardHistoryItemsCount(16);
}

TEST_F(ClipboardOwnerTest, AnOpenHistoryDialogIsRefilledAtEveryRecordedCopy)
{
    Form = std::make_unique<TMainForm>(QStringList{});
    Form->show();
    QApplication::processEvents();
    OptionsContainer()->SetClipboardHistoryEnabled(true);
    Form->ApplyWindowSettings();
    // Brings the action up to date first, since trigger() does nothing on a disabled action.
    Form->UpdateActionStates();
    Form->Action(QStringLiteral("ActionToolsClipboardHistory"))->trigger();
    TClipboardHistoryDialog *dialog = ClipboardHistoryDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->VirtualDrawTree->model()->rowCount(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("shown at once"));
    Settle();
    // Asserted, because the line below reads row 0.
    ASSERT_EQ(dialog->VirtualDrawTree->model()->rowCount(), 1);
    EXPECT_EQ(dialog->VirtualDrawTree->model()->index(0, 0).data().toString(),
              QStringLiteral("shown at once"));
    // Deleted here, ahead of the form that opened it, which goes in TearDown.
    delete dialog;
}

} // namespace
