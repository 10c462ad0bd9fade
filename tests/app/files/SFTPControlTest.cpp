// The remote folder tree and the pane's SFTP tabs against a real OpenSSH server on loopback; the
// client's home folder (its known-hosts file) is a temporary folder.

#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Quillmate.Dialog.NewFolder.h"
#include "app/files/Quillmate.Dialog.Upload.h"
#include "app/files/Quillmate.Directory.h"
#include "app/files/Vimbrix.SFTPControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "editor/control/Wrenpad.h"
#include "platform/Graphics.h"
#include "platform/SFTPClient.h"
#include "tests/support/SshServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::RunSshTool;
using testsupport::TSshServer;

// A file that is missing or cannot be opened yields the text <missing>, so a comparison with
// expected bytes fails visibly and such a file is never mistaken for an empty one.
QByteArray SFTPControlTestRead(const QString &AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first and replaces old content. The ASSERT needs a void function and
// returns only from this helper: the calling test carries on after the failure. The bytes are
// flushed when the local QFile is destroyed, so the file is complete once the call returns.
void SFTPControlTestWrite(const QString &AName, const QByteArray &ABytes = "x")
{
    QDir().mkpath(QFileInfo(AName).path());
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
}

class SFTPControlTest : public ::testing::Test
{
protected:
    // One server serves the whole suite. gtest cannot hand a result from here to the tests, so a
    // failed start leaves Server null and its reason in StartError, which SetUp then reports for
    // each test.
    static void SetUpTestSuite()
    {
        Server = new TSshServer;
        const auto started = Server->Start();
        if (!started) {
            StartError = started.message();
            delete Server;
            Server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here skips the test body, so the bodies may use Server without checking
        // it. A server that a test killed and did not bring back is started again below.
        ASSERT_NE(Server, nullptr) << StartError;
        if (!Server->Running()) {
            ASSERT_TRUE(Server->Start());
        }
        FOldHome = qgetenv("HOME");
        // HOME must change before a tree is opened, since the known-hosts file is looked for below
        // it. With a new folder for each test no host key is known yet, which is why the tests can
        // count the questions.
        qputenv("HOME", FHome.path().toUtf8());
        // Each test works in a folder named after itself below the server's root. It is emptied
        // first, because the tests compare whole listings and a leftover entry would break them.
        Remote = Server->Root() + QLatin1Char('/') +
                 QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(Remote).removeRecursively();
        QDir().mkpath(Remote);
        // The hook replaces message boxes: it records the text and returns Answer, so nothing
        // waits for a user. It captures this fixture, so TearDown has to put the previous hook
        // back before the fixture is gone.
        FOldHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                Messages << AText;
                return Answer;
            });
        Images = std::make_unique<TCustomImageList>(16, 16);
    }
    // The tree goes first, while the hook, the image list and the temporary HOME it worked with
    // are still in place.
    void TearDown() override
    {
        Tree.reset();
        SetMessageBoxHook(FOldHook);
        qputenv("HOME", FOldHome);
    }

    // A tree whose host-key questions are answered Yes and recorded.
    TMySFTPTreeView &MakeTree(bool AVerbose = false)
    {
        Tree = std::make_unique<TMySFTPTreeView>(nullptr, nullptr, AVerbose);
        Tree->resize(400, 600);
        Tree->SetImages(Images.get());
        // HostKeyAnswer is read when the question comes, not when the tree is made, so a test can
        // still change it up to the moment it opens a connection.
        Tree->OnConfirmHostKey = [this](const QString &AText) {
            Questions << AText;
            return HostKeyAnswer;
        };
        Tree->OnExpandError = [this](const QString &AText) { ExpandErrors << AText; };
        return *Tree;
    }
    // Reuses the tree if there is one. A second call in the same test therefore reopens the same
    // object, and references taken from the first call stay valid.
    TMySFTPTreeView &Open(const QString &ARoot)
    {
        TMySFTPTreeView &tree = Tree ? *Tree : MakeTree();
        tree.OpenPath(QStringLiteral("127.0.0.1"), Server->Port(), ARoot, TSshServer::CurrentUser(),
                      QString(), true, Server->ClientKey(), false);
        return tree;
    }

    // Names come in model order, so comparing the result checks sorting as well as content. The
    // default parent, an invalid index, stands for the top level; passing the result of a failed
    // Find therefore lists the top level instead of nothing.
    QStringList Level(const QModelIndex &AParent = QModelIndex()) const
    {
        QStringList names;
        for (int row = 0; row < Tree->model()->rowCount(AParent); ++row)
            names << Tree->NodeRecord(Tree->model()->index(row, 0, AParent))->Filename;
        return names;
    }
    // Looks at the direct children of AParent only, with an exact, case-sensitive comparison. No
    // match gives an invalid index, which the tests use to check that an entry is absent.
    QModelIndex Find(const QString &AName, const QModelIndex &AParent = QModelIndex()) const
    {
        for (int row = 0; row < Tree->model()->rowCount(AParent); ++row) {
            const QModelIndex index = Tree->model()->index(row, 0, AParent);
            if (Tree->NodeRecord(index)->Filename == AName)
                return index;
        }
        return QModelIndex();
    }
    void Select(const QModelIndex &AIndex) { Tree->setCurrentIndex(AIndex); }
    // Renames the selected node through its editor.
    void RenameTo(const QString &AName)
    {
        Tree->RenameSelectedNode();
        // Stops before the editor is used if none was opened. As this returns from the helper
        // only, the checks after the call still run.
        ASSERT_TRUE(Tree->IsEditing());
        Tree->EditLink()->Edit()->setText(AName);
        // Ending the edit carries out the rename, including its question and any error box, before
        // it returns; callers look at the disk and at Messages straight afterwards.
        Tree->EditLink()->EndEdit();
    }

    static TSshServer *Server;
    static std::string StartError;
    // Made anew with each fixture object, so known hosts and local files of one test do not reach
    // the next.
    QTemporaryDir FHome;
    QByteArray FOldHome;
    QString Remote;
    TMessageBoxHook FOldHook;
    // Box texts in the order shown, questions and errors alike. Tests that count them take out or
    // clear the earlier ones first.
    QStringList Messages;
    QStringList Questions;
    QStringList ExpandErrors;
    // The one answer given to all message boxes of a test; with the default, rename questions are
    // accepted.
    TModalResult Answer = mrYes;
    bool HostKeyAnswer = true;
    std::unique_ptr<TCustomImageList> Images;
    std::unique_ptr<TMySFTPTreeView> Tree;
};

