/*
 * Tests a modal question window: the result of each way to answer it, and where it appears. Ask
 * queues a callback and then opens the window with a call that blocks; the callback runs inside
 * the window's event loop, notes its text, place and flags in the fixture, and answers. The tests
 * then compare the returned number or the noted place, using a settings file in a temporary
 * folder.
 */
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ConfirmReplaceDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSavedParams = AppParams;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
    }
    void TearDown() override
    {
        // A test's main window is a local of its body and is gone by now, so the pointer must not
        // outlive it.
        SetMainForm(nullptr);
        AppParams = FSavedParams;
    }

    // Asks, lets AAnswer act on the shown window, and returns the result.
    int Ask(std::function<void(TConfirmReplaceDialog *)> AAnswer)
    {
        // Queued before the window opens, because ClassShowModal returns only after an answer; the
        // timer fires once the modal loop runs.
        QTimer::singleShot(0, [this, AAnswer] {
            auto *dialog = qobject_cast<TConfirmReplaceDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            FShownText = dialog->LabelConfirmation->text();
            // Noted before the answer runs, since that may move or close the window.
            FShownAt = dialog->pos();
            FOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            AAnswer(dialog);
        });
        return TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("Replace 'a' with 'b'?"));
    }

    QTemporaryDir FDir;
    TAppParams FSavedParams;
    QString FShownText;
    QPoint FShownAt;
    bool FOnTop = false;
};

TEST_F(ConfirmReplaceDialogTest, EachWayOfAnsweringGivesItsResult)
{
    struct TCase
    {
        const char *Way;
        std::function<void(TConfirmReplaceDialog *)> Answer;
        // Esc and the title bar must give 2, the same as the Cancel button, so leaving the
        // question never counts as yes or no.
        int Result;
    } cases[] = {
        {"Yes", [](TConfirmReplaceDialog *D) { D->ButtonYes->click(); }, 6},
        {"No", [](TConfirmReplaceDialog *D) { D->ButtonNo->click(); }, 7},
        {"Cancel", [](TConfirmReplaceDialog *D) { D->ButtonCancel->click(); }, 2},
        {"Yes to all", [](TConfirmReplaceDialog *D) { D->ButtonYesToAll->click(); }, 14},
        {"Esc",
         [](TConfirmReplaceDialog *D) {
             // Sent straight to the dialog, so the test does not depend on which button has the
             // focus.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(D, &esc);
         },
         2},
        {"title bar", [](TConfirmReplaceDialog *D) { D->close(); }, 2},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Ask(c.Answer), c.Result) << c.Way;
        EXPECT_EQ(FShownText, "Replace 'a' with 'b'?");
        EXPECT_TRUE(FOnTop);
    }
}

TEST_F(ConfirmReplaceDialogTest, PositionIsKeptInTheSettingsFileOnly)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    SetMainForm(&main);
    const QString file = GetSettingsFileName(2);

    // A stored point off every screen centres the window on the main window.
    {
        TIniFile ini(file);
        ini.WriteInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Left"), -30000);
        ini.WriteInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Top"), -30000);
        ini.UpdateFile();
    }
    QSize size;
    // The size is taken from the shown window because the expected centre depends on it. Capturing
    // a local by reference works as Ask does not return before the callback has run.
    Ask([&size](TConfirmReplaceDialog *D) {
        size = D->size();
        D->ButtonNo->click();
    });
    const QRect m = main.frameGeometry();
    // For a main window at (100, 100) of 800 by 600 without a frame, a dialog of 300 by 200 would
    // stand at 100 + 500 / 2 = 350 and 100 + 400 / 2 = 300.
    EXPECT_EQ(FShownAt,
              QPoint(m.left() + (m.width() - size.width()) / 2, m.top() + (m.height() - size.height()) / 2));

    // Moved and answered: the next question comes back there.
    Ask([](TConfirmReplaceDialog *D) {
        D->move(40, 50);
        D->ButtonYes->click();
    });
    // A new reader is opened after the answer, so the value comes from what the closing window
    // stored.
    EXPECT_EQ(TIniFile(file).ReadInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Left"), 0),
              40);
    // This answer does not move the window, so the place noted can only be the stored one.
    Ask([](TConfirmReplaceDialog *D) { D->ButtonYes->click(); });
    EXPECT_EQ(FShownAt, QPoint(40, 50));

    // Without the settings file nothing is read or written.
    QFile::remove(file);
    // The file is removed beforehand, so finding it after the move and the answer would mean that
    // the window had written it.
    AppParams.UseIni = false;
    Ask([](TConfirmReplaceDialog *D) {
        D->move(60, 70);
        D->ButtonYes->click();
    });
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
