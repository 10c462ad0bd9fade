#pragma once
// The command-line switches that decide where settings and data are kept, and the full path of every
// settings and data file. The program start calls ReadAppParams once, before any setting is read;
// every writer of a settings file tests AppParams.UseIni first.

#include <QDateTime>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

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
// GetApplicationPath followed by "Themes/"; where that cannot be written, "Themes/" in the user's
// local application-data folder named after the program.
QString GetThemesPath();

// Listing files. The entries of a folder come in the order the file system gives them, hidden ones
// included; links to folders are listed but never entered, so that a link cycle cannot make the walk
// endless. A folder that cannot be listed adds nothing.
struct TDirectoryEntry
{
    QString Name;
    bool IsDirectory = false; // a folder or a link to one
    bool IsLink = false;
};
// The visitor's answer false stops the walk of that folder after the entry (not of the folders above).
using TFileVisitor = std::function<bool(const QString &AFolder, const TDirectoryEntry &AEntry)>;
using TFilePredicate = std::function<bool(const QString &AFolder, const TDirectoryEntry &AEntry)>;
// Calls AVisitor for each entry whose name matches AMask ("*.*" matches every name; case does not
// matter); with ARecursive enters each subfolder at once after its entry (depth first).
void FindFilesRecursive(const QString &APath, const QString &AMask, const TFileVisitor &AVisitor,
                        bool ARecursive);
// The full paths of the files under APath that APredicate accepts (every file when it is empty).
QStringList GetFilesInternal(const QString &APath, bool ARecursive, const TFilePredicate &APredicate);
// Hands AAdd the full path of each file under APath whose name matches one of the ";"-separated
// masks (as GetFiles lists them, in its order), reading each folder's listing once without a status
// call per entry; links to folders are neither entered nor listed. Setting *AStop ends the walk.
void ForEachFile(const QString &APath, const QString &AMasks, bool ARecursive,
                 const std::function<void(QString &&AFilename)> &AAdd,
                 const std::atomic<bool> *AStop = nullptr);
// A folder a walk has listed, kept open so that its files can be opened relative to it; closed once
// the last holder lets it go. Descriptor -1: it could not be kept (its files are opened by path).
struct TListedFolder
{
    explicit TListedFolder(int ADescriptor) : Descriptor(ADescriptor) {}
    ~TListedFolder();
    TListedFolder(const TListedFolder &) = delete;
    TListedFolder &operator=(const TListedFolder &) = delete;
    const int Descriptor;
};
using TListedFolderRef = std::shared_ptr<const TListedFolder>;
// Takes a listed file's full path (its name after the last "/"), its folder, and whether the listing
// told it to be a regular file (no link).
using TListedFileAdder =
    std::function<void(QString &&AFilename, const TListedFolderRef &AFolder, bool ARegular)>;
// Lists the files ForEachFile lists, in its order and with its rules, handing on besides each file's
// folder: the files of one folder between two of its subfolders share one.
void ForEachListedFile(const QString &APath, const QString &AMasks, bool ARecursive,
                       const TListedFileAdder &AAdd, const std::atomic<bool> *AStop = nullptr);
// The full paths of the files whose names match one of the ";"-separated masks ("*", "?" and
// bracketed sets, any case); an empty AMasks lists every file.
QStringList GetFiles(const QString &APath, const QString &AMasks, bool ARecursive);
// The files GetFiles finds recursively with AMasks in each folder of the ";"-separated list; empty
// entries of the list are skipped.
int CountFiles(const QString &AFolders, const QString &AMasks);
// Whether a file name matches a file mask, without regard to case.
bool MatchesFileMask(const QString &AName, const QString &AMask);

// The file's last-write time in local time; an invalid date-time for a file that does not exist.
QDateTime GetFileTimeStamp(const QString &AFileName);
// The fundamental block size of the file system holding APath; 0 when it cannot be queried.
qint64 GetDiskClusterSize(const QString &APath);
// "major.minor.release": of the program itself when AFileName is blank; other files carry no version
// here, so they give the language constant "VersionInfoNotFound".
QString GetFileVersionText(const QString &AFileName);

// The desktop's file manager shows the file selected in its folder, or its properties (an empty name
// does nothing). The request goes over the session bus to org.freedesktop.FileManager1 as a file:// URI,
// so no name is ever parsed as a command; without a file manager on the bus the folder is opened with
// the desktop's default application.
void OpenInExplorer(const QString &AFileName);
void ShowFileProperties(const QString &AFileName);

// Downloads AURL into AFileName (its folder made when missing). The body goes to a temporary file
// beside the target, which replaces the target only after a complete response of status 200; any
// failure leaves an existing target as it was, shows the error and answers false. AOnReceiveData gets
// the total (0 when unknown) and received byte counts and may stop the download by answering false.
bool DownloadFile(const QString &AURL, const QString &AFileName,
                  const std::function<bool(qint64 ATotal, qint64 AReceived)> &AOnReceiveData = {});
