#pragma once
// The directory pane: a page control of folder tabs, each a local folder tree with its drive and
// file-mask boxes, followed by the open-directory tab that only serves to make a new tab. The main
// window owns the page control; the pane makes and frees the tabs and what is on them.

#include "app/framework/Vimbrix.PageControl.h"

#include <QString>

#include <functional>

class TCustomImageList;
class TMyDriveComboBox;
class TMyFileTreeView;
class TMyFileTypeComboBox;
class TMyPanel;
class TMySFTPTreeView;
class TConnectDialog;
class TDirectoryTabSFTPDialog;
class TDirectoryTabDialog;
class TWrenpad;
struct TSkinInfo;

class TDirectory
{
public:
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
    };

    // Takes page 0 of the page control, when it has one, as the open-directory tab.
    TDirectory(TMyPageControl *APageControl, const TSkinInfo *ASkinProvider);
    ~TDirectory();
    TDirectory(const TDirectory &) = delete;
    TDirectory &operator=(const TDirectory &) = delete;

    TMyPageControl *PageControl() const { return FPageControl; }
    TMyTabSheet *TabSheetOpen() const { return FTabSheetOpen; }
    // The icons of the trees and boxes (the system image list).
    void SetSysImages(TCustomImageList *AValue) { FSysImages = AValue; }
    // The pane's settings, applied to the page control and every tab.
    void SetOptions();

    // The open-directory dialog, then a new tab for its choice.
    void OpenDirectory();
    // A new local tab; nothing unless the root is an existing folder.
    void OpenDirectory(const QString &ATabName, const QString &ARootDirectory, const QString &ALastPath,
                       int AShowDrives, bool AExcludeOtherBranches, int AShowFileType, const QString &AFileType);
    // Opens the active local tree at a path.
    void OpenPath(const QString &ARootDirectory, const QString &ALastPath, bool AExcludeOtherBranches);
    // Places a box (0 hidden, 1 bottom, 2 top); without a box, the active tab's.
    void SetShowDrives(int APosition, TMyDriveComboBox *ABox = nullptr);
    void SetShowFileType(int APosition, const QString &AMask, TMyFileTypeComboBox *ABox = nullptr);
    void SetTabSheetOptions(TsTabSheet *ATabSheet);
    void Rename();
    void CancelEdit();

    // More than the open-directory tab.
    bool IsAnyDirectory() const;
    // The active folder tab; null when none.
    TsTabSheet *ActiveTab() const;
    // The active tab's local tree; null when none.
    TMyFileTreeView *ActiveFileTreeView() const;
    // The directory tab at a page index (0 .. page count - 2).
    TsTabSheet *DirectoryTab(int AIndex) const;
    int DirectoryTabCount() const;

    // Replaces the open-directory dialog's modal run when set (tests): true on OK.
    std::function<bool(TDirectoryTabDialog &ADialog)> OnExecuteDirectoryTabDialog;

    // SFTP tabs (Quillmate.Directory.SFTP.cpp).
    // The connection dialog, then a new SFTP tab for it; false on Cancel.
    bool SFTPConnect();
    // A new SFTP tab connected to the server; an empty password is asked for first (Cancel makes no
    // tab). AEditor is the connection's output view, or null.
    void OpenSFTPDirectory(const QString &ATabName, const QString &AServer, int APort, const QString &ARootDirectory,
                           const QString &AUsername, const QString &APassword, bool ASavePassword,
                           const QString &APrivateKeyFile, bool AShowOutput, TWrenpad *&AEditor);
    // The message event of every remote tree's client: into the active tab's output view, if any.
    void SFTPMessage(const QString &AMessage);
    // The pane's settings of an SFTP tab: its picture, indent and paint options.
    void SetSFTPTabSheetOptions(TsTabSheet *ATabSheet);
    // The active tab's remote tree; null when none.
    TMySFTPTreeView *ActiveSFTPTreeView() const;
    // The application's 16-pixel images; SFTP tabs take their picture from them.
    void SetImages(TCustomImageList *AValue) { FImages = AValue; }
    // Asked for an output tab of a caption; hands back that tab's read-only editor.
    std::function<void(const QString &ACaption, TWrenpad *&AEditor)> OnAddOutputEvent;
    // Replace the modal runs of the connection dialog and of the password prompt when set (tests).
    std::function<bool(TDirectoryTabSFTPDialog &ADialog)> OnExecuteSFTPDialog;
    std::function<bool(TConnectDialog &ADialog)> OnExecuteConnectDialog;
    // Raised for a new remote tree before it connects (tests).
    std::function<void(TMySFTPTreeView *ATree)> OnSFTPTreeViewCreated;

private:
    TsTabSheet *AddTabSheet(const QString &ACaption);

    TMyPageControl *FPageControl;
    const TSkinInfo *FSkinProvider;
    TCustomImageList *FSysImages = nullptr;
    TMyTabSheet *FTabSheetOpen = nullptr;
    TCustomImageList *FImages = nullptr;
    // True while the saved tabs are restored.
    bool FReadingINIFile = false;
};
