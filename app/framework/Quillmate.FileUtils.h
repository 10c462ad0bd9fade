#pragma once
// File routines of the application: the file manager menu of a file, document tab captions,
// recursive file lists, and the names of the optional libraries and data folders.

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

// The tab caption of a document: the name trimmed, one trailing "~" removed, the extension removed
// unless AShowFileExtension (the DocShowFileExtension setting), "~" appended when modified.
QString GetTabCaption(const QString &AName, bool AModified, bool AShowFileExtension);
// The name of the folder holding the file, "/" and the file name; a file in the root gives its name.
QString GetFileNameWithParentFolder(const QString &APath);

// The file menu of a file at APoint (client co-ordinates of AWindow): open, open with, copy path,
// show in folder. False when the file does not exist or no command ran successfully.
bool ShowShellContextMenu(QWidget *AWindow, const QString &AFileName, const QPoint &APoint);
// The commands of that menu, also used by it: each true when it ran.
bool ShellOpen(const QString &AFileName);
bool ShellOpenWith(QWidget *AWindow, const QString &AFileName);
bool ShellCopyPath(const QString &AFileName);
bool ShellShowInFolder(const QString &AFileName);

// Appends the files of AFolder (and, with ARecursive, of its sub-folders, depth first) whose
// extension is in AExtensionMask ("" and "*.*" take every file). Hidden (dot) entries are skipped;
// links to folders are never entered. Every path joins folder and name with exactly one "/".
void GetFileList(const QString &AFolder, const QString &AExtensionMask, QStringList &AList, bool ARecursive);

// The optional libraries the program is linked with, and the data folders beside the executable
// (each ending with "/").
QString GetHunspellDLLFileName();
QString GetTGPuttyLibDLLFileName();
QString GetPDFiumDLLFileName();
QString GetTidyDLLFileName();
QString GetDictionariesPath();
QString GetHighlightersPath();
QString GetIconsPath();
