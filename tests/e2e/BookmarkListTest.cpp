// The bookmark list in the running program: two bookmarks set by keys, the list shown from the View
// menu, a click on its second row takes the caret to that bookmark, where a typed character is saved;
// each row shows its bookmark's picture as the left margin shows it.

#include "tests/e2e/ProgramFixture.h"

#include <QHash>
#include <QImage>

namespace {

using e2e::WaitMs;

class BookmarkListTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        e2e::ProgramFixture::SetUp();
        // Ctrl+Shift with a digit, on a keyboard whose digits need no Shift of their own.
        SetKeyboardLayout(QStringLiteral("us"));
    }

    // The window's position on the screen.
    QPoint WindowOrigin(const QString &AWindow)
    {
        const QString geometry =
            XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), AWindow});
        QPoint origin;
        for (const QString &line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("X=")))
                origin.setX(line.mid(2).toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                origin.setY(line.mid(2).toInt());
        }
        return origin;
    }

    // The rows of the list at the window's right edge, from the top: the middle y of each band of
    // lines with ink on the list's background (its commonest colour there), 6 to 40 pixels high.
    static QList<int> ListRows(const QImage &AShot, int AListWidth)
    {
        const int left = qMax(0, AShot.width() - AListWidth + 10), right = AShot.width() - 10;
        QHash<QRgb, int> counts;
        for (int y = 60; y < AShot.height() - 60; y += 3)
            for (int x = left; x < right; x += 3)
                ++counts[AShot.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        const auto ink = [background](QRgb APixel) {
            return qAbs(qRed(APixel) - qRed(background)) + qAbs(qGreen(APixel) - qGreen(background)) +
                       qAbs(qBlue(APixel) - qBlue(background)) >
                   90;
        };
        QList<int> rows;
        int bandTop = -1;
        for (int y = 60; y < AShot.height() - 60; ++y) {
            bool inked = false;
            for (int x = left; x < right && !inked; ++x)
                inked = ink(AShot.pixel(x, y));
            if (inked && bandTop < 0)
                bandTop = y;
            if (!inked && bandTop >= 0) {
                if (y - bandTop >= 6 && y - bandTop <= 40)
                    rows << (bandTop + y) / 2;
                bandTop = -1;
            }
        }
        return rows;
    }

    static QByteArray ReadFile(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The program on a file of twenty lines with bookmark 1 on line 3 and bookmark 2 on line 8, the
    // bookmark list shown from the View menu; its window and a screenshot that shows two rows.
    QString OpenWithTwoBookmarksAndTheList(const QString &AFile, QImage &AShot, QList<int> &ARows)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
        QByteArray text;
        for (int i = 1; i <= 20; ++i)
            text += "line " + QByteArray::number(i) + "\r\n";
        WriteFile(AFile, text);

        Start({QStringLiteral("-inipath=") + settings, AFile});
        const QString window = WaitForWindow();
        if (window.isEmpty())
            return window;
        // No window manager gives the focus: a click into the text does; the caret then goes home.
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("300"),
                 QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
        // Bookmark 1 on line 3, bookmark 2 on line 8.
        Keys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("ctrl+shift+1"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("ctrl+shift+2"), QStringLiteral("ctrl+Home")});

        // View > Bookmark list: Alt enters the menu bar at File, three Rights reach View, Down opens it
        // at Directory; ten more pass SFTP, Word wrap, Line numbers, Special characters, Selection mode,
        // Minimap, Ruler, Split and Hex editor (Files is disabled without a directory pane).
        QStringList keys{QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"),
                         QStringLiteral("Right"), QStringLiteral("Down")};
        for (int i = 0; i < 10; ++i)
            keys << QStringLiteral("Down");
        Keys(window, keys);
        Keys(window, {QStringLiteral("Return")});
        QThread::msleep(800);

        AShot = Screenshot(window);
        ARows = AShot.isNull() ? QList<int>() : ListRows(AShot, 300);
        QElapsedTimer timer;
        timer.start();
        while (ARows.size() < 2 && timer.elapsed() < WaitMs) {
            QThread::msleep(300);
            AShot = Screenshot(window);
            ARows = AShot.isNull() ? QList<int>() : ListRows(AShot, 300);
        }
        return window;
    }

    // The numbers of the bookmark pictures in the columns [ALeft, ARight) of the screenshot, from the
    // top: each the map of the white pixels (#) of the number inside the picture's blue, over the
    // number's own box, so that the picture's edge, drawn over another background, plays no part.
    static QList<QStringList> Numbers(const QImage &AShot, int ALeft, int ARight)
    {
        const QRgb banner = qRgb(40, 110, 200), white = qRgb(255, 255, 255);
        QList<QStringList> numbers;
        int top = -1;
        for (int y = 0; y <= AShot.height(); ++y) {
            bool blue = false;
            for (int x = ALeft; y < AShot.height() && x < ARight && !blue; ++x)
                blue = AShot.pixel(x, y) == banner;
            if (blue && top < 0)
                top = y;
            if (blue || top < 0)
                continue;
            // The white inside the columns of the picture's blue.
            int first = ARight, last = -1;
            for (int yy = top; yy < y; ++yy)
                for (int x = ALeft; x < ARight; ++x)
                    if (AShot.pixel(x, yy) == banner)
                        first = qMin(first, x), last = qMax(last, x);
            QRect box;
            for (int yy = top; yy < y; ++yy)
                for (int x = first; x <= last; ++x)
                    if (AShot.pixel(x, yy) == white)
                        box |= QRect(x, yy, 1, 1);
            if (y - top >= 6 && !box.isEmpty()) {
                QStringList rows;
                for (int yy = box.top(); yy <= box.bottom(); ++yy) {
                    QString row;
                    for (int x = box.left(); x <= box.right(); ++x)
                        row += AShot.pixel(x, yy) == white ? QLatin1Char('#') : QLatin1Char('.');
                    rows << row;
                }
                numbers << rows;
            }
            top = -1;
        }
        return numbers;
    }
};

