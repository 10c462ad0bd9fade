// Paste follows what another program on the X display offers: xclip owns the clipboard with a text,
// then with only an image.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "tests/support/Xvfb.h"
#include "tests/app/PrivateSettings.h"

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

#include <gtest/gtest.h>

#include <memory>

namespace {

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
        StopOwner();
        Owner = std::make_unique<QProcess>();
        Owner->start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), AType, QStringLiteral("-quiet")});
        ASSERT_TRUE(Owner->waitForStarted(5000)) << "xclip does not start";
        Owner->write(AInput);
        Owner->closeWriteChannel();
        // Until the window system tells the program of the new owner.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (data && data->formats().contains(AType))
                return;
        }
        FAIL() << "the clipboard never offered " << AType.toStdString();
    }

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
    EXPECT_FALSE(paste->isEnabled());
}

TEST_F(ClipboardOwnerTest, TheHistoryCollectsWhatOthersCopyWhileItIsEnabled)
{
    Form = std::make_unique<TMainForm>(QStringList{});
    Form->show();
    QApplication::processEvents();
    // Until this program sees the text, then a little longer for the history to take it.
    auto waitFor = [](const QString &AText) {
        QElapsedTimer timer;
        timer.start();
        while (QGuiApplication::clipboard()->text() != AText && timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        timer.restart();
        while (timer.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    OptionsContainer()->SetClipboardHistoryEnabled(true);
    Form->ApplyWindowSettings();
    EXPECT_TRUE(Form->ClipboardMonitorEnabled());
    Own(QStringLiteral("text/plain"), QByteArrayLiteral("first copy"));
    waitFor(QStringLiteral("first copy"));
    EXPECT_EQ(Form->ClipboardHistory().value(0), QStringLiteral("first copy"));

    OptionsContainer()->SetClipboardHistoryEnabled(false);
    Form->ApplyWindowSettings();
    EXPECT_FALSE(Form->ClipboardMonitorEnabled());
    Own(QStringLiteral("text/plain"), QByteArrayLiteral("second copy"));
    waitFor(QStringLiteral("second copy"));
    EXPECT_FALSE(Form->ClipboardHistory().contains(QStringLiteral("second copy")));
}

} // namespace
