#include "app/framework/Vimbrel.FileUtils.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool MatchesFileMask(const QString &AName, const QString &AMask)
{
    // A set without its closing bracket matches nothing (fnmatch would take the bracket literally).
    for (qsizetype i = AMask.indexOf(QLatin1Char('[')); i >= 0; i = AMask.indexOf(QLatin1Char('['), i + 1))
        if (AMask.indexOf(QLatin1Char(']'), i + 2) < 0)
            return false;
    return fnmatch(AMask.toUtf8().constData(), AName.toUtf8().constData(), FNM_CASEFOLD) == 0;
}

namespace {

void WalkFolder(const fs::path &AFolder, const QString &AMask, const TFileVisitor &AVisitor, bool ARecursive)
{
    std::error_code error;
    fs::directory_iterator it(AFolder, error);
    if (error)
        return;
    const QString folder = QString::fromStdString(AFolder.string());
    const bool all = AMask == QLatin1String("*.*");
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return;
        TDirectoryEntry entry;
        entry.Name = QString::fromStdString(it->path().filename().string());
        std::error_code kindError;
        entry.IsDirectory = it->is_directory(kindError);
        entry.IsLink = it->is_symlink(kindError);
        if (all || MatchesFileMask(entry.Name, AMask))
            if (!AVisitor(folder, entry))
                return;
        if (ARecursive && entry.IsDirectory && !entry.IsLink)
            WalkFolder(it->path(), AMask, AVisitor, ARecursive);
    }
}

// One piece of the file-type list, made ready for the names of a folder listing: a mask "*" followed by
// plain ASCII text is a suffix, checked on the bytes of a plain ASCII name; everything else goes to
// MatchesFileMask.
struct TFileMaskPiece
{
    QString Mask;
    bool IsSuffix = false;
    QByteArray Suffix;
};

std::vector<TFileMaskPiece> FileMaskPieces(const QString &AFileType)
{
    std::vector<TFileMaskPiece> masks;
    if (AFileType.isEmpty())
        return masks;
    for (const QString &mask : AFileType.split(QLatin1Char(';'))) {
        TFileMaskPiece ready;
        ready.Mask = mask;
        const QString rest = mask.mid(1);
        ready.IsSuffix =
            mask.startsWith(QLatin1Char('*')) && std::all_of(rest.begin(), rest.end(), [](QChar C) {
                return C.unicode() >= 0x20 && C.unicode() < 0x7F && !QStringLiteral("*?[]\\").contains(C);
            });
        if (ready.IsSuffix)
            ready.Suffix = rest.toLatin1();
        masks.push_back(std::move(ready));
    }
    return masks;
}