TEST_F(BookmarkListTest, ClickOnTheSecondRowMovesTheCaretThere)
{
    const QString file = FilesDir() + QStringLiteral("/twenty lines.txt");
    QImage shot;
    QList<int> rows;
    const QString window = OpenWithTwoBookmarksAndTheList(file, shot, rows);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(shot.isNull()) << "no screenshot of the window";
    ASSERT_GE(rows.size(), 2) << "the bookmark list shows no two rows";
    QElapsedTimer timer;

    // A click on the second row.
    const QPoint origin = WindowOrigin(window);
    XDoTool({QStringLiteral("mousemove"), QString::number(origin.x() + shot.width() - 150),
             QString::number(origin.y() + rows.at(1)), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Type(window, QStringLiteral("X"));
    Keys(window, {QStringLiteral("ctrl+s")});
    QList<QByteArray> lines;
    timer.start();
    while (timer.elapsed() < WaitMs && lines.value(7) != "Xline 8\r")
        lines = ReadFile(file).split('\n'), QThread::msleep(100);
    EXPECT_EQ(lines.value(7), QByteArray("Xline 8\r"));
    EXPECT_EQ(lines.value(2), QByteArray("line 3\r"));
    EXPECT_EQ(lines.value(0), QByteArray("line 1\r"));
}

TEST_F(BookmarkListTest, RowsShowEachBookmarkAsTheMarginShowsIt)
{
    const QString file = FilesDir() + QStringLiteral("/twenty lines.txt");
    QImage shot;
    QList<int> rows;
    const QString window = OpenWithTwoBookmarksAndTheList(file, shot, rows);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_GE(rows.size(), 2) << "the bookmark list shows no two rows";
    // Bookmarks 1 and 2 in the left margin and in the list at the right edge: the same numbers.
    const QList<QStringList> margin = Numbers(shot, 0, shot.width() / 3);
    const QList<QStringList> list = Numbers(shot, shot.width() - 300, shot.width());
    ASSERT_EQ(margin.size(), 2) << "bookmark pictures in the margin";
    // Under the rows, the list's filter bar shows the kinds, one of them in the same blue.
    ASSERT_GE(list.size(), 2) << "bookmark pictures in the list";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(margin.at(i), list.at(i))
            << "bookmark " << i + 1 << "\nmargin:\n"
            << margin.at(i).join(QLatin1Char('\n')).toStdString() << "\nlist:\n"
            << list.at(i).join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(list.at(0), list.at(1));
}

} // namespace