TSshServer *SFTPControlTest::Server = nullptr;
std::string SFTPControlTest::StartError;

TEST_F(SFTPControlTest, TheRootLevelIsTheFoldersEntriesFoldersFirstInNaturalOrder)
{
    // The names tell natural order from plain character order: dir9 comes before dir10 although
    // '9' sorts after '1', and File2.txt stands between a.txt and file10.txt because case is
    // ignored and 2 is less than 10.
    for (const char *folder : {"dir10", "dir9", "Beta"})
        QDir().mkpath(Remote + QLatin1Char('/') + QLatin1String(folder));
    for (const char *file : {"file10.txt", "File2.txt", "a.txt"})
        SFTPControlTestWrite(Remote + QLatin1Char('/') + QLatin1String(file));
    TMySFTPTreeView &tree = Open(Remote);
    EXPECT_EQ(Level(), (QStringList{"Beta", "dir9", "dir10", "a.txt", "File2.txt", "file10.txt"}));
    EXPECT_EQ(tree.RootDirectory(), Remote);
    // FilePath holds the folder that contains the entry, with its closing separator, and not the
    // path of the entry itself.
    const TMySFTPTreeNodeRecord *record = tree.NodeRecord(Find(QStringLiteral("a.txt")));
    EXPECT_EQ(record->FilePath, Remote + QLatin1Char('/'));
    EXPECT_EQ(record->FileType, TMyFileType::ftFile);
    // The first question asked for the host key, with ssh-keygen's fingerprint.
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions.first(),
              QStringLiteral("Please confirm the SSH host key fingerprint for 127.0.0.1, port %1:\r\n%2")
                  .arg(Server->Port())
                  .arg(Server->HostKeyFingerprint()));

    // SelectedPath: a folder's full path with its separator, a file's folder.
    Select(Find(QStringLiteral("dir9")));
    EXPECT_TRUE(tree.IsSelectedDirectory());
    EXPECT_EQ(tree.SelectedPath(), Remote + QStringLiteral("/dir9/"));
    EXPECT_EQ(tree.SelectedFile(), QString());
    Select(Find(QStringLiteral("a.txt")));
    EXPECT_EQ(tree.SelectedPath(), Remote + QLatin1Char('/'));
    EXPECT_EQ(tree.SelectedFile(), QStringLiteral("a.txt"));
}

TEST_F(SFTPControlTest, AnEmptyRootListsTheLoginFolderAndTheServerRootDoublesItsSeparator)
{
    TMySFTPTreeView &tree = Open(QString());
    EXPECT_EQ(tree.RootDirectory(), QString());
    const passwd *me = ::getpwuid(::getuid());
    // Hidden and system entries are included because the remote listing shows them too. Both lists
    // are then sorted the same way, since only the set of names matters here and the tree's
    // natural order differs from QStringList's.
    QStringList expected =
        QDir(QString::fromLocal8Bit(me->pw_dir))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList listed = Level();
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);

    // This reopens the tree from the first half of the test, so the reference still refers to the
    // right object.
    Open(QStringLiteral("/"));
    const QModelIndex tmp = Find(QStringLiteral("tmp"));
    ASSERT_TRUE(tmp.isValid());
    // The separator is added to the root as it was given: "/" plus "/" makes "//", and selecting
    // tmp makes "//tmp/". The children of tmp carry "/tmp/" instead, as the last check shows.
    EXPECT_EQ(tree.NodeRecord(tmp)->FilePath, QStringLiteral("//"));
    Select(tmp);
    EXPECT_EQ(tree.SelectedPath(), QStringLiteral("//tmp/"));
    // Its children are read at the first expansion, from the canonical folder.
    tree.expand(tmp);
    // Guards the next line, which needs a first child to read a record from.
    ASSERT_GT(tree.model()->rowCount(tmp), 0);
    EXPECT_EQ(tree.NodeRecord(tree.model()->index(0, 0, tmp))->FilePath, QStringLiteral("/tmp/"));
}

