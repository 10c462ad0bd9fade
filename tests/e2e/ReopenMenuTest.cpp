// The recent-files and favourites lists over a restart: a file forwarded by a second instance is
// made a favourite (once, however often asked) and closed; the settings file holds both lists, and
// after a restart the menu bar's Reopen menu opens it again for editing.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

// A point of the first button of the menu bar's File page, counted from the window's top-left corner.
constexpr int FirstButtonX = 20;
constexpr int FirstButtonY = 76;

class ReopenMenuTest : public e2e::ProgramFixture
{
protected:
    QString SettingsFile() const
    {
        QDirIterator it(FHome.filePath(QStringLiteral("config")), {QStringLiteral("*.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.endsWith(QLatin1String("Uni.ini")))
                return file;
        }
        return QString();
    }

    // The values of one section of the settings file, in file order.
    QStringList SectionValues(const QString &ASection) const
    {
        QFile file(SettingsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no settings file>")};
        QStringList values;
        bool inside = false;
        for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
            if (line.startsWith(QLatin1Char('[')))
                inside = line == QLatin1Char('[') + ASection + QLatin1Char(']');
            else if (inside && line.contains(QLatin1Char('=')))
                values << line.section(QLatin1Char('='), 1);
        }
        return values;
    }

    // A left click at a point of the window, counted from its top-left corner.
    void ClickAt(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(200);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
    }
};

TEST_F(ReopenMenuTest, FavouriteOnceAndReopenFromTheMenuBar)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, QByteArrayLiteral("old bytes\n"));
    WriteFile(b, QByteArrayLiteral("bee\n"));

    QProcess *first = Start({b});
    QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    ClickAt(window, 400, 300);
    QProcess *second = Start({a});
    ASSERT_TRUE(EndsNormally(second));
    ASSERT_TRUE(WaitForTitle(window, QStringLiteral("a.txt")).contains(QStringLiteral("a.txt")));
    Keys(window, {QStringLiteral("ctrl+d"), QStringLiteral("ctrl+d"), QStringLiteral("ctrl+F4"),
                  QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(first));
    EXPECT_EQ(SectionValues(QStringLiteral("FileFavouriteFiles")), QStringList{a});
    const QStringList reopen = SectionValues(QStringLiteral("FileReopenFiles"));
    ASSERT_FALSE(reopen.isEmpty());
    EXPECT_EQ(reopen.first(), a);

    // Started again: File > Reopen on the menu bar, its first entry, then an edit saved. The File
    // page is arranged to start with Reopen, so that its button lies at a known place whatever the
    // widths of the captions.
    {
        QFile settings(SettingsFile());
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("\n[MenuBarItems]\n0=TabSheetFile:ActionFileReopen\n1=TabSheetFile:ActionFileNew\n");
    }
    QProcess *third = Start({});
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    ClickAt(window, 400, 300);
    Keys(window, {QStringLiteral("alt+f")});
    ClickAt(window, FirstButtonX, FirstButtonY);
    Keys(window, {QStringLiteral("Down"), QStringLiteral("Return")});
    const QString title = WaitForTitle(window, QStringLiteral("a.txt"));
    ASSERT_TRUE(title.contains(QStringLiteral("a.txt")))
        << "the reopen menu did not open a.txt: " << title.toStdString();
    Keys(window, {QStringLiteral("X"), QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("Xold bytes\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(third));
}

} // namespace
