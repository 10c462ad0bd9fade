#pragma once
// The controls of a local directory tab: the folder tree TMyFileTreeView, which reads one folder level
// at a time (the top level when it is opened, a folder's children at its first expansion), the drive
// box TMyDriveComboBox, the file-mask box TMyFileTypeComboBox and the in-place rename editor TEditLink.
//
// Paths use "/" as separator; a folder path ends with one. Names are kept twice: as text for showing
// and comparing, and as the bytes the file system holds, which every operation on disk uses, so that
// a name that is not valid UTF-8 is shown with replacement characters and still renamed and deleted.
// The file system has no archive or system attributes; a hidden entry is one whose name begins with
// ".", so ShowArchiveFiles and ShowSystemFiles never leave an entry out.

#include "app/files/Vimbrix.DirectoryTreeView.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Utils.h"
#include "platform/Rtl.h"

#include <QHash>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TCustomImageList;
class TMyDriveComboBox;
class TMyFileTypeComboBox;
class TMyFileTreeView;
class TMyFileTreeModel;
struct TSkinInfo;

struct TMyFileTreeNodeRecord
{
    // The kind. While AccessPending is set, the entry's read access is still to be checked and an
    // access-denied kind may still follow: the tree checks it the first time the kind is asked for
    // (NodeRecord, painting, expanding), so that a level is read without a system call per entry.
    TMyFileType FileType = TMyFileType::ftNone;
    bool AccessPending = false;
    // Drawn desaturated: hidden, or access denied.
    bool SaturateImage = false;
    // A folder node: the folder itself with a trailing "/"; a file node: the folder that holds it.
    QString FullPath;
    QString Filename;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    // -2: none (the desktop draws no overlays).
    int OverlayIndex = -1;
    // The folder holding the entry (with its trailing "/") and the entry's name, as the file system
    // holds them; RawName is left empty for a name of ASCII characters alone, whose bytes are those of
    // Filename (RawEntryName gives them either way).
    QByteArray RawFolder;
    QByteArray RawName;

    QByteArray RawEntryName() const { return RawName.isEmpty() ? Filename.toLatin1() : RawName; }
};

// The order of the tree: folders of both kinds before files of both kinds; names without extension
// in natural order (digit runs by value, letters without regard to case), then the extensions the
// same way; equal ones by their exact text, so that the order is total.
int CompareFileNodes(const TMyFileTreeNodeRecord &A, const TMyFileTreeNodeRecord &B);
// The natural order of two texts: <0, 0 or >0.
int CompareNaturalText(const QString &A, const QString &B);

// The root of the mounted volume that holds APath, with a trailing "/"; "/" when none is known.
QString DriveOfPath(const QString &APath);
// Whether the volume holding APath is a network file system (access checks are skipped there).
bool IsNetworkFileSystem(const QString &APath);

// The in-place rename editor of a tree's node: a TMyEdit over the node's row. Enter ends the editing
// (EndEdit, which each kind of tree defines), Esc cancels it.
class TTreeEditLink
{
public:
    TTreeEditLink() = default;
    virtual ~TTreeEditLink();
    TTreeEditLink(const TTreeEditLink &) = delete;
    TTreeEditLink &operator=(const TTreeEditLink &) = delete;

    virtual bool EndEdit() = 0;
    bool CancelEdit();
    QRect GetBounds() const;
    void SetBounds(QRect ARect);
    void ProcessMessage(QEvent *AMessage);
    void Copy();
    void Cut();
    void Paste();

    TMyEdit *Edit() const { return FEdit; }
    bool Editing() const;

protected:
    // Takes ANode of ATree for the next edit; an edit box of an earlier node is done away with.
    void Attach(TMyDirectoryTreeView *ATree, const QModelIndex &ANode, int AColumn);
    // Makes the hidden edit box over the attached node, in the tree's font, holding AName.
    void MakeEdit(const QString &AObjectName, const QString &AName);
    // Places the edit box over its node, shows it with its text selected and gives it the focus.
    void ShowEdit();
    // Hides the edit box and gives the focus back to the tree.
    void Finish();

