// Modified documents kept over a restart: closing the window (and a terminate request) with hot exit
// on writes copies and the session; the next start brings the documents back modified, their files
// untouched.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

class HotExitTest : public e2e::ProgramFixture
{
protected:
    // The copies' folder beside the settings file, wherever the program keeps it.
    QString HotSaves() const
    {
        QDirIterator it(FHome.filePath(QStringLiteral("config")), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString dir = it.next();
            if (QFileInfo(dir).fileName() == QLatin1String("HotSaves"))
                return dir;
        }
        return QString();
    }

    // The copies by file name, their text without a byte-order mark.
    QMap<QString, QString> Copies() const
    {
        QMap<QString, QString> copies;
        const QString folder = HotSaves();
        if (folder.isEmpty())
            return copies;
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = file.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            copies.insert(name, QString::fromUtf8(bytes));
        }
        return copies;
    }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool WaitForNoFolder()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (HotSaves().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
};

TEST_F(HotExitTest, ModifiedDocumentsComeBackAfterCloseAndTerminate)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("hello\n"));
    const QMap<QString, QString> expected{{QStringLiteral("a.txt"), QStringLiteral("abchello\n")},
                                          {QStringLiteral("Untitled1"), QStringLiteral("xyz")}};

    // First run: type into a.txt and into a new document, then close the window.
    QProcess *first = Start({a});
    QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Type(window, QStringLiteral("abc"));
    Keys(window, {QStringLiteral("ctrl+n")});
    Type(window, QStringLiteral("xyz"));
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(first));
    EXPECT_EQ(ReadAll(a), QByteArray("hello\n"));
    EXPECT_EQ(Copies(), expected);

    // Second run: both documents come back (their copies are taken up); a terminate request keeps
    // them again.
    QProcess *second = Start({});
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(WaitForNoFolder()) << "the copies were not taken up";
    second->terminate();
    ASSERT_TRUE(EndsNormally(second));
    EXPECT_EQ(ReadAll(a), QByteArray("hello\n"));
    EXPECT_EQ(Copies(), expected);

    // Third run: a.txt saved is written and leaves no copy at the next exit.
    QProcess *third = Start({});
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(WaitForNoFolder());
    // The unnamed document was the active tab; the next one is a.txt.
    Keys(window, {QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("abchello\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(third));
    EXPECT_EQ(Copies(), (QMap<QString, QString>{{QStringLiteral("Untitled1"), QStringLiteral("xyz")}}));
}

} // namespace
