#pragma once
// What the document manager reads of the application's settings, messages and texts.
//
// TEMPORARY SEAM: these stand in for the settings object, the message boxes and the language module
// of the application framework until those land; each group is one function so that switching over
// touches only this file and its source. The values are the settings' own defaults.

#include <QString>
#include <QStringList>

class TEncoding;

struct TDocumentSettings
{
    // Tabs and captions
    bool DocShowFileExtension = false;
    bool DocShowImage = false;
    bool DocShowLastFolder = false;
    bool DocHideCloseButtonWhenCanCloseIsNotChecked = true;
    bool DocDimReadOnlyWhenNotActive = true;
    bool HighlightActiveTabFiles = true;
    bool SimplePageControlFiles = false;
    // Side panels and previews
    bool BookmarkListVisible = false;
    bool MinimapVisible = false;
    bool MarkdownPreviewVisible = true;
    bool RTFPreviewVisible = false;
    bool SVGPreviewVisible = true;
    bool XMLTreeVisible = false;
    bool SearchVisible = false;
    bool StatusBarShowCharacterCount = false;
    bool StatusBarShowLineCount = false;
    // New documents
    int DefaultEncoding = 0;
    int DefaultLineBreak = 0;
    QString DefaultColor;
    QString DefaultHighlighter;
    // Loading
    bool CloseAfterCancelingLoad = true;
    qint64 FileMinimumShowProgressSize = 4194304;
    bool FileSimpleModeEnabled = true;
    bool FileSimpleModeSize = true;
    qint64 FileMinUseSimpleModeSize = 4194304;
    bool FileSimpleModeLength = false;
    int FileMinUseSimpleModeLength = 10000;
    // Saving
    bool CheckInternationalCharacters = false;
    bool AutoChangeEncoding = false;
    int AutoChangeEncodingIndex = 3;
    bool AutoSave = false;
    bool UndoAfterSave = true;
    bool HotExit = true;
    bool BackupActive = false;
    int BackupPath = 0;
    QString BackupPathCustom;
    bool BackupIncludeFileExtension = false;
    QString BackupFileExtension = QStringLiteral("bak");
    int BackupPostfix = 0;
    int BackupExtensionStyle = 3;
    bool AutomaticallyDeleteOldBackups = false;
    int NumberOfRecentBackupsToKeep = 10;
    // Open and save dialogs
    bool DefaultDirectoryActiveFileFolder = false;
    bool DefaultDirectoryLatest = true;
    bool DefaultDirectoryCurrentWindows = false;
    QString DefaultLatestDirectory;
    QString DefaultCustomDirectory;
    bool DirSelectedPathAsDefaultDirectory = true;
    QString Filters = QStringLiteral("All files (*)");
    // Views
    bool PDFViewControlEnabled = true;
    bool ImageViewEnabled = true;
    // Reopen lists
    int ReopenMaxFileCount = 10;
    int MacroReopenMaxFileCount = 10;
    QStringList ReopenFileStrings;
    QStringList MacroReopenFileStrings;
    // Closing
    bool ExitWhenLastTabIsClosed = false;
};

// The one settings record the document managers read.
TDocumentSettings &DocumentSettings();

// The language text of a constant, in English until the language module is there ("SaveChanges",
// "FileNotFound", "CheckInternationalCharacters", "Open", "SaveAs", "Processing file", "Loading file").
QString DocumentLanguageText(const QString &AName);

// A language text with its "%s" placeholders filled in order.
QString DocumentFormat(const QString &AFormat, const QStringList &AArguments);

// Message boxes over the platform's message dialog (so that tests answer through its factory).
void DocumentShowError(const QString &AMessage);
// Yes 6, No 7, Cancel 2.
int DocumentAskYesNoCancel(const QString &AMessage);
bool DocumentConfirmYesNo(const QString &AMessage, bool ADefaultYes = true);

class TWrenpad;

// Applies the editor settings to an editor (the settings object's AssignTo).
void DocumentApplyEditorSettings(TWrenpad *AEditor);
// Chooses the highlighter by the file name, or by name, and sets the document kind in the editor's
// tag (1 JSON, 2 XML, 3 SQL, 4 Markdown, 5 HTML, 6 RTF, 0 other).
void DocumentSetHighlighterByFileName(TWrenpad *AEditor, const QString &AFilename);
void DocumentSetHighlighter(TWrenpad *AEditor, const QString &AName);