    TMyDirectoryTreeView *FTreeView = nullptr;
    QPersistentModelIndex FNode;
    int FColumn = 0;
    QPointer<TMyEdit> FEdit;
};

// The rename editor of a local node: a confirmed new name renames the file or folder on disk.
class TEditLink : public TTreeEditLink
{
public:
    bool PrepareEdit(TMyFileTreeView *ATree, const QModelIndex &ANode, int AColumn);
    bool BeginEdit();
    bool EndEdit() override;

private:
    TMyFileTreeView *Tree() const;
};

class TMyFileTreeView : public TMyDirectoryTreeView
{
    Q_OBJECT

public:
    explicit TMyFileTreeView(QWidget *AOwner = nullptr, const TSkinInfo *ASkinData = nullptr);
    ~TMyFileTreeView() override;

    QString Drive() const { return FDrive; }
    void SetDrive(const QString &AValue) { FDrive = AValue; }
    QString RootDirectory() const { return FRootDirectory; }
    void SetRootDirectory(const QString &AValue) { FRootDirectory = AValue; }
    bool ExcludeOtherBranches() const { return FExcludeOtherBranches; }
    void SetExcludeOtherBranches(bool AValue) { FExcludeOtherBranches = AValue; }
    QString FileType() const { return FFileType; }
    // A new mask (not equal without regard to case) re-opens the tree at its selected path.
    void SetFileType(const QString &AValue);
    bool ShowHiddenFiles() const { return FShowHidden; }
    void SetShowHiddenFiles(bool AValue) { FShowHidden = AValue; }
    bool ShowArchiveFiles() const { return FShowArchive; }
    void SetShowArchiveFiles(bool AValue) { FShowArchive = AValue; }
    bool ShowSystemFiles() const { return FShowSystem; }
    void SetShowSystemFiles(bool AValue) { FShowSystem = AValue; }
    bool ShowOverlayIcons() const { return FShowOverlayIcons; }
    void SetShowOverlayIcons(bool AValue) { FShowOverlayIcons = AValue; }
    bool BuildTreeWhenDriveChanged() const { return FBuildTreeWhenDriveChanged; }
    void SetBuildTreeWhenDriveChanged(bool AValue) { FBuildTreeWhenDriveChanged = AValue; }
    // Without an image list (SetImages) no level is read.

    // Reads the top level: APath when AUseGivenPath, else Drive.
    void BuildTree(const QString &APath, bool AUseGivenPath);
    void OpenPath(const QString &ARootDirectory, const QString &ADirectoryPath, bool AExcludeOtherBranches,
                  bool ARefresh = false, bool ALastNodeExpanded = true);
    // Called by the drive box.
    void DriveChanged(const QString &ADrive);

    QString SelectedPath() const;
    QString SelectedFile() const;
    bool IsSelectedDirectory() const;
    void RenameSelectedNode() override;
    void CancelEdit() override;
    bool DeleteSelectedNode();

    // The record of a node; nullptr for the invisible root.
    const TMyFileTreeNodeRecord *NodeRecord(const QModelIndex &AIndex) const;
    // The edit link while a node is being renamed (else null).
    TEditLink *EditLink() const { return FEditLink.get(); }
    bool IsEditing() const override;

    // The linked boxes (not owned); the boxes set them.
    TMyDriveComboBox *DriveComboBox() const { return FDriveComboBox; }
    TMyFileTypeComboBox *FileTypeComboBox() const { return FFileTypeComboBox; }
    void LinkDriveComboBox(TMyDriveComboBox *ABox);
    void LinkFileTypeComboBox(TMyFileTypeComboBox *ABox);

    // The error sound of an invalid name; the application's beep unless replaced.
    std::function<void()> MessageBeep;
    // The plain box with the system's text of a folder that cannot be listed; replaceable.
    std::function<void(const QString &AText)> ShowSystemError;

