// The tool windows of the running program: the shortcut list from its key, and the character map from
// a key the user's override file assigns, inserting a character that is then saved.

#include "tests/e2e/ProgramFixture.h"

#include <QStringEncoder>

namespace {

using e2e::WaitMs;

class ToolWindowsTest : public e2e::ProgramFixture
{
protected:
    // A copy of the program in an installed layout (bin/ and share/quillmate/), whose Languages folder
    // holds the user's override file.
    QString InstallCopy(const QString &AOverride, const QString &ALanguageFile = QString())
    {
        QList<std::pair<QString, QString>> files{{QStringLiteral("English.override"), AOverride}};
        if (!ALanguageFile.isEmpty())
            files.append({QStringLiteral("English.lng"), ALanguageFile});
        return InstallProgram(files);
    }
};

TEST_F(ToolWindowsTest, ShortcutListAndCharacterMapFromTheirKeys)
{
    const QString program =
        InstallCopy(QStringLiteral("[MainForm]\r\nActionToolsCharacterMap:s=Ctrl+Alt+M\r\n"));
    const QString document = FilesDir() + QStringLiteral("/doc.txt");
    WriteFile(document, QByteArray());

    StartInstalled(program, {document});

    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // No window manager gives the focus: a click into the text does.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);

    Keys(window, {QStringLiteral("ctrl+F1")});
    const QString shortcuts = WaitForNamedWindow(QStringLiteral("^Shortcuts$"));
    ASSERT_FALSE(shortcuts.isEmpty()) << "Ctrl+F1 showed no shortcut list";

    Keys(window, {QStringLiteral("ctrl+alt+m")});
    const QString map = WaitForNamedWindow(QStringLiteral("^Unicode Character Map$"));
    ASSERT_FALSE(map.isEmpty()) << "the key of the override file opened no character map";
    Focus(map);
    // From U+0000, 65 steps right reach "A"; Enter inserts it into the document.
    XDoTool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("--repeat"), QStringLiteral("65"), QStringLiteral("Right")});
    QThread::msleep(300);
    XDoTool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(300);

    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(document, "A", last)) << last.toHex(' ').constData();
}

TEST_F(ToolWindowsTest, LanguageEditorFromTheToolsMenuSavesAnEditedCaption)
{
    const QString program =
        InstallCopy(QString(), QStringLiteral("[MainForm]\r\nZZZ=Old\r\nZZZ:t=1\r\nAAA=Keep\r\n"
                                              "[Other]\r\nB=b\r\n"));
    const QString settings = FHome.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
    StartInstalled(program, {QStringLiteral("-inipath=") + settings});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    // Tools is the fifth menu; its last item is the language editor.
    Keys(window,
         {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
          QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString editor = WaitForNamedWindow(QStringLiteral("^Language Editor - "));
    ASSERT_FALSE(editor.isEmpty()) << "Tools > Language editor showed no editor";
    // The first section (MainForm, the current row at start), expanded; its first object (ZZZ); its
    // caption cell, edited.
    Keys(editor, {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Right"),
                  QStringLiteral("ctrl+a")});
    Type(editor, QStringLiteral("New"));
    Keys(editor, {QStringLiteral("Return"), QStringLiteral("ctrl+s"), QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Language Editor - ")));
    // The saved file: sorted, the edited caption in place, its translation mark gone, the rest kept.
    const QString saved = InstalledLanguages() + QStringLiteral("/English.lng");
    QString text;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs) {
        QFile file(saved);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            text = bytes.startsWith("\xff\xfe")
                       ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2)
                       : QString::fromLatin1(bytes);
            if (text.contains(QStringLiteral("ZZZ=New")))
                break;
        }
        QThread::msleep(100);
    }
    EXPECT_TRUE(text.startsWith(QStringLiteral("[MainForm]\r\nAAA=Keep\r\nZZZ=New\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ZZZ:t"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Other]\r\nB=b"))) << text.toStdString();
}

} // namespace
