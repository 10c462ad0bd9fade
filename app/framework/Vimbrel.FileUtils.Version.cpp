/*
 * Answers small questions about files and disks: a file's modification time in local time, a file
 * system's allocation unit and the version text.
 */
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

QDateTime GetFileTimeStamp(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    // A missing file gives an invalid QDateTime, which a caller can tell with isValid.
    return info.exists() ? info.lastModified().toLocalTime() : QDateTime();
}

qint64 GetDiskClusterSize(const QString &APath)
{
    struct statvfs figures
    {
    };
    if (APath.isEmpty() || statvfs(QFile::encodeName(APath).constData(), &figures) != 0)
        return 0;
    // f_frsize is the unit in which the file system counts its blocks; f_bsize stands in when that
    // is zero.
    return qint64(figures.f_frsize ? figures.f_frsize : figures.f_bsize);
}

QString GetFileVersionText(const QString &AFileName)
{
    if (!AFileName.trimmed().isEmpty())
        return LanguageDataModule->GetConstant(QStringLiteral("VersionInfoNotFound"));
    // The build's version, "major.minor[.release[.build]]"; the build number is not shown.
    const QStringList parts = QStringLiteral(QUILLMATE_VERSION).split(QLatin1Char('.'));
    // A part that is absent counts as 0, so "2.5" is shown as "2.5.0".
    const auto part = [&parts](int AIndex) { return AIndex < parts.size() ? parts[AIndex].toInt() : 0; };
    return QStringLiteral("%1.%2.%3").arg(part(0)).arg(part(1)).arg(part(2));
}