    // Holds painting and layout while a level is read or a path followed; nested.
    void BeginUpdate();
    void EndUpdate();
    bool UpdateHeld() const { return FUpdateCount > 0; }

protected:
    void ImagesChanged() override;
    void EndEditing() override;

private:
    friend class TEditLink;
    friend class TMyFileTreeModel;
    friend class TMyFileTreeDelegate;
    // The children of a folder node (or the top level) are read and sorted.
    void ReadLevel(const QModelIndex &AParent, const QByteArray &ARawFolder, const QString &AFolder);
    // The icon indices of a node, computed at its first painting.
    void FetchIcons(TMyFileTreeNodeRecord &ARecord) const;

    TMyFileTreeModel *FModel;
    QString FDrive;
    QString FRootDirectory;
    bool FExcludeOtherBranches = false;
    QString FFileType = QStringLiteral("*.*");
    bool FShowHidden = false;
    bool FShowArchive = true;
    bool FShowSystem = false;
    bool FShowOverlayIcons = true;
    bool FBuildTreeWhenDriveChanged = true;
    bool FOnNetworkDrive = false;
    // The folder the top level was read from.
    QString FTopFolder;
    mutable int FDirectoryImageIndex = -1;
    mutable int FDirectorySelectedIndex = -1;
    mutable QHash<QString, int> FImageIndexCache;
    mutable QHash<QString, int> FSelectedImageIndexCache;
    QPointer<TMyDriveComboBox> FDriveComboBox;
    QPointer<TMyFileTypeComboBox> FFileTypeComboBox;
    std::unique_ptr<TEditLink> FEditLink;
    int FUpdateCount = 0;
};

struct TDriveComboFile
{
    QString Drive;
    int IconIndex = -1;
    QString Filename;
};

// The drive box: the mounted real file systems (at most as many as there are drive letters), each
// with its icon and name; choosing one passes it on to the linked tree.
class TMyDriveComboBox : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TMyDriveComboBox(QWidget *AOwner = nullptr);
    ~TMyDriveComboBox() override;

    QString Drive() const { return FDrive; }
    void SetDrive(const QString &ADrive);
    int IconIndex() const { return FIconIndex; }
    TMyFileTreeView *FileTreeView() const { return FFileTreeView; }
    void SetFileTreeView(TMyFileTreeView *AValue);
    // The icons of the entries.
    void SetImages(TCustomImageList *AValue) { FImages = AValue; }
    void ClearItems();
    virtual void BuildList();
    const std::vector<TDriveComboFile> &DriveComboFileList() const { return FDriveComboFileList; }

    // Raised when the drive changes (the pane updates the tab).
    std::function<void(QObject *ASender)> OnChange;

private:
    void AddEntry(const QString &ADrive, const QString &AName);
    void UserChange(int AIndex);

    QString FDrive;
    int FIconIndex = -1;
    QPointer<TMyFileTreeView> FFileTreeView;
    TCustomImageList *FImages = nullptr;
    std::vector<TDriveComboFile> FDriveComboFileList;
    bool FSetting = false;
};

// The file-mask box: an editable list of masks; a change applies to the linked tree once the text
// has stayed unchanged for FileTreeViewUpdateDelay milliseconds.
class TMyFileTypeComboBox : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TMyFileTypeComboBox(QWidget *AOwner = nullptr);
    ~TMyFileTypeComboBox() override;

    // The list from the parts of AValue that end with "|".
    void SetExtensions(const QString &AValue);
    QString FileType() const { return currentText(); }
    void SetFileType(const QString &AValue);
    TMyFileTreeView *FileTreeView() const { return FFileTreeView; }
    void SetFileTreeView(TMyFileTreeView *AValue);
    int FileTreeViewUpdateDelay() const { return FFileTreeViewUpdateDelay; }
    void SetFileTreeViewUpdateDelay(int AValue);
    QTimer *UpdateTimer() const { return FFileTreeViewUpdateTimer; }

private:
    void TextChanged();
    void UpdateTimerTimer();

    int FFileTreeViewUpdateDelay = 500;
    QPointer<TMyFileTreeView> FFileTreeView;
    QTimer *FFileTreeViewUpdateTimer;
};
