// Closing the window with modified documents and no hot exit asks which to save: the unticked named
// document is not written, the unnamed one asks for its name, and cancelling that keeps the window
// with both documents and their text.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

using SaveChangesTest = e2e::ProgramFixture;

TEST_F(SaveChangesTest, UntickedDocumentIsNotSavedAndACancelledNameKeepsTheWindow)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("hello\n"));
    // Without a settings file no hot exit can keep the documents: the program asks.
    QProcess *program = Start({QStringLiteral("-noini"), a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Type(window, QStringLiteral("abc"));
    Keys(window, {QStringLiteral("ctrl+n")});
    Type(window, QStringLiteral("xyz"));

    Keys(window, {QStringLiteral("alt+F4")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Save changed files$"));
    ASSERT_FALSE(question.isEmpty()) << "closing did not ask";
    // The first row is a.txt (page order): untick it, then Yes.
    Keys(question, {QStringLiteral("space"), QStringLiteral("alt+y")});
    const QString saveAs = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
    ASSERT_FALSE(saveAs.isEmpty()) << "the unnamed document did not ask for its name";
    Keys(saveAs, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Save [Aa]s$")));

    QThread::msleep(500);
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(ReadAll(a), QByteArray("hello\n")) << "the unticked document was written";

    // Both documents kept their text: closing again with every box ticked writes each.
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    Keys(window, {QStringLiteral("alt+F4")});
    const QString again = WaitForNamedWindow(QStringLiteral("^Save changed files$"));
    ASSERT_FALSE(again.isEmpty()) << "the second close did not ask";
    Keys(again, {QStringLiteral("alt+y")});
    const QString name = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
    ASSERT_FALSE(name.isEmpty());
    Keys(name, {QStringLiteral("ctrl+a")});
    Type(name, b);
    Keys(name, {QStringLiteral("Return")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("abchello\n"), last)) << last.toStdString();
    EXPECT_TRUE(WaitForContent(b, QByteArrayLiteral("xyz"), last)) << last.toStdString();
    EXPECT_TRUE(EndsNormally(program));
}

// Ctrl+S after a save and a switch to another modified tab writes that tab: the editor that lost the
// focus to the switch does not become the new tab's target.
TEST_F(SaveChangesTest, SavingAfterSwitchingTabsWritesTheNewTab)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, QByteArrayLiteral("A\n"));
    WriteFile(b, QByteArrayLiteral("B\n"));
    Start({QStringLiteral("-noini"), a, b});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // The keys come as soon as the window shows and right after the switch, as a user types.
    TypeAndSave(window, QStringLiteral("x"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(b, QByteArrayLiteral("xB\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("ctrl+Tab")});
    TypeAndSave(window, QStringLiteral("y"));
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("yA\n"), last)) << last.toStdString();
}

} // namespace