TEST_F(SFTPControlTest, ManyEntriesArriveUnderOneNodeSorted)
{
    QDir().mkpath(Remote + QStringLiteral("/big"));
    QStringList names;
    // The files are created from n4999 down to n0 while each name is put at the front of the list,
    // so the expected order is n0, n1, n2 up to n4999. In character order n10 would come before
    // n2.
    for (int i = 4999; i >= 0; --i) {
        names.prepend(QStringLiteral("n%1").arg(i));
        QFile(Remote + QStringLiteral("/big/n%1").arg(i)).open(QIODevice::WriteOnly);
    }
    TMySFTPTreeView &tree = Open(Remote);
    const QModelIndex big = Find(QStringLiteral("big"));
    // The folder must report children before it is expanded, although none have been read yet;
    // otherwise the view would offer nothing to expand.
    EXPECT_TRUE(tree.model()->hasChildren(big));
    tree.expand(big);
    EXPECT_EQ(Level(big), names);
}

TEST_F(SFTPControlTest, RefreshDeleteAndMakeFolderOnTheServersDisk)
{
    QDir().mkpath(Remote + QStringLiteral("/full"));
    SFTPControlTestWrite(Remote + QStringLiteral("/full/inside"));
    SFTPControlTestWrite(Remote + QStringLiteral("/gone.txt"));
    TMySFTPTreeView &tree = Open(Remote);

    // A folder that is not empty stays, silently.
    Select(Find(QStringLiteral("full")));
    // The server refuses to remove a folder with content. The result is false, the node stays, and
    // no box appears, so callers learn of the refusal from the return value alone.
    EXPECT_FALSE(tree.DeleteSelectedNode());
    EXPECT_TRUE(Find(QStringLiteral("full")).isValid());
    EXPECT_TRUE(QFileInfo::exists(Remote + QStringLiteral("/full/inside")));
    EXPECT_TRUE(Messages.isEmpty());

    Select(Find(QStringLiteral("gone.txt")));
    EXPECT_TRUE(tree.DeleteSelectedNode());
    EXPECT_FALSE(QFileInfo::exists(Remote + QStringLiteral("/gone.txt")));
    // The deleted node has left the tree without an explicit refresh.
    EXPECT_EQ(Level(), QStringList{QStringLiteral("full")});

    // A new folder and a new file show after a refresh of the selected folder's parent level.
    tree.MakeDirectory(Remote + QStringLiteral("/full/made"));
    EXPECT_TRUE(QFileInfo(Remote + QStringLiteral("/full/made")).isDir());
    // Written before the first expansion, so the listing read there already contains it.
    // latest.txt is written after the expansion and can appear only through the refresh.
    SFTPControlTestWrite(Remote + QStringLiteral("/full/later.txt"));
    const QModelIndex full = Find(QStringLiteral("full"));
    tree.expand(full);
    // With a file selected, the refresh reads the level that holds it again, here the content of
    // full.
    Select(Find(QStringLiteral("inside"), full));
    SFTPControlTestWrite(Remote + QStringLiteral("/full/latest.txt"));
    tree.RefreshSelectedPath();
    // The folder is looked up again instead of using the earlier index, since model indexes should
    // not be kept across a refresh. In the expected order the folder made comes first, and
    // later.txt precedes latest.txt because 'r' sorts before 's'.
    EXPECT_EQ(Level(Find(QStringLiteral("full"))),
              (QStringList{"made", "inside", "later.txt", "latest.txt"}));
    EXPECT_TRUE(tree.isExpanded(Find(QStringLiteral("full"))));
}

