// The options search in the real program with its shipped English file: a word typed into the box
// under the tree lists the pages whose texts hold it in a popup above the box, and the first result
// opens its page.

#include "tests/e2e/ProgramFixture.h"

#include <QRect>

namespace {

using e2e::WaitMs;

class OptionsSearchTest : public e2e::ProgramFixture
{
protected:
    // A window's rectangle on the screen; empty when it cannot be told.
    QRect WindowRect(const QString &AWindow)
    {
        const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), AWindow});
        const qsizetype position = geometry.indexOf(QStringLiteral("Position: "));
        const qsizetype size = geometry.indexOf(QStringLiteral("Geometry: "));
        if (position < 0 || size < 0)
            return QRect();
        const QString at = geometry.mid(position + 10).section(QLatin1Char(' '), 0, 0);
        const QString extent = geometry.mid(size + 10).section(QLatin1Char('\n'), 0, 0);
        return QRect(at.section(QLatin1Char(','), 0, 0).toInt(), at.section(QLatin1Char(','), 1, 1).toInt(),
                     extent.section(QLatin1Char('x'), 0, 0).toInt(),
                     extent.section(QLatin1Char('x'), 1, 1).toInt());
    }
    // A visible window of the program that is none of AKnown: the search popup, which has no name.
    QString WaitForOtherWindow(QProcess *AProgram, const QStringList &AKnown)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(AProgram->processId())},
                                        3000);
            for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!AKnown.contains(id) && WindowRect(id).height() > 10)
                    return id;
            QThread::msleep(100);
        }
        return QString();
    }
};

TEST_F(OptionsSearchTest, CaretAndWordWrapAreFoundAboveTheBoxAndOpenTheirPages)
{
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nMenuBarVisible=True\n"));
    QProcess *program = Start({QStringLiteral("-noskin")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);
    // Tools > Options: Alt+T shows the Tools page of the menu bar, whose first button is "Options...".
    Keys(window, {QStringLiteral("alt+t")});
    Click(window, 35, 77);
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    const QRect dialog = WindowRect(options);
    ASSERT_FALSE(dialog.isEmpty());
    // The search box lies under the tree, above the row of buttons at the bottom.
    const QPoint box(60, dialog.height() - 52);

    struct TCase
    {
        QString Text;
        QString Page; // the page of the first result, in tree order
    };
    const TCase cases[] = {
        {QStringLiteral("caret"), QStringLiteral("Options  >  Application  >  Modified files")},
        {QStringLiteral("word wrap"), QStringLiteral("Options  >  Editor  >  Word wrap")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Click(options, box.x(), box.y());
        Keys(options, {QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
        Type(options, c.Text);
        const QString popup = WaitForOtherWindow(program, {window, options});
        ASSERT_FALSE(popup.isEmpty()) << "no results for " << c.Text.toStdString();
        const QRect results = WindowRect(popup);
        // Above the box, never over it.
        EXPECT_LT(results.bottom(), dialog.top() + box.y() - 8)
            << "popup " << results.top() << ".." << results.bottom() << ", box at " << dialog.top() + box.y();
        // The first result button: the top row, on the right of the page's caption.
        Click(popup, results.width() - 30, 12);
        EXPECT_EQ(WaitForTitle(options, c.Page), c.Page);
    }
    // Cancel, at the right end of the button row.
    Click(options, dialog.width() - 40, dialog.height() - 20);
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
