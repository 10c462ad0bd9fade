// Saving a binary file as a user does: opened, changed and changed back, saved, it keeps every byte.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

using SaveBytesTest = e2e::ProgramFixture;

TEST_F(SaveBytesTest, BinaryFileSavedUnchangedKeepsEveryByteAfterAQuestion)
{
    // Every byte value, and blanks and control characters before line breaks.
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    bytes += QByteArray("end \t\x01 \t\r\nnext\x1f\t \n\x0b \x0c\n", 19);
    const QString name = FilesDir() + QStringLiteral("/every.bin");
    WriteFile(name, bytes);
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+End"), QStringLiteral("x"), QStringLiteral("BackSpace"),
                  QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+s")});
    const QString pattern = QStringLiteral("^Confirm(ation)?$");
    QString question = WaitForNamedWindow(pattern);
    ASSERT_FALSE(question.isEmpty()) << "saving the binary file did not ask";
    // Yes to it, and to any question about its characters that may follow.
    for (int asked = 0; !question.isEmpty() && asked < 3; ++asked) {
        Keys(question, {QStringLiteral("alt+y")});
        QThread::msleep(1000);
        question = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            pattern},
                           3000)
                       .section(QLatin1Char('\n'), 0, 0);
    }
    ASSERT_TRUE(WaitUntilGone(pattern));
    QByteArray last;
    const bool same = WaitForContent(name, bytes, last);
    EXPECT_TRUE(same) << "size " << last.size() << " of " << bytes.size();
    if (!same)
        for (qsizetype i = 0; i < qMin(last.size(), bytes.size()); ++i)
            if (last[i] != bytes[i]) {
                ADD_FAILURE() << "first difference at " << i;
                break;
            }
}

} // namespace