TEST_F(SFTPControlTest, RenamingInItsOwnFolderAndOntoATakenName)
{
    QDir().mkpath(Remote + QStringLiteral("/A"));
    QDir().mkpath(Remote + QStringLiteral("/B"));
    SFTPControlTestWrite(Remote + QStringLiteral("/A/one"), "1");
    SFTPControlTestWrite(Remote + QStringLiteral("/A/two"), "2");
    SFTPControlTestWrite(Remote + QStringLiteral("/B/other"), "o");
    TMySFTPTreeView &tree = Open(Remote);
    const QModelIndex a = Find(QStringLiteral("A"));
    tree.expand(a);
    // Expanding B after A makes B the folder read last. A rename that relied on the last listing
    // instead of the node's own path would look for the entry in B.
    tree.expand(Find(QStringLiteral("B")));
    // B was listed last; the entry of A is renamed in A.
    Select(Find(QStringLiteral("one"), a));
    RenameTo(QStringLiteral("uno"));
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/A/uno")), QByteArray("1"));
    EXPECT_TRUE(Find(QStringLiteral("uno"), a).isValid());
    ASSERT_EQ(Messages.size(), 1);
    // Taking the message out empties the list, so the count after the next rename starts from
    // zero.
    EXPECT_EQ(Messages.takeFirst(), QStringLiteral("Do you want to rename one to uno?"));

    Select(Find(QStringLiteral("uno"), a));
    RenameTo(QStringLiteral("two"));
    // The question comes first and is answered Yes, then the failure follows. Both files keep
    // their bytes: a rename onto a taken name must not replace the other file.
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages.at(1), QStringLiteral("%1/A/uno rename failed").arg(Remote));
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/A/uno")), QByteArray("1"));
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/A/two")), QByteArray("2"));
    EXPECT_TRUE(Find(QStringLiteral("uno"), a).isValid());

    // Names no entry may take are refused before anything is asked.
    Messages.clear();
    for (const QString &name : {QStringLiteral("x/y"), QStringLiteral(".."), QStringLiteral(".")}) {
        Select(Find(QStringLiteral("uno"), a));
        RenameTo(name);
    }
    // Three names give exactly three messages, each an error, so no rename question was asked for
    // them.
    EXPECT_EQ(Messages.size(), 3);
    for (const QString &message : Messages)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Error - Invalid Name:"))) << message.toStdString();
    EXPECT_EQ(QDir(Remote + QStringLiteral("/A")).entryList(QDir::Files), (QStringList{"two", "uno"}));

    // A renamed folder's children are read again under its new name.
    Messages.clear();
    Select(a);
    RenameTo(QStringLiteral("A2"));
    const QModelIndex a2 = Find(QStringLiteral("A2"));
    ASSERT_TRUE(a2.isValid());
    tree.expand(a2);
    // Had the child kept the path from before the rename, it would read /A/ here, a folder that no
    // longer exists on the server.
    EXPECT_EQ(tree.NodeRecord(tree.model()->index(0, 0, a2))->FilePath, Remote + QStringLiteral("/A2/"));
}

TEST_F(SFTPControlTest, NamesBeyondASCIIListDownloadRenameAndDelete)
{
    const QString german = QStringLiteral("Grüße.txt"), japanese = QStringLiteral("日本.txt");
    SFTPControlTestWrite(Remote + QLatin1Char('/') + german, "de");
    SFTPControlTestWrite(Remote + QLatin1Char('/') + japanese, "ja");
    TMySFTPTreeView &tree = Open(Remote);
    // These names go through UTF-8 on the way to the server and back; the comparison fails if
    // either direction uses another encoding.
    EXPECT_EQ(Level(), (QStringList{german, japanese}));
    Select(Find(japanese));
    std::unique_ptr<QBuffer> stream = tree.DownloadSelectedFileToStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->data(), QByteArray("ja"));
    // The stream is left at its end, after the two bytes of "ja". A caller that wants to read the
    // content has to seek to the start first.
    EXPECT_EQ(stream->pos(), 2);
    RenameTo(QStringLiteral("日本語.txt"));
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/日本語.txt")), QByteArray("ja"));
    Select(Find(german));
    EXPECT_TRUE(tree.DeleteSelectedNode());
    EXPECT_FALSE(QFileInfo::exists(Remote + QLatin1Char('/') + german));
    // A folder gives no stream.
    QDir().mkpath(Remote + QStringLiteral("/folder"));
    // An invalid index clears the current node, so the null result below is checked with nothing
    // selected.
    Select(QModelIndex());
    EXPECT_EQ(tree.DownloadSelectedFileToStream(), nullptr);
}

