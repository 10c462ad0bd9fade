#include "app/framework/Vimbrel.FileUtils.h"

#include <fnmatch.h>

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
    for (const fs::directory_iterator end; it != end; it.increment(error))
    {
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

} // namespace

void FindFilesRecursive(const QString &APath, const QString &AMask, const TFileVisitor &AVisitor, bool ARecursive)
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

QStringList GetFiles(const QString &APath, const QString &AMasks, bool ARecursive)
{
    const QStringList masks = AMasks.isEmpty() ? QStringList() : AMasks.split(QLatin1Char(';'));
    TFilePredicate predicate;
    if (!masks.isEmpty())
        predicate = [&masks](const QString &, const TDirectoryEntry &AEntry) {
            for (const QString &mask : masks)
                if (MatchesFileMask(AEntry.Name, mask))
                    return true;
            return false;
        };
    return GetFilesInternal(APath, ARecursive, predicate);
}

int CountFiles(const QString &AFolders, const QString &AMasks)
{
    int count = 0;
    for (const QString &folder : AFolders.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        count += int(GetFiles(folder, AMasks, true).size());
    return count;
}
