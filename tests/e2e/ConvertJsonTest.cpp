// JSON documents converted from the Edit menu of the running program: to XML in place (then saved),
// and to a BSON file named in the save dialog.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class ConvertJsonTest : public e2e::ProgramFixture
{
protected:
    // The program with the classic menu: its settings folder holds only that choice.
    QString StartWithMenu(const QString &AFile)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
        Start({QStringLiteral("-inipath=") + settings, AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // No window manager gives the focus: a click into the text does.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(500);
        }
        return window;
    }

    // Edit > Convert > the item AItem places below "Split" (the sub-menu's first item), by keys: Alt
    // enters the menu bar at File, Right goes to Edit, Down opens it at "Select all" (the first item
    // a new unmodified document enables), four more reach Convert.
    void EditConvert(const QString &AWindow, int AItem)
    {
        QStringList keys{QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down")};
        for (int i = 0; i < 4; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Right");
        for (int i = 0; i < AItem; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        Keys(AWindow, keys);
    }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ConvertJsonTest, JsonToXmlFromTheMenuThenSave)
{
    const QString a = FilesDir() + QStringLiteral("/a.json");
    WriteFile(a, QByteArrayLiteral("{\"b\":[1,2],\"c\":{\"@id\":\"x\",\"#text\":\"t\"},\"d\":\"\"}"));
    const QString window = StartWithMenu(a);
    ASSERT_FALSE(window.isEmpty());
    // Split, Join, Line wrap, Line breaks, Tabs to spaces, Spaces to tabs, XML to JSON, JSON to XML.
    EditConvert(window, 7);
    Keys(window, {QStringLiteral("ctrl+s")});
    // The XML's bytes, the break after its last line too: Alt entered the menu from the editor, and
    // the column mode holding Alt begins there must not make the XML go in as a column block.
    QByteArray last;
    EXPECT_TRUE(
        WaitForContent(a,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <b>1</b>\r\n  <b>2</b>\r\n"
                       "  <c id=\"x\">t</c>\r\n  <d></d>\r\n</root>\r\n",
                       last))
        << last.toHex(' ').constData();
}

TEST_F(ConvertJsonTest, JsonToBsonIntoANamedFile)
{
    const QString b = FilesDir() + QStringLiteral("/b.json");
    WriteFile(b, "{\"k\":[1,2.5,true,null],\"s\":\"\xC3\xA9\",\"n\":4294967296}");
    const QString window = StartWithMenu(b);
    ASSERT_FALSE(window.isEmpty());
    EditConvert(window, 8);
    // The save dialog starts in the program's folder with "b.bson" proposed; another name is typed.
    QElapsedTimer timer;
    timer.start();
    QString dialog;
    while (dialog.isEmpty() && timer.elapsed() < WaitMs) {
        dialog = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^Save [Aa]s$")},
                         3000);
        QThread::msleep(200);
    }
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog";
    dialog = dialog.split(QLatin1Char('\n')).first();
    Keys(dialog, {QStringLiteral("ctrl+a")});
    Type(dialog, QStringLiteral("typed.bson"));
    Keys(dialog, {QStringLiteral("Return")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(
        FilesDir() + QStringLiteral("/typed.bson"),
        testsupport::Hex("3B 00 00 00 04 6B 00 1E 00 00 00 10 30 00 01 00 00 00 01 31 00 00 00 00"
                         "00 00 00 04 40 08 32 00 01 0A 33 00 00 02 73 00 03 00 00 00 C3 A9 00"
                         "12 6E 00 00 00 00 00 01 00 00 00 00"),
        last))
        << last.toHex(' ').constData();
    EXPECT_FALSE(QFile::exists(FilesDir() + QStringLiteral("/b.bson")));
}

TEST_F(ConvertJsonTest, DamagedBsonFileIsAnErrorAndTheProgramGoesOn)
{
    const QString c = FilesDir() + QStringLiteral("/c.json");
    WriteFile(c, "{}");
    // A string value that starts two bytes before its document's end.
    WriteFile(FilesDir() + QStringLiteral("/damaged.bson"),
              testsupport::Hex("07 00 00 00 02 00 00 79 00 03"));
    const QString window = StartWithMenu(c);
    ASSERT_FALSE(window.isEmpty());
    // ... JSON to XML, JSON to BSON, BSON to JSON; the open dialog starts in the program's folder.
    EditConvert(window, 9);
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Open$"));
    ASSERT_FALSE(dialog.isEmpty()) << "no open dialog";
    Keys(dialog, {QStringLiteral("ctrl+a")});
    Type(dialog, QStringLiteral("damaged.bson"));
    Keys(dialog, {QStringLiteral("Return")});
    const QString error = WaitForNamedWindow(QStringLiteral("^Error$"));
    ASSERT_FALSE(error.isEmpty()) << "no error shown";
    Keys(error, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Error$")));
    // The program goes on with the text as it was: an edit saves.
    Keys(window, {QStringLiteral("ctrl+End")});
    TypeAndSave(window, QStringLiteral("x"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(c, "{}x", last)) << last.constData();
}

} // namespace