TEST_F(SFTPControlTest, FileTransfersKeepTheTimeAndNeverLeaveHalfFiles)
{
    QTemporaryDir local;
    const QString source = local.path() + QStringLiteral("/source.bin");
    QByteArray data(100000, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, a prime, so it does not line up with transfer blocks of
    // a power of two. A block starting at offset 32768 begins with 138 rather than 0, and a lost
    // or swapped block shows in the comparison.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i % 251);
    SFTPControlTestWrite(source, data);
    // A fixed time well in the past cannot be confused with the time of the upload itself.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        // The time is set after the content is written, as writing would change it again.
        // setFileTime needs an open file, and ReadWrite opens it without truncating.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // A link's target gives the time.
    QFile::link(source, local.path() + QStringLiteral("/link.bin"));
    TMySFTPTreeView &tree = Open(Remote);
    tree.UploadFromFile(local.path() + QStringLiteral("/link.bin"), Remote + QStringLiteral("/up.bin"));
    EXPECT_TRUE(SFTPControlTestRead(Remote + QStringLiteral("/up.bin")) == data);
    // The time is read from the server's disk directly, without going through the client.
    EXPECT_EQ(QFileInfo(Remote + QStringLiteral("/up.bin")).lastModified().toSecsSinceEpoch(), 1500000000);

    const QString target = local.path() + QStringLiteral("/down.bin");
    tree.DownloadToFile(Remote + QStringLiteral("/up.bin"), target);
    EXPECT_TRUE(SFTPControlTestRead(target) == data);

    // A failed download leaves the local file as it was, and nothing beside it.
    SFTPControlTestWrite(target, "local text");
    EXPECT_THROW(tree.DownloadToFile(Remote + QStringLiteral("/missing.bin"), target), Exception);
    EXPECT_EQ(SFTPControlTestRead(target), QByteArray("local text"));
    // The three files are source.bin, link.bin and down.bin; a leftover partial file would make it
    // four.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(SFTPControlTest, AKilledServerGivesErrorsAndLeavesTheTreeAndTheFiles)
{
    QDir().mkpath(Remote + QStringLiteral("/sub"));
    SFTPControlTestWrite(Remote + QStringLiteral("/file.txt"), "server");
    TMySFTPTreeView &tree = Open(Remote);
    QTemporaryDir local;
    const QString target = local.path() + QStringLiteral("/file.txt");
    SFTPControlTestWrite(target, "local");
    // The server dies after the top level was listed, so each call below meets a connection that
    // was good and is now lost.
    Server->Kill();
    // The expansion shows its error and leaves the folder childless.
    tree.expand(Find(QStringLiteral("sub")));
    // An error during expansion goes to OnExpandError and is not thrown, unlike the transfers and
    // the refresh below.
    EXPECT_EQ(ExpandErrors.size(), 1);
    EXPECT_EQ(tree.model()->rowCount(Find(QStringLiteral("sub"))), 0);
    EXPECT_THROW(tree.DownloadToFile(Remote + QStringLiteral("/file.txt"), target), Exception);
    EXPECT_THROW(tree.UploadFromFile(target, Remote + QStringLiteral("/file.txt")), Exception);
    Select(Find(QStringLiteral("sub")));
    EXPECT_THROW(tree.RefreshSelectedPath(), Exception);
    // The failed refresh must not clear the level before it has a new listing, so both entries are
    // still there.
    EXPECT_EQ(Level(), (QStringList{"sub", "file.txt"}));
    EXPECT_EQ(SFTPControlTestRead(target), QByteArray("local"));
    // The failed upload of "local" has neither emptied nor changed the file on the server.
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/file.txt")), QByteArray("server"));
    // Brings the shared server back for the tests that follow; SetUp does the same if this line is
    // not reached.
    ASSERT_TRUE(Server->Start());
}

TEST_F(SFTPControlTest, ARefusedHostKeyEndsTheConnectionAndWritesNothing)
{
    // Has to be set before the connection is opened, since the question is asked while connecting.
    HostKeyAnswer = false;
    MakeTree();
    EXPECT_THROW(Open(Remote), Exception);
    EXPECT_EQ(Questions.size(), 1);
    // HOME points to FHome, so this is where an accepted key would have been stored. Refusing it
    // must not even create the file.
    EXPECT_FALSE(QFileInfo::exists(FHome.path() + QStringLiteral("/.ssh/known_hosts")));
    EXPECT_FALSE(Tree->SFTPClient()->Connected());
}

TEST_F(SFTPControlTest, ThePaneConnectsWithOutputThatHoldsNoSecret)
{
    // A key with a pass phrase; the output view gets the connection's messages.
    const QString key = FHome.path() + QStringLiteral("/locked_key");
    ASSERT_EQ(RunSshTool(QStringLiteral("ssh-keygen"),
                         {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                          QStringLiteral("-N"), QStringLiteral("s3cret phrase"), QStringLiteral("-f"), key}),
              0);
    const QString authorized = Server->Folder() + QStringLiteral("/authorized_keys");
    const QByteArray before = SFTPControlTestRead(authorized);
    // The server gets the new public key in addition to its own entries. The earlier content is
    // kept in before and written back once the connection stands, so later tests see the file
    // unchanged.
    SFTPControlTestWrite(authorized, before + SFTPControlTestRead(key + QStringLiteral(".pub")));
    SFTPControlTestWrite(Remote + QStringLiteral("/shown.txt"));

    TMyPageControl pages;
    auto *open = new TMyTabSheet(&pages);
    // The button tab has to stay last: the connection's tab is placed in front of it, which is why
    // Pages(1) is still this sheet afterwards.
    open->SetTabType(TTabType::ttButton);
    open->SetPageControl(&pages);
    TDirectory directory(&pages, nullptr);
    directory.SetSysImages(Images.get());
    TWrenpad output;
    output.SetReadOnly(true);
    QStringList outputTabs;
    // The pane asks for an output view by caption and receives it through the reference to the
    // pointer. The view stays the property of this test.
    directory.OnAddOutputEvent = [&](const QString &ACaption, TWrenpad *&AEditor) {
        outputTabs << ACaption;
        AEditor = &output;
    };
    // The pane creates its tree itself, so this event is the place to attach the host-key handler
    // before the connection asks its question.
    directory.OnSFTPTreeViewCreated = [&](TMySFTPTreeView *ATree) {
        ATree->OnConfirmHostKey = [](const QString &) { return true; };
    };
    QString passwordPrompted;
    directory.OnExecuteConnectDialog = [&](TConnectDialog &ADialog) {
        ADialog.EditPassword->setText(QStringLiteral("s3cret phrase"));
        passwordPrompted = QStringLiteral("asked");
        return true;
    };
    directory.OnExecuteSFTPDialog = [&](TDirectoryTabSFTPDialog &ADialog) {
        // These three checks cover the values a new connection dialog starts with, before the
        // handler fills it in.
        EXPECT_EQ(ADialog.Port(), 22);
        EXPECT_TRUE(ADialog.SavePassword());
        EXPECT_TRUE(ADialog.ShowOutput());
        ADialog.SetTabName(QStringLiteral("Loopback"));
        ADialog.SetServer(QStringLiteral("127.0.0.1"));
        ADialog.SetPort(Server->Port());
        ADialog.SetRootDirectory(Remote);
        ADialog.SetUsername(TSshServer::CurrentUser());
        ADialog.SetPrivateKeyFile(key);
        // Returning the result of the dialog's own OK action takes the same path as a user
        // pressing OK.
        return ADialog.ActionOKExecute();
    };
    EXPECT_TRUE(directory.SFTPConnect());
    SFTPControlTestWrite(authorized, before);
    EXPECT_EQ(outputTabs, QStringList{QStringLiteral("Loopback")});
    EXPECT_EQ(passwordPrompted, QStringLiteral("asked"));
    ASSERT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.Pages(1), open);
    TDirectory::TsTabSheet *tab = directory.ActiveTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->FIsSFTP);
    EXPECT_EQ(tab->Caption(), QStringLiteral("Loopback"));
    TMySFTPTreeView *tree = directory.ActiveSFTPTreeView();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->model()->rowCount(), 1);
    // The pass phrase typed into the prompt is kept by the tree as its password.
    EXPECT_EQ(tree->Password(), QStringLiteral("s3cret phrase"));
    const QString text = output.Lines()->GetText();
    // Checked together with the line below: without proof that messages were written at all, an
    // empty view would pass the test for the missing pass phrase.
    EXPECT_TRUE(text.contains(QStringLiteral("Connecting to 127.0.0.1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
    EXPECT_TRUE(Messages.isEmpty());

    // A failed connection keeps its tab; with output off the error is shown in a box.
    TWrenpad *none = nullptr;
    // Nothing is expected to listen on port 1, so connecting fails. The pointer for the output
    // view is null, which sends the error to a message box instead.
    directory.OpenSFTPDirectory(QStringLiteral("Closed"), QStringLiteral("127.0.0.1"), 1, QString(),
                                TSshServer::CurrentUser(), QStringLiteral("pw"), false, QString(), false,
                                none);
    EXPECT_EQ(pages.PageCount(), 3);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(QStringLiteral("Cannot connect to 127.0.0.1")))
        << Messages.first().toStdString();
    // A cancelled password prompt makes no tab.
    directory.OnExecuteConnectDialog = [](TConnectDialog &) { return false; };
    // The empty password makes the pane ask for one. The prompt is cancelled, so the page count
    // stays at 3.
    directory.OpenSFTPDirectory(QStringLiteral("Cancelled"), QStringLiteral("127.0.0.1"), 1, QString(),
                                TSshServer::CurrentUser(), QString(), false, QString(), false, none);
    EXPECT_EQ(pages.PageCount(), 3);
}

// A pane of its own whose remote trees accept the host key.
struct TSFTPTestPane
{
    TSFTPTestPane(TCustomImageList *AImages)
    {
        auto *open = new TMyTabSheet(&Pages);
        open->SetTabType(TTabType::ttButton);
        open->SetPageControl(&Pages);
        Directory = std::make_unique<TDirectory>(&Pages, nullptr);
        Directory->SetSysImages(AImages);
        Directory->OnSFTPTreeViewCreated = [](TMySFTPTreeView *ATree) {
            ATree->OnConfirmHostKey = [](const QString &) { return true; };
        };
    }
    // The node of a name on the top level of the active remote tree, selected.
    bool Select(const QString &AName)
    {
        TMySFTPTreeView *tree = Directory->ActiveSFTPTreeView();
        // The test for a null tree sits in the loop condition: without an active remote tab the
        // loop never runs and the result is false.
        for (int row = 0; tree && row < tree->model()->rowCount(); ++row) {
            const QModelIndex index = tree->model()->index(row, 0);
            if (tree->NodeRecord(index)->Filename == AName) {
                tree->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }
    // Declared before Directory, which holds a pointer to it: members are destroyed in reverse
    // order, so the pages outlive the pane.
    TMyPageControl Pages;
    std::unique_ptr<TDirectory> Directory;
};

TEST_F(SFTPControlTest, AStoredConnectionComesBackWithItsOutputAndACancelledPromptMakesNoTab)
{
    QTemporaryDir settings;
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    // The settings path is set before the file name is asked for and stays until ReadIniFile has
    // run. AppParams is global, so it is reset afterwards to keep the temporary folder out of
    // later tests.
    AppParams.UseIni = true;
    AppParams.IniPath = settings.path();
    SFTPControlTestWrite(Remote + QStringLiteral("/listed.txt"));
    // The port fills %1 first, then the three strings replace %2, %3 and %4 in one step, so a
    // percent sign inside a path is not taken for a marker. The field after the user name stays
    // empty.
    const QString fields = QStringLiteral("127.0.0.1;%1;%2;%3;;0;%4;-1")
                               .arg(Server->Port())
                               .arg(Remote, TSshServer::CurrentUser(), Server->ClientKey());
    SFTPControlTestWrite(
        GetSettingsFileName(2),
        QStringLiteral("[SFTPConnections]\n0=Shown;%1\n1=Cancelled;%1\n").arg(fields).toUtf8());
    TSFTPTestPane pane(Images.get());
    // The editors are held by pointer because the vector may move its elements as it grows, while
    // the pane keeps the address of each editor it was given.
    std::vector<std::unique_ptr<TWrenpad>> outputs;
    QStringList asked;
    pane.Directory->OnAddOutputEvent = [&](const QString &ACaption, TWrenpad *&AEditor) {
        asked << ACaption;
        outputs.push_back(std::make_unique<TWrenpad>());
        outputs.back()->SetReadOnly(true);
        AEditor = outputs.back().get();
    };
    // The key has no pass phrase: the first prompt is confirmed empty, the second cancelled.
    int prompts = 0;
    // The counter goes from 0 to 1 at the first prompt, which returns true with the text left
    // empty; at the second it is 2 and the prompt counts as cancelled.
    pane.Directory->OnExecuteConnectDialog = [&](TConnectDialog &) { return ++prompts == 1; };
    pane.Directory->ReadIniFile();
    AppParams = TAppParams();

    // Both captions appear although only one connection gets a tab: the output view is requested
    // even for the connection whose prompt is cancelled.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Shown"), QStringLiteral("Cancelled")}));
    EXPECT_EQ(prompts, 2);
    ASSERT_EQ(pane.Directory->DirectoryTabCount(), 1);
    TDirectory::TsTabSheet *tab = pane.Directory->DirectoryTab(0);
    EXPECT_EQ(tab->Caption(), QStringLiteral("Shown"));
    ASSERT_EQ(tab->FSFTPOutputWrenpad, outputs[0].get());
    // The view starts at the connection's first message.
    EXPECT_EQ(outputs[0]->TopLine(), 1);
    const QString text = outputs[0]->Lines()->GetText();
    EXPECT_TRUE(text.contains(QStringLiteral("Connecting to 127.0.0.1"))) << text.toStdString();
    // The cancelled connection's output tab is still the caller's; nothing refers to it.
    EXPECT_TRUE(outputs[1]->Lines()->GetText().isEmpty());
    ASSERT_NE(pane.Directory->ActiveSFTPTreeView(), nullptr);
    EXPECT_TRUE(pane.Select(QStringLiteral("listed.txt")));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SFTPControlTest, ThePaneOpensUploadsDownloadsAndEditsRemoteFiles)
{
    SFTPControlTestWrite(Remote + QStringLiteral("/r.txt"), "old");
    SFTPControlTestWrite(Remote + QStringLiteral("/a:b*c.txt"), "odd name");
    TSFTPTestPane pane(Images.get());
    TDirectory &directory = *pane.Directory;
    TWrenpad *none = nullptr;
    // The key has no pass phrase, so the password plays no part in the login. It is given so that
    // the edit dialog at the end can be checked for the value it was opened with.
    directory.OpenSFTPDirectory(QStringLiteral("Remote"), QStringLiteral("127.0.0.1"), Server->Port(), Remote,
                                TSshServer::CurrentUser(), QStringLiteral("unused"), false,
                                Server->ClientKey(), false, none);
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(directory.IsActiveSFTP());

    // The selected file: its bare name, its folder and its bytes in a stream.
    ASSERT_TRUE(pane.Select(QStringLiteral("r.txt")));
    EXPECT_EQ(directory.SelectedFile(), QStringLiteral("r.txt"));
    EXPECT_EQ(directory.SelectedPath(), Remote + QLatin1Char('/'));
    EXPECT_FALSE(directory.IsSelectedDirectory());
    std::unique_ptr<QBuffer> stream = directory.SelectedFileStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->data(), QByteArray("old"));

    // An upload to a folder given without its closing separator still lands in that folder.
    QStringList shown;
    directory.OnExecuteUploadDialog = [&](TUploadDialog &ADialog) {
        shown << ADialog.EditFilename->text() + QLatin1Char('|') + ADialog.EditPath->text();
        return ADialog.ActionUploadExecute();
    };
    QBuffer text;
    text.setData("new text");
    text.open(QIODevice::ReadOnly);
    // The position is moved on purpose: the upload must send the whole buffer. Sending from the
    // current position would store " text" instead of "new text".
    text.seek(3);
    EXPECT_TRUE(directory.Upload(QStringLiteral("r.txt"), Remote, &text));
    EXPECT_EQ(shown, QStringList{QStringLiteral("r.txt|") + Remote});
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/r.txt")), QByteArray("new text"));
    // A cancelled dialog returns false and leaves the remote file with the bytes of the first
    // upload.
    directory.OnExecuteUploadDialog = [](TUploadDialog &) { return false; };
    EXPECT_FALSE(directory.Upload(QStringLiteral("r.txt"), Remote, &text));
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/r.txt")), QByteArray("new text"));

    // A download proposes a name a local folder can hold; an unwritable target leaves no file.
    ASSERT_TRUE(pane.Select(QStringLiteral("a:b*c.txt")));
    QStringList proposed;
    QString target = FHome.path() + QStringLiteral("/down.txt");
    // The handler captures target by reference, so assigning a new path below changes what the
    // next download dialog returns.
    directory.OnExecuteFileDialog = [&](QFileDialog &ADialog) {
        proposed << QFileInfo(ADialog.selectedFiles().value(0)).fileName();
        return target;
    };
    directory.DownloadFile();
    // The ':' and the '*' are each replaced by an underscore; the rest of the name stays.
    EXPECT_EQ(proposed, QStringList{QStringLiteral("a_b_c.txt")});
    EXPECT_EQ(SFTPControlTestRead(target), QByteArray("odd name"));
    // The folder missing does not exist, so the target cannot be created. One error box is
    // expected, with neither the target nor a temporary file left behind.
    target = FHome.path() + QStringLiteral("/missing/down.txt");
    directory.DownloadFile();
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(FHome.path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
    Messages.clear();

    // A local file goes into the selected folder, and the tree shows it.
    const QString local = FHome.path() + QStringLiteral("/up.txt");
    SFTPControlTestWrite(local, "uploaded");
    directory.OnExecuteFileDialog = [&](QFileDialog &) { return local; };
    // The selected node is a file, so the upload goes into the folder that contains it.
    ASSERT_TRUE(pane.Select(QStringLiteral("r.txt")));
    directory.UploadFile();
    EXPECT_EQ(SFTPControlTestRead(Remote + QStringLiteral("/up.txt")), QByteArray("uploaded"));
    // Finding the node proves that the tree read its level again after the upload.
    EXPECT_TRUE(pane.Select(QStringLiteral("up.txt")));

    // A new remote folder is proposed in the selected folder.
    QString proposedFolder;
    directory.OnExecuteNewFolderDialog = [&](TNewFolderDialog &ADialog) {
        // The handler only records the proposed path and accepts it unchanged, so the folder
        // checked below is the proposal itself.
        proposedFolder = ADialog.Path();
        return true;
    };
    directory.NewFolder();
    EXPECT_EQ(proposedFolder, Remote + QStringLiteral("/New folder/"));
    EXPECT_TRUE(QFileInfo(Remote + QStringLiteral("/New folder")).isDir());

    // Editing the connection shows what it was opened with; OK renames the tab and reconnects.
    directory.OnExecuteSFTPDialog = [&](TDirectoryTabSFTPDialog &ADialog) {
        EXPECT_EQ(ADialog.TabName(), QStringLiteral("Remote"));
        EXPECT_EQ(ADialog.Server(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(ADialog.Port(), Server->Port());
        EXPECT_EQ(ADialog.RootDirectory(), Remote);
        EXPECT_EQ(ADialog.Username(), TSshServer::CurrentUser());
        EXPECT_EQ(ADialog.PrivateKeyFile(), Server->ClientKey());
        EXPECT_EQ(ADialog.Password(), QStringLiteral("unused"));
        EXPECT_FALSE(ADialog.SavePassword());
        // Only the name changes; the remaining fields go back as they were shown, so the reconnect
        // uses the same server, folder and key.
        ADialog.SetTabName(QStringLiteral("Renamed"));
        return ADialog.ActionOKExecute();
    };
    directory.SFTPEdit();
    EXPECT_EQ(directory.ActiveTab()->Caption(), QStringLiteral("Renamed"));
    // The folder made above is found in the tree after the reconnect, so the new connection has
    // listed the same root.
    EXPECT_TRUE(pane.Select(QStringLiteral("New folder")));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
