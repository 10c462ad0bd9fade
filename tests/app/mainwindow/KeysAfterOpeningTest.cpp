// Keys a user types at once after a document opens reach that document: the window's focus is on the
// document's editor before the event loop turns again, so that neither a key that comes before the
// window's activation nor one that comes before the program's queued work has run goes elsewhere.

#include "app/documents/Quillmate.Editor.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

class KeysAfterOpeningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        A = Write(QStringLiteral("a.txt"), QByteArrayLiteral("A\n"));
        B = Write(QStringLiteral("b.txt"), QByteArrayLiteral("B\n"));
    }

    void TearDown() override
    {
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    void Show(const QStringList &AParams)
    {
        Form = std::make_unique<TMainForm>(AParams);
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
    }

    // Keys as the window system hands them to the window (its shortcuts matched first), with no turn
    // of the event loop before them.
    void Type(const QString &AText)
    {
        ASSERT_NE(Form->windowHandle(), nullptr);
        for (const QChar character : AText)
            QTest::keyClick(Form->windowHandle(), character.toLatin1());
    }

    QString TextOf(const QString &AFilename) const
    {
        TEditor *manager = Form->ActiveEditor();
        for (int i = 0; i < manager->DocumentTabCount(); ++i)
            if (TsTabSheet *tab = manager->DocumentTab(i);
                tab && tab->FEditor && tab->FEditor->FullFilename() == AFilename)
                return tab->FEditor->Text();
        return QStringLiteral("<no tab>");
    }

    QTemporaryDir Dir;
    QString A;
    QString B;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
    std::deque<int> Answers;
};

// The documents of the command line: the keys go into the last one opened, the active tab, whether
// they come before the window is activated or after the program's queued work.
TEST_F(KeysAfterOpeningTest, KeysRightAfterTheStartGoIntoTheLastParameter)
{
    struct TCase
    {
        const char *Name;
        bool BothFiles;
        bool LoopFirst;
    };
    const TCase cases[] = {{"one file, at once", false, false},
                           {"two files, at once", true, false},
                           {"two files, after the loop has turned", true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Show(c.BothFiles ? QStringList{A, B} : QStringList{A});
        if (c.LoopFirst)
            QCoreApplication::processEvents();
        Type(QStringLiteral("x"));
        QCoreApplication::processEvents();
        Type(QStringLiteral("y"));
        const QString target = c.BothFiles ? B : A;
        EXPECT_EQ(TextOf(target),
                  QStringLiteral("xy") + (c.BothFiles ? QStringLiteral("B\n") : QStringLiteral("A\n")));
        if (c.BothFiles)
            EXPECT_EQ(TextOf(A), QStringLiteral("A\n"));
        Form.reset();
    }
}

// A file a second start forwards: the keys go into it at once, and stay there once the work the
// forwarding queued has run.
TEST_F(KeysAfterOpeningTest, KeysRightAfterAForwardedFileGoIntoIt)
{
    Show({A});
    QCoreApplication::processEvents();
    Form->HandleInstanceParameter(B);
    Type(QStringLiteral("b"));
    QCoreApplication::processEvents();
    Type(QStringLiteral("c"));
    EXPECT_EQ(TextOf(B), QStringLiteral("bcB\n"));
    EXPECT_EQ(TextOf(A), QStringLiteral("A\n"));
}

// Ctrl+Tab to the other tab: the keys typed right after it go into the tab it chose.
TEST_F(KeysAfterOpeningTest, KeysRightAfterCtrlTabGoIntoTheNextTab)
{
    Show({A, B});
    QCoreApplication::processEvents();
    ASSERT_NE(Form->windowHandle(), nullptr);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    Type(QStringLiteral("y"));
    QCoreApplication::processEvents();
    Type(QStringLiteral("z"));
    EXPECT_EQ(TextOf(A), QStringLiteral("yzA\n"));
    EXPECT_EQ(TextOf(B), QStringLiteral("B\n"));
}

// Ctrl+S right after the first letter typed into an unchanged document, both in one batch of the
// window system's events (no turn of the event loop between them, as on a busy machine): the save
// command is taken as the letter left the document, and the file is written.
TEST_F(KeysAfterOpeningTest, CtrlSInTheSameBatchAsTheFirstLetterSavesIt)
{
    Show({A});
    QCoreApplication::processEvents();
    QWindow *window = Form->windowHandle();
    ASSERT_NE(window, nullptr);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QFile file(A);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("xA\n"));
}

} // namespace
