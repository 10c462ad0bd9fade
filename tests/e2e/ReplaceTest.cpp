// Replace pressed hit by hit in the real replace dialog: each press replaces the hit the text holds
// now, not a place of the text before the last change.

#include "tests/e2e/ProgramFixture.h"

namespace {

using ReplaceTest = e2e::ProgramFixture;

TEST_F(ReplaceTest, ReplaceTwiceReplacesTheFirstTwoHits)
{
    const QString name = FilesDir() + QStringLiteral("/r.txt");
    WriteFile(name, QByteArrayLiteral("aaa bbb aaa bbb aaa"));
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // No window manager gives the focus: a click into the text does.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+r")});
    const QString replace = WaitForNamedWindow(QStringLiteral("^Replace"));
    ASSERT_FALSE(replace.isEmpty()) << "Ctrl+R showed no replace dialog";
    // The search text has the focus; the replace text is three fields on (the engine button and the
    // "Replace with" choice lie between).
    Type(replace, QStringLiteral("aaa"));
    Keys(replace, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    Type(replace, QStringLiteral("X"));

    // The Replace button's key, twice: each press replaces the hit at hand and goes to the next one.
    // Prompt on replace asks only while replacing all; a question would be answered Yes.
    for (int press = 0; press < 2; ++press) {
        Keys(replace, {QStringLiteral("shift+ctrl+r")});
        QThread::msleep(500);
        const QString confirm = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Confirm Replace$")},
                                        3000);
        if (!confirm.isEmpty())
            Keys(confirm.section(QLatin1Char('\n'), 0, 0), {QStringLiteral("alt+y")});
    }

    Keys(replace, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Replace"))) << "the replace dialog stayed open";
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(name, QByteArrayLiteral("X bbb X bbb aaa"), last))
        << "\"" << last.toStdString() << "\"";
}

} // namespace
