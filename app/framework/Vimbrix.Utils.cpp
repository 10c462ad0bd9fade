/*
 * Gives file trees their access tests, type icons and folder removal on top of POSIX calls and
 * Qt's MIME database. The icon functions reduce a path to a key, a MIME type name or a folder key,
 * and IndexOf turns that key into a number through one process-wide table guarded by a mutex.
 * SetAdder decides where new numbers come from and empties the table. Folder removal checks the
 * top folder once, then works depth first on raw byte names.
 */
#include "app/framework/Vimbrix.Utils.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <cstring>
#include <cerrno>
#include <mutex>

void SetCanvasFont(QPainter *ACanvas, const QFont &AFont)
{
    if (ACanvas)
        ACanvas->setFont(AFont);
}

bool CheckAccessToFile(std::uint32_t ADesiredAccess, const QString &APath)
{
    if (APath.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(APath);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return false;
    // The Windows-style rights are folded into POSIX ones, and bits not tested here are ignored.
    // FILE_GENERIC_READ (0x00120089) contains bit 0x0001 and so asks for R_OK; on a folder that
    // becomes R_OK and X_OK.
    int mode = 0;
    if (ADesiredAccess & FILE_READ_DATA)
        mode |= R_OK;
    if (ADesiredAccess & (FILE_WRITE_DATA | FILE_APPEND_DATA))
        mode |= W_OK;
    if (ADesiredAccess & FILE_EXECUTE)
        mode |= X_OK;
    // Listing a folder needs the right to enter it as well.
    if (S_ISDIR(st.st_mode) && (mode & R_OK))
        mode |= X_OK;
    // A request with none of the tested bits only asks whether the path exists.
    if (mode == 0)
        mode = F_OK;
    const int saved = errno;
    // AT_EACCESS tests the effective user and group, the ones that opening a file would use, where
    // plain access() takes the real ones.
    const bool ok = ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
    errno = saved;
    return ok;
}

namespace {

struct TSystemIconTable
{
    // Guards the three members below. Index and Keys change together under it, so a key is in both
    // or in neither.
    std::mutex Lock;
    QHash<QString, int> Index;
    QStringList Keys;
    std::function<int(const QString &)> Adder;
};

TSystemIconTable &IconTable()
{
    // Built on first use, which C++ makes thread-safe, so icons can be asked for during static
    // initialisation too.
    static TSystemIconTable table;
    return table;
}

QString DirectoryKey(bool AOpen)
{
    return AOpen ? QStringLiteral("inode/directory:open") : QStringLiteral("inode/directory");
}

} // namespace

namespace SystemIcons {

int IndexOf(const QString &AKey)
{
    if (AKey.isEmpty())
        return -1;
    TSystemIconTable &t = IconTable();
    // Works on a copy of the adder, since the member may be replaced once the lock is released.
    // The mutex is not recursive: an adder called under it would deadlock on calling Keys or
    // IndexOf.
    std::function<int(const QString &)> adder;
    {
        std::lock_guard lock(t.Lock);
        auto it = t.Index.constFind(AKey);
        if (it != t.Index.constEnd())
            return it.value();
        adder = t.Adder;
    }
    // The adder draws into an image list, outside the lock.
    const int index = adder ? adder(AKey) : -1;
    // Another thread may have recorded the same key while the lock was free; its index then wins,
    // so a key never gets two.
    std::lock_guard lock(t.Lock);
    auto it = t.Index.constFind(AKey);
    if (it != t.Index.constEnd())
        return it.value();
    // Without an adder the number is the key's place in Keys: the first key gets 0, the next 1. A
    // negative index from the adder is not recorded, so the next request for that key tries again.
    const int result = adder ? index : int(t.Keys.size());
    if (result < 0)
        return -1;
    t.Index.insert(AKey, result);
    t.Keys.append(AKey);
    return result;
}

QIcon Icon(const QString &AKey)
{
    QFileIconProvider provider;
    // Folder keys are handled before the MIME lookup because the ":open" form is no MIME type
    // name.
    if (AKey.startsWith(QLatin1String("inode/directory")))
    {
        const bool open = AKey.endsWith(QLatin1String(":open"));
        QIcon icon = QIcon::fromTheme(open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
        return icon.isNull() ? provider.icon(QAbstractFileIconProvider::Folder) : icon;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForName(AKey);
    QIcon icon;
    if (mime.isValid())
    {
        icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
    }
    return icon.isNull() ? provider.icon(QAbstractFileIconProvider::File) : icon;
}

QStringList Keys()
{
    TSystemIconTable &t = IconTable();
    std::lock_guard lock(t.Lock);
    return t.Keys;
}

void SetAdder(std::function<int(const QString &AKey)> AAdder)
{
    TSystemIconTable &t = IconTable();
    std::lock_guard lock(t.Lock);
    t.Adder = std::move(AAdder);
    // Indices handed out under the previous adder mean nothing to the new one, so callers must ask
    // for theirs again.
    t.Index.clear();
    t.Keys.clear();
}

} // namespace SystemIcons

int GetIconIndexByExtension(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return -1;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(AFileName, QMimeDatabase::MatchExtension);
    return SystemIcons::IndexOf(mime.isValid() ? mime.name() : QStringLiteral("application/octet-stream"));
}

int GetIconIndex(const QString &APath, std::uint32_t AAttributes, std::uint32_t AExtraFlags)
{
    if (AExtraFlags & SHGFI_USEFILEATTRIBUTES)
    {
        if (AAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return SystemIcons::IndexOf(DirectoryKey(AExtraFlags & SHGFI_OPENICON));
        // An empty path would give -1 in GetIconIndexByExtension; a name without extension stands
        // in for it.
        return GetIconIndexByExtension(APath.isEmpty() ? QStringLiteral("file") : APath);
    }
    const QFileInfo info(APath);
    if (!info.exists())
        return -1;
    if ((AAttributes & FILE_ATTRIBUTE_DIRECTORY) || info.isDir())
        return SystemIcons::IndexOf(DirectoryKey(AExtraFlags & SHGFI_OPENICON));
    // Unlike the lookup by extension, this one may read the file's content to find its type.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    return SystemIcons::IndexOf(mime.isValid() ? mime.name() : QStringLiteral("application/octet-stream"));
}

int GetOverlayIconIndex(const QString &APath, std::uint32_t, std::uint32_t)
{
    Q_UNUSED(APath);
    return -1;
}

bool IsExtensionInMask(const QString &AExtension, const QString &AMasks)
{
    // ".TXT" becomes "*.txt" and is found in "*.log;*.TXT", but not in "*.log; *.txt", where the
    // second part starts with a space. A part "*.*" matches no ordinary extension.
    const QString wanted = QLatin1Char('*') + AExtension.toLower();
    const QStringList parts = AMasks.split(QLatin1Char(';'));
    for (const QString &part : parts)
        if (part.toLower() == wanted)
            return true;
    return false;
}

namespace {

bool DeleteDirectoryAt(const QByteArray &AFolder)
{
    // AFolder must come without a closing slash, as the entry paths are joined with one.
    DIR *dir = ::opendir(AFolder.constData());
    if (!dir)
        return false;
    bool result = true;
    while (dirent *entry = ::readdir(dir))
    {
        const char *name = entry->d_name;
        if (::strcmp(name, ".") == 0 || ::strcmp(name, "..") == 0)
            continue;
        const QByteArray path = AFolder + '/' + name;
        struct stat st;
        // lstat: a link to a folder is removed as a link; what it points to stays untouched.
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        {
            // A sub-folder that is not emptied makes the final removal fail.
            DeleteDirectoryAt(path);
            continue;
        }
        if (::unlink(path.constData()) != 0)
        {
            result = false;
            break;
        }
    }
    ::closedir(dir);
    if (!result)
        return false;
    return ::rmdir(AFolder.constData()) == 0;
}

} // namespace

bool DeleteDirectory(const QString &AFolder)
{
    if (AFolder.isEmpty())
        return false;
    return DeleteDirectory(QFile::encodeName(AFolder));
}

bool DeleteDirectory(const QByteArray &AFolder)
{
    if (AFolder.isEmpty())
        return false;
    // The closing slashes must go before lstat: with one, a link to a folder would be resolved and
    // pass for the folder itself. "/tmp/a//" becomes "/tmp/a", while a lone "/" stays.
    QByteArray folder = AFolder;
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return DeleteDirectoryAt(folder);
}
