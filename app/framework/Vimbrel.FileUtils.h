#pragma once
// The command-line switches that decide where settings and data are kept, and the full path of every
// settings and data file. The program start calls ReadAppParams once, before any setting is read;
// every writer of a settings file tests AppParams.UseIni first.

#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct TAppParams
{
    bool ApplicationIniPath = false; // the settings files lie beside the executable
    QString ApplicationIniFilename;  // base name of the settings files; empty: the executable's name
    bool Combine = false;            // "-combine": join the command-line files
    QString IniPath;                 // folder of the settings files; empty when not given
    bool AllowMultipleInstances = false;
    bool UseIni = true;     // false after "-noini": no settings file is read or written
    bool SkinActive = true; // false after "-noskin"
    QString SearchText;     // "-search=": search text of the files opened from the command line
};

extern TAppParams AppParams;

// Fills AppParams from the program's command line.
void ReadAppParams();
// Fills AppParams from the given parameters (the program's own name excluded).
void ReadAppParams(const QStringList &AParams);

// Full path of the settings or data file of a kind:
//   0 ".aichat" (AI-chat archive), 1 ".chatgpt" (its former name), 2 ".ini" (the settings file, UTF-8),
//   3 ".out" (output pane results, UTF-16), 4 "Uni.ini" after the base name (the Unicode settings file),
//   8 ".snippets" (UTF-16), 9 ".bookmarks" (UTF-8).
// The per-user settings folder is created when missing; a folder given by "-inipath=" is not.
QString GetSettingsFileName(int AKind);
// The folder of the settings file followed by "HotSaves/"; not created here.
QString GetHotSavesPath();
// The folder of a standard location with ASubfolder appended; with ACreate a missing folder is made
// with its parents. Raises Exception "Path is missing." or "Can't create path <path>".
QString GetSpecialFolderPath(QStandardPaths::StandardLocation AFolder, const QString &ASubfolder,
                             bool ACreate);
// AName in the user's local application-data folder ($XDG_CONFIG_HOME, default ~/.config), ending "/".
QString GetLocalAppDataSubfolder(const QString &AName, bool ACreate);
// The folder of the program's resource folders ("Highlighters", "Themes", "Languages" ...), ending "/":
// the executable's folder, or share/quillmate beside its bin folder when installed.
QString GetApplicationPath();
// GetApplicationPath followed by "Themes/".
QString GetThemesPath();
