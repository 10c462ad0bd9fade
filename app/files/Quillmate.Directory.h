#pragma once
// The directory pane: a page control of folder tabs, each a local folder tree with its drive and
// file-mask boxes or the remote tree of one SFTP connection, followed by the open-directory tab that
// only serves to make a new tab. The main window owns the page control; the pane makes and frees the
// tabs and what is on them, restores and stores them in the settings file and carries out the pane's
// commands.

#include "app/framework/Vimbrix.PageControl.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QBuffer;
class QFileDialog;
class QIODevice;
class QMenu;
class TCustomImageList;
class TMyDriveComboBox;
class TMyFileTreeView;
class TMyFileTypeComboBox;
class TMyPanel;
class TMySFTPTreeView;
class TConnectDialog;
class TDirectoryTabSFTPDialog;
class TDirectoryTabDialog;
class TNewFolderDialog;
class TUploadDialog;
class TWrenpad;
struct TSkinInfo;

class TDirectory
{
public:
    // The settings of one SFTP connection, as its tab was opened or last edited with.
    struct TSFTPConnection
    {
        QString Host;
        int Port = 22;
        QString RootDirectory;
        QString UserName;
        // The login password, or the key's pass phrase when a key file is set; in memory only.
        QString Password;
        bool SavePassword = false;
        QString PrivateKeyFile;
        bool ShowOutput = false;
    };

    // A folder tab of the pane.
    class TsTabSheet : public TMyTabSheet
    {
    public:
        explicit TsTabSheet(QWidget *AParent = nullptr) : TMyTabSheet(AParent) {}

        TMyPanel *FPanel = nullptr;
        TMyPanel *FPanelHighlight = nullptr;
        TMyFileTreeView *FFileTreeView = nullptr;
        TMyDriveComboBox *FDriveComboBox = nullptr;
        TMyFileTypeComboBox *FFileTypeComboBox = nullptr;
        QWidget *FSFTPTreeView = nullptr;
        bool FIsSFTP = false;
        TWrenpad *FSFTPOutputWrenpad = nullptr;
        // An SFTP tab: its connection, the password field the settings file held for it (the
        // secret store's reference), and whether that field could not be resolved (it is then
        // written back as it was read).
        TSFTPConnection FSFTPConnection;
        QString FStoredPassword;
        bool FStoredPasswordUnresolved = false;
    };

    // One line of "LastPaths": "TabName;RootDirectory;LastPath;ShowDrives;Exclude;ShowFileType;FileType".
    struct TLastPathsLine
    {
        QString TabName;
        QString RootDirectory;
        QString LastPath;
        int ShowDrives = 1;
        bool ExcludeOtherBranches = false;
        int ShowFileType = 0;
        QString FileType = QStringLiteral("*.*");
    };
    // One line of "SFTPConnections":
    // "TabName;Host;Port;RootDirectory;UserName;Password;SavePassword;PrivateKeyFile;ShowOutput", the
    // password field as stored (a reference of the secret store, or the older scrambled form).
    struct TSFTPConnectionsLine
    {
        QString TabName;
        TSFTPConnection Connection;
        QString StoredPassword;
    };
    // A stored value cut into its fields; EConvertError for a number or Boolean that cannot be read.
    static TLastPathsLine ParseLastPathsLine(const QString &AValue);
    static QString FormatLastPathsLine(const TLastPathsLine &ALine);
    static TSFTPConnectionsLine ParseSFTPConnectionsLine(const QString &AValue);
    static QString FormatSFTPConnectionsLine(const TSFTPConnectionsLine &ALine);

    // Takes page 0 of the page control, when it has one, as the open-directory tab.
    TDirectory(TMyPageControl *APageControl, const TSkinInfo *ASkinProvider);
    ~TDirectory();
    TDirectory(const TDirectory &) = delete;
    TDirectory &operator=(const TDirectory &) = delete;

    TMyPageControl *PageControl() const { return FPageControl; }
    TMyTabSheet *TabSheetOpen() const { return FTabSheetOpen; }
    // The icons of the trees and boxes (the system image list).
    void SetSysImages(TCustomImageList *AValue) { FSysImages = AValue; }
    // The application's 16-pixel images; SFTP tabs take their picture from it.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *AValue) { FImages = AValue; }
    // The context menu of every tree.
    QMenu *PopupMenuFileTreeView() const { return FPopupMenuFileTreeView; }
    void SetPopupMenuFileTreeView(QMenu *AValue);
    // The pane's settings, applied to the page control and every tab.
    void SetOptions();

