// A document's own way through the program: the search bar's "Find all" puts a caret at every hit,
// so that one typed character lands before each of them, and the HTML export writes a page whose
// text is the document's.

#include "tests/e2e/ProgramFixture.h"

#include <QRegularExpression>

namespace {

using e2e::WaitMs;

class SearchAllExportTest : public e2e::ProgramFixture
{
protected:
    // The text of an exported page: each paragraph's text, its tags dropped and its entities
    // read, one line each.
    static QString PageText(const QString &APage)
    {
        static const QRegularExpression paragraph(QStringLiteral("<p [^>]*>(.*?)</p>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        QString text;
        for (const QRegularExpressionMatch &match : paragraph.globalMatch(APage)) {
            QString line = match.captured(1);
            line.remove(tag);
            line.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            line.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            line.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            line.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            line.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            text += line + u'\n';
        }
        return text;
    }
};

TEST_F(SearchAllExportTest, FindAllReachesEveryHitAndTheExportedPageHoldsTheText)
{
    const QString dir = FilesDir();
    const QString name = dir + QStringLiteral("/hits.cpp");
    // Hits at a line's start, in its middle, twice in a line, beside markup and across no line end.
    WriteFile(name, QByteArrayLiteral("needle at the start\n"
                                      "int x = needle; // \"needle\" & <needle>\n"
                                      "\n"
                                      "no hit here, only nee dle\n"
                                      "  needleneedle\n"));
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // No window manager gives the focus: a click into the text does.
    Click(window, 400, 300);
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+f")});
    QThread::msleep(500);
    // The search box opens with the word at the caret: the search text replaces it.
    Keys(window, {QStringLiteral("ctrl+a")});
    Type(window, QStringLiteral("needle"));
    Keys(window, {QStringLiteral("alt+Return")});
    QThread::msleep(500);
    // Find all leaves the focus in the text with a caret at each hit's start.
    Type(window, QStringLiteral("#"));
    Keys(window, {QStringLiteral("ctrl+s")});
    const QByteArray marked("#needle at the start\n"
                            "int x = #needle; // \"#needle\" & <#needle>\n"
                            "\n"
                            "no hit here, only nee dle\n"
                            "  #needle#needle\n");
    QByteArray last;
    ASSERT_TRUE(WaitForContent(name, marked, last)) << "\"" << last.toStdString() << "\"";

    // File > HTML export (the File tab's button) asks for the file's name.
    Click(window, 626, 73);
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
    ASSERT_FALSE(dialog.isEmpty()) << "HTML export showed no file dialog";
    QThread::msleep(500);
    const QString page = dir + QStringLiteral("/page.html");
    Type(dialog, page);
    Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Save [Aa]s$")));
    QElapsedTimer timer;
    timer.start();
    while (!ReadAll(page).contains("</html>") && timer.elapsed() < WaitMs)
        QThread::msleep(100);
    const QString html = QString::fromUtf8(ReadAll(page));
    ASSERT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE HTML>"))) << html.left(200).toStdString();
    EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</html>")));
    // The document ends with a line break, so the editor holds an empty last line, exported too.
    EXPECT_EQ(PageText(html), QString::fromUtf8(marked) + u'\n');
}

} // namespace
