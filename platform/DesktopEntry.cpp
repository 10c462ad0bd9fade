/*
 * Writes, finds and removes the marked desktop entry that offers the program in file managers.
 * SetOpenWithEntry drives the work: it builds the wanted text, removes the marked entries other
 * than an up-to-date target, writes the target if it is missing and refreshes the MIME cache when
 * something changed. The marker ties both directions together, since EntryText writes it and
 * MarkedEntries demands it before a file may be removed. Names and icons pass through one level of
 * escaping, the program's path through two. No state is kept between calls; the folder is the
 * record.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace desktopentry {

namespace {

const char MarkerKey[] = "X-Quillmate-Entry";

// A value of the string kind: its own escapes for the backslash and the control characters that have
// one.
QString EscapeValue(const QString &AText)
{
    QString result;
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Undoes EscapeValue and also reads \s as a space. Pairs are consumed from left to right, so an
// escaped backslash followed by n stays a backslash and an n instead of becoming a line break. An
// unknown escape loses its backslash; a lone backslash at the end is kept.
QString UnescapeValue(const QString &AText)
{
    QString result;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] != QLatin1Char('\\') || i + 1 == AText.size()) {
            result += AText[i];
            continue;
        }
        switch (AText[++i].unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        default:
            result += AText[i];
        }
    }
    return result;
}

// The keys of the file's main group, values unescaped.
QHash<QString, QString> MainGroup(const QString &AFileName)
{
    QHash<QString, QString> keys;
    QFile file(AFileName);
    // A file that cannot be opened or is larger than 1 MiB gives no keys; it then lacks the marker
    // and MarkedEntries passes it over.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return keys;
    bool inGroup = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The header of another group ends the main one, so a Name inside an action group
            // cannot replace the entry's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        // Inserting replaces, so a repeated key keeps its last value.
        keys.insert(line.left(equals).trimmed(), UnescapeValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

bool IsUsableFolder(const QString &AFolder)
{
    return !AFolder.isEmpty() && QFileInfo(AFolder).isDir();
}

void RefreshMimeCache(const QString &AFolder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QStringLiteral("--quiet"), AFolder});
    // The wait blocks the caller for up to ten seconds, then the tool is killed and given a second
    // to end. Its outcome does not reach SetOpenWithEntry's answer.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

QString ApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/applications"));
}

QString QuoteExecArgument(const QString &AArgument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : AArgument) {
        // Even an empty argument comes back as two quotes, so an empty result can stand for
        // failure alone.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
        switch (c.unicode()) {
        // Quoting's backslash, and the value's own escape of that backslash: "\\" for one.
        case '"':
        case '`':
        case '$':
            quoted += QStringLiteral("\\\\") + c;
            break;
        case '\\':
            // One backslash becomes four: quoting doubles it and the value's own escape doubles
            // both again.
            quoted += QStringLiteral("\\\\\\\\");
            break;
        case '%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

QByteArray EntryText(const QString &AName, const QString &AProgram, const QString &AIcon)
{
    const QString program = QuoteExecArgument(AProgram);
    // The second test is needed because an empty path quotes to "", which is not an empty string.
    if (program.isEmpty() || AProgram.isEmpty())
        return QByteArray();
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + EscapeValue(AName) + QLatin1Char('\n');
    if (!AIcon.isEmpty())
        text += QStringLiteral("Icon=") + EscapeValue(AIcon) + QLatin1Char('\n');
    // Some launchers look for the program under its still escaped name ("%%" for "%") before they
    // expand the line: such a path goes through env, which they always find.
    const bool throughEnv = AProgram.contains(QLatin1Char('%')) && !AProgram.contains(QLatin1Char('='));
    // env would take a path holding "=" for a variable assignment, so such a path is written
    // without it. A program /opt/a%b gives: Exec=env "/opt/a%%b" %f
    text += QStringLiteral("Exec=") + (throughEnv ? QStringLiteral("env ") : QString()) + program +
            QStringLiteral(" %f\n");
    text += QStringLiteral("MimeType=text/plain;application/octet-stream;\n");
    text += QStringLiteral("NoDisplay=true\n");
    text += QLatin1String(MarkerKey) + QStringLiteral("=true\n");
    return text.toUtf8();
}

QStringList MarkedEntries(const QString &AFolder, const QString &ANamePart)
{
    QStringList names;
    if (!IsUsableFolder(AFolder))
        return names;
    const QDir folder(AFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden)) {
        const QHash<QString, QString> keys = MainGroup(folder.filePath(name));
        if (keys.value(QLatin1String(MarkerKey)) == QLatin1String("true") &&
            keys.value(QStringLiteral("Name")).contains(ANamePart))
            names << name;
    }
    return names;
}

bool SetOpenWithEntry(bool AOn, const QString &AName, const QString &ANamePart, const QString &AProgram,
                      const QString &AIcon, const QString &AFolder)
{
    try {
        // The text is empty both when the entry is switched off and when the path cannot be
        // written; AOn tells the two apart further down.
        const QByteArray text = AOn ? EntryText(AName, AProgram, AIcon) : QByteArray();
        const QDir folder(AFolder);
        const QString target = folder.filePath(QLatin1String(OpenWithFileName));
        bool changed = false;
        bool ok = true;
        // An entry that already reads as wanted stays: no rewrite and no cache refresh at every start.
        for (const QString &name : MarkedEntries(AFolder, ANamePart)) {
            const QString path = folder.filePath(name);
            if (!text.isEmpty() && name == QLatin1String(OpenWithFileName)) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly) && file.readAll() == text)
                    continue;
            }
            if (QFile::remove(path))
                changed = true;
            else
                ok = false;
        }
        if (AOn && text.isEmpty())
            ok = false; // the program's path cannot stand in an Exec line
        // A target still present here is the matching entry, one that could not be removed, or one
        // that MarkedEntries did not select, such as a user's own file. None of them is
        // overwritten.
        if (!text.isEmpty() && !QFileInfo::exists(target)) {
            if (!QDir().mkpath(AFolder))
                return false;
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
            // write leaves no half-written entry.
            QSaveFile file(target);
            if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
                changed = true;
            else
                ok = false;
        }
        if (changed)
            RefreshMimeCache(AFolder);
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace desktopentry