    // The tabs from the settings file (once, after construction) and back into it.
    void ReadIniFile();
    void WriteIniFile();
    bool ReadingIniFile() const { return FReadingINIFile; }

    // The open-directory dialog, then a new tab for its choice.
    void OpenDirectory();
    // A new local tab; nothing unless the root is an existing folder.
    void OpenDirectory(const QString &ATabName, const QString &ARootDirectory, const QString &ALastPath,
                       int AShowDrives, bool AExcludeOtherBranches, int AShowFileType,
                       const QString &AFileType);
    // The directory-tab dialog for the active local tab.
    void EditDirectory();
    // Asks, then closes the tab at the index (-1: the active one); false when not closed.
    bool CloseDirectory(int ATabIndex);
    // Opens the active local tree at a path.
    void OpenPath(const QString &ARootDirectory, const QString &ALastPath, bool AExcludeOtherBranches);
    // Places a box (0 hidden, 1 bottom, 2 top); without a box, the active tab's.
    void SetShowDrives(int APosition, TMyDriveComboBox *ABox = nullptr);
    void SetShowFileType(int APosition, const QString &AMask, TMyFileTypeComboBox *ABox = nullptr);
    void SetTabSheetOptions(TsTabSheet *ATabSheet);
    // The active directory tab stands out ("HLTAB") when the setting asks for it.
    void HighlightActiveTabSheet();
    // The first tab whose output view is that editor forgets it.
    void RemoveWrenpadPointer(TWrenpad *AEditor);

    // Commands on the active tab.
    void DeleteSelected();
    void NewFolder();
    void Rename();
    void CancelEdit();
    void Refresh();
    void FileProperties();
    // Selects the top-level node of that name (an exact match before one without regard to case).
    void SelectFile(const QString &AFilename);
    // The in-place name editor's clipboard commands, on a local tree that is renaming.
    void CopyToClipboard();
    void Cut();
    void Paste();
    // The change handler of every drive box.
    void DriveComboChange(TMyDriveComboBox *ABox);

    // The text tree of a folder: its files (with AShowFiles), then its subfolders, each level in the
    // order the file system lists it; every line ends with CR LF. Links to folders are shown, not
    // entered.
    static QString GenerateTree(const QString &APath, const QString &APrefix, bool AUseASCII,
                                bool AShowFiles);
    // The same over a lister of one level (folders and files by name), for trees not on disk.
    using TTreeLister = std::function<void(const QString &APath, QStringList &AFolders, QStringList &AFiles)>;
    static QString GenerateTree(const QString &APath, const QString &APrefix, bool AUseASCII, bool AShowFiles,
                                const TTreeLister &ALister);

    // Queries about the active tab.
    bool IsActiveSFTP() const;
    // More than the open-directory tab.
    bool IsAnyDirectory() const;
    QString SelectedFile() const;
    QString SelectedPath() const;
    QString RootDirectory() const;
    bool ExcludeOtherBranches() const;
    bool IsSelectedDirectory() const;
    bool Focused() const;
    // The selected remote file in a new memory stream that the caller owns; null for a folder, without
    // selection and on a local tab.
    std::unique_ptr<QBuffer> SelectedFileStream() const;

    // The active folder tab; null when none.
    TsTabSheet *ActiveTab() const;
    // The active tab's local tree; null when none.
    TMyFileTreeView *ActiveFileTreeView() const;
    // The directory tab at a page index (0 .. page count - 2).
    TsTabSheet *DirectoryTab(int AIndex) const;
    int DirectoryTabCount() const;

    // The tree events: a click on any tree, a double click or Enter on a local tree, on a remote tree.
    std::function<void(QObject *ASender)> OnFileTreeViewClick;
    std::function<void(QObject *ASender)> OnFileTreeViewDblClick;
    std::function<void(QObject *ASender)> OnSFTPTreeViewDblClick;
    // Asked for an output tab of a caption; hands back its editor.
    std::function<void(const QString &ACaption, TWrenpad *&AEditor)> OnAddOutputEvent;
    // Kept for the main window; the pane does not raise it.
    std::function<void(const QString &AFilename)> OnSearchForFilesOpenFile;

