#pragma once
// The remote folder tree of one SFTP connection, TMySFTPTreeView, and its in-place rename editor,
// TSFTPEditLink. The tree owns the connection's client (platform/SFTPClient): it connects, lists remote
// folders level by level into nodes (a folder's children at its first expansion), and downloads,
// uploads, deletes, renames and makes remote files and folders. Every call blocks until the server has
// answered.

#include "app/files/Vimbrix.FileControl.h"

#include <QDateTime>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
class QTimer;
class TCustomImageList;
class TMyEdit;
class TMySFTPTreeModel;
class TMySFTPTreeView;
class TSFTPClient;
struct TSFTPListEntry;
struct TSkinInfo;
enum class TSFTPHostKeyStatus;

struct TMySFTPTreeNodeRecord
{
    TMyFileType FileType = TMyFileType::ftNone;
    // The entry's name as the server lists it.
    QString Filename;
    // The remote folder that holds the entry, ending with a separator.
    QString FilePath;
    int ImageIndex = -1;
    int SelectedImageIndex = -1;
};

// Two nodes in the tree's order: folders before files, then the names in natural order.
int CompareSFTPNodes(const TMySFTPTreeNodeRecord &A, const TMySFTPTreeNodeRecord &B);

// The in-place rename editor of a remote node.
class TSFTPEditLink : public TTreeEditLink
{
public:
    bool PrepareEdit(TMySFTPTreeView *ATree, const QModelIndex &ANode, int AColumn);
    bool BeginEdit();
    // Ends the editing; a valid new name, once confirmed, renames the remote entry.
    bool EndEdit() override;

private:
    TMySFTPTreeView *Tree() const;
};

class TMySFTPTreeView : public TMyDirectoryTreeView
{
    Q_OBJECT

public:
    // AVerbose: the client reports its progress through its message event.
    TMySFTPTreeView(QWidget *AOwner, const TSkinInfo *ASkinData, bool AVerbose);
    ~TMySFTPTreeView() override;

    // The connection's client (owned).
    TSFTPClient *SFTPClient() const { return FSFTPClient.get(); }
    QString RootDirectory() const { return FRootDirectory; }
    QString PrivateKeyFile() const { return FPrivateKeyFile; }
    bool SavePassword() const { return FSavePassword; }
    bool ShowOutput() const { return FShowOutput; }
    // Empty unless the password is saved; then the key's pass phrase with a key file, else the login
    // password.
    QString Password() const;

    // (Re)connects and lists the root folder ("" the folder the server logs in to). Raises the
    // client's exception when the connection or the listing fails.
    void OpenPath(const QString &AServer, int APort, const QString &ARootDirectory, const QString &AUsername,
                  const QString &APassword, bool ASavePassword, const QString &APrivateKeyFile,
                  bool AShowOutput);
    // Makes a remote folder current and lists it into the node that receives the next listing.
    void ChangeDirectory(const QString &ADirectory);
    // Reads the selected folder (or the folder of the selected file) again.
    void RefreshSelectedPath();
    bool IsSelectedDirectory() const;
    // A folder: its full path with a trailing separator; a file: its folder; empty without selection.
    QString SelectedPath() const;
    // The selected file's name; empty for a folder or without selection.
    QString SelectedFile() const;
    // False, without a message, when nothing is selected or the server refuses.
    bool DeleteSelectedNode();
    void MakeDirectory(const QString &AName);
    void RenameSelectedNode() override;
    void CancelEdit() override;
    bool IsEditing() const override;
    TSFTPEditLink *EditLink() const { return FEditLink.get(); }
    // A new memory stream with the selected remote file, its position at its end; null without a
    // selected file.
    std::unique_ptr<QBuffer> DownloadSelectedFileToStream();
    // Downloads into a file written beside the destination, which replaces the destination only once
    // the download is whole: a failed download leaves the destination as it was.
    void DownloadToFile(const QString &ASourceFilename, const QString &ADestinationFilename);
    void DownloadToStream(const QString &AFilename, QIODevice *AStream);
    // Uploads a local file with its last-write time (of a link's target).
    void UploadFromFile(const QString &ASourceFilename, const QString &ADestinationFilename);
    // Uploads the whole stream, from its start, and gives the remote file the time stamp.
    void UploadFromStream(const QString &AFilename, const QDateTime &ATimeStamp, QIODevice *AStream);

    const TMySFTPTreeNodeRecord *NodeRecord(const QModelIndex &AIndex) const;

    // The host-key question; the "Server Verification" box unless replaced. True accepts the key.
    std::function<bool(const QString &AText)> OnConfirmHostKey;
    // Where a listing failure during an expansion is reported; an error box unless replaced.
    std::function<void(const QString &AText)> OnExpandError;

protected:
    void EndEditing() override;

private:
    friend class TSFTPEditLink;
    friend class TMySFTPTreeModel;
    friend class TMySFTPTreeDelegate;
    bool Listing(const std::vector<TSFTPListEntry> &AEntries);
    bool VerifyHostKey(const QString &AHost, int APort, const QString &AFingerprint,
                       TSFTPHostKeyStatus AStatus, bool &AStoreHostKey);
    // The children of a folder node, read at its first expansion; a failure is shown and leaves
    // the node without children.
    void ExpandNode(const QModelIndex &AIndex);

    TMySFTPTreeModel *FModel;
    std::unique_ptr<TSFTPClient> FSFTPClient;
    // The node that receives the entries of the next listing; invalid for the top level.
    QPersistentModelIndex FCurrentNode;
    QString FRootDirectory;
    QString FPrivateKeyFile;
    bool FSavePassword = false;
    bool FShowOutput = false;
    int FDirectoryIconIndex = -1;
    int FDirectorySelectedIconIndex = -1;
    std::unique_ptr<TSFTPEditLink> FEditLink;
};
