/*
 * Reads the command-line switches and works out where the program keeps its settings, hot saves
 * and themes. ReadAppParams fills the global AppParams, and GetSettingsFileName consults it at
 * each call, so the switches must be read before a settings path is asked for; until then the
 * defaults apply. GetHotSavesPath follows the settings file, while GetThemesPath ignores the ini
 * switches and chooses between the program's folder and the user's own.
 */
#include "app/framework/Vimbrel.FileUtils.h"

#include "platform/Rtl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TAppParams AppParams;

namespace {

QString WithDelimiter(const QString &APath)
{
    return APath.endsWith(QLatin1Char('/')) ? APath : APath + QLatin1Char('/');
}

// The folder the executable itself lies in, ending "/".
QString ExecutableFolder()
{
    return WithDelimiter(QCoreApplication::applicationDirPath());
}

// The position of a file name's extension dot, or -1. A leading dot names a file, not an extension.
qsizetype ExtensionDot(const QString &AFileName)
{
    // "a.tar.gz" gives 5, so WithoutExtension leaves "a.tar"; ".profile" has its only dot at 0 and
    // stays whole.
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

QString WithoutExtension(const QString &AFileName)
{
    const qsizetype dot = ExtensionDot(AFileName);
    return dot < 0 ? AFileName : AFileName.left(dot);
}

QString ExecutableBaseName()
{
    return WithoutExtension(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

bool SwitchIs(const QString &AParam, const char *ALong, const char *AShort)
{
    return AParam.compare(QLatin1String(ALong), Qt::CaseInsensitive) == 0 ||
           AParam.compare(QLatin1String(AShort), Qt::CaseInsensitive) == 0;
}

bool SwitchValue(const QString &AParam, const char *ALong, const char *AShort, QString &AValue)
{
    if (!AParam.startsWith(QLatin1String(ALong), Qt::CaseInsensitive) &&
        !AParam.startsWith(QLatin1String(AShort), Qt::CaseInsensitive))
        return false;
    // ALong and AShort are passed with their "=", so the first "=" ends the switch and later ones
    // belong to the value: "-s=a=b" gives "a=b".
    AValue = AParam.mid(AParam.indexOf(QLatin1Char('=')) + 1);
    return true;
}

} // namespace

void ReadAppParams()
{
    ReadAppParams(QCoreApplication::arguments().mid(1));
}

void ReadAppParams(const QStringList &AParams)
{
    // Starting again from the defaults keeps anything set by an earlier call from lingering.
    AppParams = TAppParams();
    // An ini file beside the executable has the same effect as -appinipath. No switch turns this
    // off, but a folder given with -inipath still goes before it in GetSettingsFileName.
    AppParams.ApplicationIniPath =
        QFileInfo::exists(ExecutableFolder() + ExecutableBaseName() + QStringLiteral(".ini"));
    // Unknown parameters are passed over, and when a switch with a value is repeated the last one
    // counts.
    for (const QString &param : AParams) {
        QString value;
        if (SwitchIs(param, "-mi", "-m"))
            AppParams.AllowMultipleInstances = true;
        else if (SwitchIs(param, "-noini", "-ni"))
            AppParams.UseIni = false;
        else if (SwitchIs(param, "-noskin", "-ns"))
            AppParams.SkinActive = false;
        else if (SwitchIs(param, "-appinipath", "-a"))
            AppParams.ApplicationIniPath = true;
        else if (SwitchValue(param, "-inipath=", "-ip=", value))
            AppParams.IniPath = value;
        else if (SwitchValue(param, "-inifilename=", "-if=", value))
            AppParams.ApplicationIniFilename = value;
        else if (SwitchValue(param, "-search=", "-s=", value))
            AppParams.SearchText = value;
        else if (SwitchIs(param, "-combine", "-c"))
            AppParams.Combine = true;
    }
}

QString GetSettingsFileName(int AKind)
{
    const char *extension = nullptr;
    switch (AKind) {
    case 0:
        extension = ".aichat";
        break;
    case 1:
        extension = ".chatgpt";
        break;
    case 2:
        extension = ".ini";
        break;
    case 3:
        extension = ".out";
        break;
    case 4:
        extension = "Uni.ini";
        break;
    case 8:
        extension = ".snippets";
        break;
    case 9:
        extension = ".bookmarks";
        break;
    default:
        throw Exception(QStringLiteral("Unknown settings file kind %1").arg(AKind));
    }
    // Only the file-name part of the base counts, so "-inifilename=" cannot point elsewhere.
    const QString base = AppParams.ApplicationIniFilename.isEmpty()
                             ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                             : QFileInfo(AppParams.ApplicationIniFilename).fileName();
    // "-inifilename=/tmp/work.ini" gives the stem "work", so kind 2 is "work.ini" and kind 4
    // "workUni.ini". The stem also names the subfolder used when neither ini folder setting
    // applies.
    const QString stem = WithoutExtension(base);
    const QString name = stem + QLatin1String(extension);
    QString folder;
    // The order decides: the -inipath folder, then the executable's, then the user's configuration
    // folder. Only the last is created here; the other two are taken as they are.
    if (!AppParams.IniPath.isEmpty())
        folder = WithDelimiter(QDir::fromNativeSeparators(AppParams.IniPath));
    else if (AppParams.ApplicationIniPath)
        folder = ExecutableFolder();
    else
        folder = GetLocalAppDataSubfolder(stem, true);
    return folder + name;
}

QString GetHotSavesPath()
{
    // Asking for the .ini name can create the user's configuration folder as a side effect, but
    // HotSaves itself is not created here.
    return WithDelimiter(QFileInfo(GetSettingsFileName(2)).path()) + QStringLiteral("HotSaves/");
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation AFolder, const QString &ASubfolder,
                             bool ACreate)
{
    QString path = QStandardPaths::writableLocation(AFolder);
    if (path.isEmpty())
        throw Exception(QStringLiteral("Path is missing."));
    if (!ASubfolder.isEmpty())
        path = WithDelimiter(path) + ASubfolder;
    // mkpath also makes missing parent folders. Without ACreate the returned path may not exist.
    if (ACreate && !QFileInfo(path).isDir() && !QDir().mkpath(path))
        throw Exception(QStringLiteral("Can't create path ") + path);
    return path;
}

QString GetLocalAppDataSubfolder(const QString &AName, bool ACreate)
{
    // $XDG_CONFIG_HOME, or ~/.config when it is not set.
    return WithDelimiter(GetSpecialFolderPath(QStandardPaths::GenericConfigLocation, AName, ACreate));
}

QString GetApplicationPath()
{
    const QString folder = ExecutableFolder();
    // An installed program in "/usr/bin/" gets "/usr/share/quillmate/" when that folder exists;
    // otherwise the executable's own folder is used.
    if (QDir(folder).dirName() == QLatin1String("bin")) {
        const QString installed = QDir::cleanPath(folder + QStringLiteral("../share/quillmate"));
        if (QFileInfo(installed).isDir())
            return WithDelimiter(installed);
    }
    return folder;
}

QString GetThemesPath()
{
    // The folder beside the program, unless it cannot be written there (an installed program): then
    // the user's own folder holds the themes.
    const QString beside = GetApplicationPath() + QStringLiteral("Themes/");
    const QFileInfo folder(beside);
    // An existing Themes folder is judged by its own permissions, a missing one by those of its
    // parent, where it would have to be created.
    if (folder.isDir() ? folder.isWritable() : QFileInfo(GetApplicationPath()).isWritable())
        return beside;
    // The subfolder is named after the executable, not after -inifilename, and is not created
    // here.
    return GetLocalAppDataSubfolder(ExecutableBaseName(), false) + QStringLiteral("Themes/");
}
