/*
 * Gathers path and desktop helpers that keep no state between calls. The context menu runs its own
 * commands through the ShellOpen family, which hand local files to the desktop's URL handler, a
 * chosen program or the clipboard. File lists come from a recursive walk with the POSIX directory
 * calls, and the remaining functions build display names or fixed library and folder names.
 */
#include "app/framework/Quillmate.FileUtils.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.Utils.h"
#include "platform/OptionalLibraries.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

QString GetTabCaption(const QString &AName, bool AModified, bool AShowFileExtension)
{
    QString result = AName.trimmed();
    // One old modified mark goes first, so captions do not pile up marks: "main.cpp~" becomes
    // "main.cpp", then "main" without extension, and "main~" when modified.
    if (result.endsWith(u'~'))
        result.chop(1);
    if (!AShowFileExtension)
    {
        // The extension is what follows the last dot of the name part.
        const qsizetype dot = result.lastIndexOf(u'.');
        const qsizetype slash = result.lastIndexOf(u'/');
        // A dot in a folder name must not count: in "a.b/readme" the dot is at 1 and the slash at
        // 3, so nothing is cut. With neither present both are -1 and the text also stays whole.
        if (dot > slash)
            result.truncate(dot);
    }
    if (AModified)
        result += u'~';
    return result;
}

QString GetFileNameWithParentFolder(const QString &APath)
{
    const QFileInfo info(APath);
    // A bare name has no folder to show ("." is the current one, not a name).
    const QString parent = info.path() == QLatin1String(".") ? QString() : QFileInfo(info.path()).fileName();
    // "/home/u/a.txt" gives "u/a.txt"; for "/a.txt" the parent is "/", whose file name is empty,
    // so "a.txt" is returned alone.
    if (parent.isEmpty())
        return info.fileName();
    return parent + u'/' + info.fileName();
}

bool ShellOpen(const QString &AFileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
}

bool ShellOpenWith(QWidget *AWindow, const QString &AFileName)
{
    // A cancelled dialog returns an empty string, which ends the command with false.
    const QString program = QFileDialog::getOpenFileName(AWindow, QString(), QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return false;
    // The file is one argument of its own: no shell sees its name.
    return QProcess::startDetached(program, {AFileName});
}

bool ShellCopyPath(const QString &AFileName)
{
    // A relative name is resolved against the current directory; the file itself need not exist.
    QApplication::clipboard()->setText(QFileInfo(AFileName).absoluteFilePath());
    return true;
}

bool ShellShowInFolder(const QString &AFileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(AFileName).absolutePath()));
}

bool ShowShellContextMenu(QWidget *AWindow, const QString &AFileName, const QPoint &APoint)
{
    const QFileInfo info(AFileName);
    if (AFileName.isEmpty() || !info.exists())
        return false;
    QMenu menu(AWindow);
    QAction *open = menu.addAction(QStringLiteral("Open"));
    QAction *openWith = menu.addAction(QStringLiteral("Open with..."));
    menu.addSeparator();
    QAction *copyPath = menu.addAction(QStringLiteral("Copy path"));
    QAction *showInFolder = menu.addAction(QStringLiteral("Show in folder"));
    // Without a window there is nothing to map from, so APoint is then taken as screen
    // co-ordinates.
    const QPoint global = AWindow ? AWindow->mapToGlobal(APoint) : APoint;
    // Blocks until the menu closes. Dismissing it yields null, which matches none of the actions
    // and falls through to false.
    QAction *chosen = menu.exec(global);
    if (chosen == open)
        return ShellOpen(AFileName);
    if (chosen == openWith)
        return ShellOpenWith(AWindow, AFileName);
    if (chosen == copyPath)
        return ShellCopyPath(AFileName);
    if (chosen == showInFolder)
        return ShellShowInFolder(AFileName);
    return false;
}

namespace {

void ListFolder(const QString &AFolder, const QString &AExtensionMask, QStringList &AList, bool ARecursive)
{
    QString folder = AFolder;
    // Trailing slashes are dropped so that the prefix adds exactly one, but a lone "/" is kept as
    // the root.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    // A folder that cannot be opened adds nothing and does not stop the walk of its siblings.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const QString prefix = folder == QLatin1String("/") ? folder : folder + u'/';
    const bool all = AExtensionMask.isEmpty() || AExtensionMask == QLatin1String("*.*");
    while (dirent *entry = ::readdir(dir))
    {
        // Hidden entries start with a dot, which also skips "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const QString path = prefix + name;
        struct stat st;
        // lstat: a link to a folder is neither entered (cycles) nor listed; a link to a file is a file.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        bool isDir = S_ISDIR(st.st_mode);
        if (S_ISLNK(st.st_mode))
        {
            struct stat target;
            // stat follows the link. If the target is gone the call fails, and the link is then
            // listed like a file.
            if (::stat(QFile::encodeName(path).constData(), &target) == 0 && S_ISDIR(target.st_mode))
                continue;
            isDir = false;
        }
        if (isDir)
        {
            if (ARecursive)
                ListFolder(path, AExtensionMask, AList, ARecursive);
            continue;
        }
        // The extension keeps its dot and starts at the last one: "a.tar.gz" is tested as ".gz", a
        // name without a dot as an empty string.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot >= 0 ? name.mid(dot) : QString();
        if (all || IsExtensionInMask(extension, AExtensionMask))
            AList.append(path);
    }
    ::closedir(dir);
}

} // namespace

void GetFileList(const QString &AFolder, const QString &AExtensionMask, QStringList &AList, bool ARecursive)
{
    if (AFolder.isEmpty())
        return;
    ListFolder(AFolder, AExtensionMask, AList, ARecursive);
}

// The libraries are linked at build time; these are their names on the system.
QString GetHunspellDLLFileName()
{
    return QStringLiteral("libhunspell");
}

QString GetTGPuttyLibDLLFileName()
{
    return QStringLiteral("libssh");
}

QString GetPDFiumDLLFileName()
{
    return QStringLiteral("libpoppler-qt6");
}

QString GetTidyDLLFileName()
{
    return QStringLiteral("libtidy");
}

QString GetDictionariesPath()
{
    // The folder name is appended directly, so the application path has to end with "/".
    return GetApplicationPath() + QStringLiteral("Dictionaries/");
}

QString GetHighlightersPath()
{
    return GetApplicationPath() + QStringLiteral("Highlighters/");
}

QString GetIconsPath()
{
    return GetApplicationPath() + QStringLiteral("Icons/");
}
