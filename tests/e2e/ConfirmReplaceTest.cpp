// Replace all with prompt, as a user answers it: the confirmation window asks for each hit; No keeps
// the first, Yes to all replaces the rest without asking again.

#include "tests/e2e/ProgramFixture.h"

namespace {

using ConfirmReplaceTest = e2e::ProgramFixture;

TEST_F(ConfirmReplaceTest, NoThenYesToAllReplacesAllButTheFirstHit)
{
    const QString name = FilesDir() + QStringLiteral("/x.txt");
    WriteFile(name, QByteArrayLiteral("a a a"));
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+r")});
    const QString replace = WaitForNamedWindow(QStringLiteral("^Replace"));
    ASSERT_FALSE(replace.isEmpty()) << "Ctrl+R showed no replace dialog";
    // The search text has the focus; the replace text is three fields on (the engine button and
    // the "Replace with" choice lie between). Prompt on replace is on without settings.
    Type(replace, QStringLiteral("a"));
    Keys(replace, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    Type(replace, QStringLiteral("b"));
    Keys(replace, {QStringLiteral("ctrl+alt+Return")});

    const QString first =
        XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), QStringLiteral("^Confirm Replace$")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(first.isEmpty()) << "the replace did not ask";
    Keys(first, {QStringLiteral("alt+n")});
    const QString second = WaitForNamedWindow(QStringLiteral("^Confirm Replace$"));
    ASSERT_FALSE(second.isEmpty()) << "the second hit was not asked about";
    Keys(second, {QStringLiteral("alt+a")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Confirm Replace$"))) << "Yes to all asked again";

    Keys(replace, {QStringLiteral("Escape")});
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(name, QByteArrayLiteral("a b b"), last)) << "\"" << last.toStdString() << "\"";
}

} // namespace