bool FileMaskAsciiLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Whether the entry named AName (ABytes as the folder lists it) matches a mask of AMasks, as
// MatchesFileMask tells; every name matches an empty list.
bool MatchesFileMaskPieces(const std::vector<TFileMaskPiece> &AMasks, const char *ABytes, std::size_t ASize,
                           const QString &AName)
{
    if (AMasks.empty())
        return true;
    const bool ascii =
        std::all_of(ABytes, ABytes + ASize, [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    return std::any_of(AMasks.begin(), AMasks.end(), [&](const TFileMaskPiece &AMask) {
        if (!ascii || !AMask.IsSuffix)
            return MatchesFileMask(AName, AMask.Mask);
        const std::size_t length = std::size_t(AMask.Suffix.size());
        if (ASize < length)
            return false;
        bool caseOnly = false;
        for (std::size_t i = 0; i < length; ++i) {
            const char a = ABytes[ASize - length + i], b = AMask.Suffix[qsizetype(i)];
            if (a == b)
                continue;
            if (!FileMaskAsciiLetter(a) || (a ^ b) != 0x20)
                return false;
            caseOnly = true;
        }
        // Letters that differ in case alone are left to the locale's rules.
        return !caseOnly || MatchesFileMask(AName, AMask.Mask);
    });
}

// Lists the files of the folder open as AFolder (taken over, and closed at the end), whose path is
// APath, and of its subfolders (entered at once after their entries when ARecursive), whose names
// match AMasks, in the order and with the rules of FindFilesRecursive: entries in the file system's
// order, links to folders never entered nor listed, a folder that cannot be read adding nothing.
// Subfolders are opened relative to their folder, and an entry's kind is asked relative to it only
// where the listing does not tell it. AAdd takes each file's path, its folder (only with AKeep: kept
// open for as long as anyone holds it) and whether the listing told a regular file; AStop ends the
// walk.
void WalkFolderListing(int AFolder, const QByteArray &APath, const std::vector<TFileMaskPiece> &AMasks,
                       bool ARecursive, const TListedFileAdder &AAdd, bool AKeep,
                       const std::atomic<bool> *AStop)
{
    DIR *listing = fdopendir(AFolder);
    if (!listing) {
        ::close(AFolder);
        return;
    }
    const int folderDescriptor = dirfd(listing);
    const QString folder = QString::fromUtf8(APath);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QByteArray bytePrefix = APath.endsWith('/') ? APath : APath + '/';
    // The folder as its files are handed on: made at its first file.
    TListedFolderRef kept;
    while (!AStop || !AStop->load()) {
        const dirent *entry = readdir(listing);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        bool isRegular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || isLink) {
            struct stat status;
            if (entry->d_type == DT_UNKNOWN &&
                fstatat(folderDescriptor, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                isLink = S_ISLNK(status.st_mode);
                isDirectory = S_ISDIR(status.st_mode);
                isRegular = S_ISREG(status.st_mode);
            }
            if (isLink)
                isDirectory = fstatat(folderDescriptor, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isDirectory) {
            if (ARecursive && !isLink) {
                // This folder's files after the subfolder's come with a descriptor of their own, so
                // that a folder whose files wait for nobody is not held open as the walk goes deep.
                kept.reset();
                const int subfolder = openat(folderDescriptor, name,
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (subfolder >= 0)
                    WalkFolderListing(subfolder, bytePrefix + name, AMasks, ARecursive, AAdd, AKeep, AStop);
            }
            continue;
        }
        const std::size_t size = std::strlen(name);
        const QString text = QString::fromUtf8(name, qsizetype(size));
        if (!MatchesFileMaskPieces(AMasks, name, size, text))
            continue;
        if (AKeep && !kept)
            kept = std::make_shared<const TListedFolder>(fcntl(folderDescriptor, F_DUPFD_CLOEXEC, 0));
        AAdd(QString(prefix + text), kept, isRegular);
    }
    closedir(listing);
}

// Lists the folder APath as WalkFolderListing does; a folder that cannot be opened adds nothing.
void WalkFolder(const QString &APath, const QString &AMasks, bool ARecursive, const TListedFileAdder &AAdd,
                bool AKeep, const std::atomic<bool> *AStop)
{
    if (APath.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(APath);
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder >= 0)
        WalkFolderListing(folder, path, FileMaskPieces(AMasks), ARecursive, AAdd, AKeep, AStop);
}

} // namespace

void FindFilesRecursive(const QString &APath, const QString &AMask, const TFileVisitor &AVisitor,
                        bool ARecursive)
{
    if (APath.isEmpty() || !AVisitor)
        return;
    WalkFolder(fs::path(APath.toStdString()), AMask, AVisitor, ARecursive);
}

QStringList GetFilesInternal(const QString &APath, bool ARecursive, const TFilePredicate &APredicate)
{
    QStringList result;
    FindFilesRecursive(
        APath, QStringLiteral("*"),
        [&](const QString &AFolder, const TDirectoryEntry &AEntry) {
            if (AEntry.IsDirectory || (APredicate && !APredicate(AFolder, AEntry)))
                return true;
            result.append(AFolder.endsWith(QLatin1Char('/')) ? AFolder + AEntry.Name
                                                             : AFolder + QLatin1Char('/') + AEntry.Name);
            return true;
        },
        ARecursive);
    return result;
}

void ForEachFile(const QString &APath, const QString &AMasks, bool ARecursive,
                 const std::function<void(QString &&AFilename)> &AAdd, const std::atomic<bool> *AStop)
{
    if (!AAdd)
        return;
    WalkFolder(
        APath, AMasks, ARecursive,
        [&AAdd](QString &&AFilename, const TListedFolderRef &, bool) { AAdd(std::move(AFilename)); }, false,
        AStop);
}

TListedFolder::~TListedFolder()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
}

void ForEachListedFile(const QString &APath, const QString &AMasks, bool ARecursive,
                       const TListedFileAdder &AAdd, const std::atomic<bool> *AStop)
{
    if (AAdd)
        WalkFolder(APath, AMasks, ARecursive, AAdd, true, AStop);
}

QStringList GetFiles(const QString &APath, const QString &AMasks, bool ARecursive)
{
    QStringList result;
    ForEachFile(APath, AMasks, ARecursive,
                [&result](QString &&AFilename) { result.append(std::move(AFilename)); });
    return result;
}

int CountFiles(const QString &AFolders, const QString &AMasks)
{
    int count = 0;
    for (const QString &folder : AFolders.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ForEachFile(folder, AMasks, true, [&count](QString &&) { ++count; });
    return count;
}
