// Command files, run line by line through the command language, and the command list printed by
// "-showcommandlist" from the word table alone: no window is built, no settings are read or written.

#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"

#include "editor/model/Wrenpad.Lines.h"
#include "platform/Rtl.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace commandlanguage {

namespace {

// The entry texts can be no wider than this; the descriptions start in the column after it.
constexpr qsizetype EntryWidth = 40;

bool BeginsWithLetter(const QString &AText)
{
    if (AText.isEmpty())
        return false;
    char32_t first = AText.at(0).unicode();
    if (AText.at(0).isHighSurrogate() && AText.size() > 1 && AText.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(AText.at(0), AText.at(1));
    return QChar::isLetter(first);
}

} // namespace

void RunCommandFile(const TCommandTarget &ATarget, const QString &AFilename)
{
    // The name is used as given: file names are case-sensitive here.
    QString name = AFilename;
    if (name.startsWith(QLatin1Char('~')))
        name.remove(0, 1);
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        const QString line = QStringLiteral("File \"") + name + QStringLiteral("\" does not exists.");
        if (ATarget.WriteLine)
            ATarget.WriteLine(line);
        else
            WriteConsoleLine(line);
        return;
    }
    TWrenpadLines lines;
    lines.LoadFromFile(name);
    for (int i = 0; i < lines.Count(); ++i) {
        // Lines that begin with anything but a letter are comments.
        const QString line = TrimControls(lines.Strings(i));
        if (BeginsWithLetter(line))
            RunCommand(ATarget, line);
    }
}

void AddCommandHelpLine(QString &AText, const QString &AEntry, const QString &ADescription)
{
    AText += AEntry;
    if (AEntry.size() < EntryWidth)
        AText += QString(EntryWidth - AEntry.size(), QLatin1Char(' '));
    AText += ADescription;
    AText += QLatin1String("\r\n");
}

QString CommandListText()
{
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(CommandWords().size());
    for (const TCommandWord &row : CommandWords())
        entries.emplace_back(row.EntryText(), row.Description.toString());
    // Ordinal order of the code units: "SFTPConnect" before "ScrollDown", "FileOpen(" before
    // "FileOpenInBrowser".
    std::sort(entries.begin(), entries.end(),
              [](const auto &A, const auto &B) { return QStringView(A.first) < QStringView(B.first); });
    QString text;
    for (const auto &[entry, description] : entries)
        AddCommandHelpLine(text, entry, description);
    return text;
}

void PrintCommandList()
{
    WriteToParentConsole(CommandListText());
}

void ClearConsole()
{
    if (::isatty(STDOUT_FILENO))
        WriteStandardOutput(QByteArrayLiteral("\x1b[H\x1b[2J"));
}

void WriteToParentConsole(const QString &AText)
{
    // Started without a terminal, pipe or file to write to, the list is not shown.
    if (!StandardOutputUsable())
        return;
    ClearConsole();
    QByteArray bytes = AText.toUtf8();
    // On a terminal the shell's next prompt comes on a line of its own below the list.
    if (::isatty(STDOUT_FILENO))
        bytes += '\n';
    if (!WriteStandardOutput(bytes))
        throw Exception(QStringLiteral("The command list could not be written: ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace commandlanguage