    // Replaces the open-directory dialog's modal run when set (tests): true on OK.
    std::function<bool(TDirectoryTabDialog &ADialog)> OnExecuteDirectoryTabDialog;

    // SFTP tabs (Quillmate.Directory.SFTP.cpp).
    // The connection dialog, then a new SFTP tab for it; false on Cancel.
    bool SFTPConnect();
    // The connection dialog for the active SFTP tab; OK renames the tab and reconnects.
    void SFTPEdit();
    // The selected remote file into a local file chosen in a save dialog.
    void DownloadFile();
    // A local file chosen in an open dialog into the selected remote folder.
    void UploadFile();
    // The stream to the remote name the upload dialog confirms (proposed: AFilename in AFilePath);
    // false on Cancel, on a failed upload and when the active tab is no SFTP tab.
    bool Upload(const QString &AFilename, const QString &AFilePath, QIODevice *AStream);
    // A new SFTP tab connected to the server; an empty password is asked for first (Cancel makes no
    // tab). AEditor is the connection's output view, or null.
    void OpenSFTPDirectory(const QString &ATabName, const QString &AServer, int APort,
                           const QString &ARootDirectory, const QString &AUsername, const QString &APassword,
                           bool ASavePassword, const QString &APrivateKeyFile, bool AShowOutput,
                           TWrenpad *&AEditor);
    // The message event of every remote tree's client: into the active tab's output view, if any.
    void SFTPMessage(const QString &AMessage);
    // The pane's settings of an SFTP tab: its picture, indent and paint options.
    void SetSFTPTabSheetOptions(TsTabSheet *ATabSheet);
    // The active tab's remote tree; null when none.
    TMySFTPTreeView *ActiveSFTPTreeView() const;
    // Replace the modal runs of the connection dialog and of the password prompt when set (tests).
    std::function<bool(TDirectoryTabSFTPDialog &ADialog)> OnExecuteSFTPDialog;
    std::function<bool(TConnectDialog &ADialog)> OnExecuteConnectDialog;
    // Raised for a new remote tree before it connects (tests).
    std::function<void(TMySFTPTreeView *ATree)> OnSFTPTreeViewCreated;
    // Replace the modal runs of the new remote folder and upload dialogs when set (tests).
    std::function<bool(TNewFolderDialog &ADialog)> OnExecuteNewFolderDialog;
    std::function<bool(TUploadDialog &ADialog)> OnExecuteUploadDialog;
    // Replaces the modal run of the download and upload file dialogs when set (tests): the chosen
    // file, empty for Cancel.
    std::function<QString(QFileDialog &ADialog)> OnExecuteFileDialog;

private:
    TsTabSheet *AddTabSheet(const QString &ACaption);
    void CreateTabPanels(TsTabSheet *ATab);
    // The tab of a stored connection; false when none was made.
    bool OpenStoredSFTPConnection(const TSFTPConnectionsLine &ALine, const QString &APassword,
                                  TWrenpad *&AEditor);
    // The remote tree's part of the commands.
    void NewRemoteFolder(TMySFTPTreeView *ATree);
    QString ExecuteFileDialog(QFileDialog &ADialog);
    void FileTreeViewClick(QObject *ASender);
    void FileTreeViewDblClick(QObject *ASender);
    void SFTPTreeViewDblClick(QObject *ASender);
    void FileTreeKeyPress(QObject *ASender, QChar &AKey);
    void SFTPTreeKeyPress(QObject *ASender, QChar &AKey);

    TMyPageControl *FPageControl;
    const TSkinInfo *FSkinProvider;
    TCustomImageList *FSysImages = nullptr;
    TCustomImageList *FImages = nullptr;
    QMenu *FPopupMenuFileTreeView = nullptr;
    TMyTabSheet *FTabSheetOpen = nullptr;
    bool FReadingINIFile = false;
    // Stored lines that could not be read, written back as they were so that nothing is lost.
    QStringList FUnreadLastPaths;
    QStringList FUnreadSFTPConnections;
};
