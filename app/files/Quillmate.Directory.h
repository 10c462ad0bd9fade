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

private:
    TsTabSheet *AddTabSheet(const QString &ACaption);

    TMyPageControl *FPageControl;
    const TSkinInfo *FSkinProvider;
    TCustomImageList *FSysImages = nullptr;
    TMyTabSheet *FTabSheetOpen = nullptr;
};
