// The local folder tree against the real file system: levels as find lists them, in the tree's
// order, masks and hidden entries, renaming and deleting on disk, following a path, the mask box's
// delay, unreadable folders and names that are not valid UTF-8.

#include "app/files/Vimbrix.FileControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Graphics.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets an empty temporary folder and a fresh tree joined to a drive box. Beeps, system
// errors and message boxes go into Beeps and Messages instead of reaching the user, so a test can
// run without anyone to answer and then check exactly what would have been shown.
class FileControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not made.
        ASSERT_TRUE(FDir.isValid());
        // The canonical form has links resolved, so that it can be compared as text with paths the
        // tree reports. The slash at the end lets tests append a relative name directly.
        Root = QDir(FDir.path()).canonicalPath() + QLatin1Char('/');
        FImages = std::make_unique<TCustomImageList>(16, 16);
        Tree = std::make_unique<TMyFileTreeView>();
        Tree->resize(400, 600);
        Tree->SetImages(FImages.get());
        Drives = std::make_unique<TMyDriveComboBox>();
        Drives->SetFileTreeView(Tree.get());
        Tree->MessageBeep = [this] { ++Beeps; };
        Tree->ShowSystemError = [this](const QString &AText) { Messages << AText; };
        // The lambda reads Answer when a box is asked for, not when the hook is set, so a test can
        // switch between Yes and No from one rename to the next.
        FOldHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            Messages << AText;
            return Answer;
        });
    }
    // The hook captures this fixture, so the previous one has to be back before the fixture is
    // destroyed.
    void TearDown() override { SetMessageBoxHook(FOldHook); }

    // Makes the parent folders first, so "p/q/file.txt" needs no MakeFolder before it. The
    // assertion leaves only this helper on failure, not the calling test. The file is closed when
    // it goes out of scope.
    void Write(const QString &AName, const QByteArray &ABytes = "x")
    {
        QDir().mkpath(QFileInfo(Root + AName).path());
        QFile file(Root + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }
    // Takes a full path, unlike Write, which puts Root in front. The marker keeps a file that
    // cannot be opened apart from one that is empty.
    static QByteArray Read(const QString &AName)
    {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void MakeFolder(const QString &AName) { ASSERT_TRUE(QDir().mkpath(Root + AName)); }

    // The names of one level of the tree, in its order.
    QStringList Level(const QModelIndex &AParent = QModelIndex()) const
    {
        // Lists the rows the model holds at this moment and does not fetch any, so a folder whose
        // children are wanted has to be expanded beforehand.
        QStringList names;
        QAbstractItemModel *model = Tree->model();
        for (int row = 0; row < model->rowCount(AParent); ++row)
            names << Tree->NodeRecord(model->index(row, 0, AParent))->Filename;
        return names;
    }
    // For comparison with find, which lists names in no useful order. The order of a level is
    // checked separately by ExpectOrdered.
    QSet<QString> LevelSet(const QModelIndex &AParent = QModelIndex()) const
    {
        const QStringList names = Level(AParent);
        return QSet<QString>(names.begin(), names.end());
    }
    // Compares the shown text in exact case and returns the first match, or an invalid index if
    // there is none. Names that are shown alike cannot be told apart this way.
    QModelIndex Find(const QString &AName, const QModelIndex &AParent = QModelIndex()) const
    {
        QAbstractItemModel *model = Tree->model();
        for (int row = 0; row < model->rowCount(AParent); ++row)
            if (model->index(row, 0, AParent).data().toString() == AName)
                return model->index(row, 0, AParent);
        return QModelIndex();
    }
    // A flat tree of the root.
    void OpenFlat() { Tree->OpenPath(Root, Root, true, true, true); }

    // Renames the node to the text as if typed and ended with Enter.
    void RenameTo(const QModelIndex &ANode, const QString &AText)
    {
        // RenameSelectedNode takes no node, so the choice has to be made through the current index
        // first.
        Tree->setCurrentIndex(ANode);
        Tree->RenameSelectedNode();
        // Stops here if the tree refused to edit, because the next lines use the editor.
        ASSERT_TRUE(Tree->IsEditing());
        Tree->EditLink()->Edit()->setText(AText);
        QTest::keyClick(Tree->EditLink()->Edit(), Qt::Key_Return);
    }

    // What find lists at one level of AFolder, with the extra arguments.
    static QSet<QString> FindLevel(const QString &AFolder, const QStringList &AExtra)
    {
        // Depth 1 as both minimum and maximum leaves out AFolder itself and everything below its
        // direct entries.
        QStringList args{AFolder, QStringLiteral("-mindepth"), QStringLiteral("1"), QStringLiteral("-maxdepth"),
                         QStringLiteral("1")};
        // The extra tests must stand before -printf, since find evaluates from left to right and
        // prints only what has passed up to there. The doubled backslash hands the two characters
        // \n to find, which turns them into a line break itself.
        args << AExtra << QStringLiteral("-printf") << QStringLiteral("%f\\n");
        // A level may be empty: find then prints nothing, which a peer run would take for a failure.
        QProcess find;
        // The arguments go to find without a shell, so "(", "!" and "*.txt" need no quoting and
        // are not expanded.
        find.start(QStringLiteral("find"), args);
        EXPECT_TRUE(find.waitForFinished(30000) && find.exitCode() == 0) << "find (Debian package findutils) failed";
        const QByteArray out = find.readAllStandardOutput();
        QSet<QString> result;
        for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result.insert(line);
        return result;
    }

    // The level is in the tree's order: folders first, each pair in comparator order.
    void ExpectOrdered(const QModelIndex &AParent = QModelIndex())
    {
        QAbstractItemModel *model = Tree->model();
        // Starts at 1 because each row is compared with the one before it; a level of no or one
        // row passes.
        for (int row = 1; row < model->rowCount(AParent); ++row) {
            const TMyFileTreeNodeRecord *a = Tree->NodeRecord(model->index(row - 1, 0, AParent));
            const TMyFileTreeNodeRecord *b = Tree->NodeRecord(model->index(row, 0, AParent));
            // Strictly less: two neighbours the comparator holds equal fail as well, since their
            // order would then depend on how the directory was read.
            EXPECT_LT(CompareFileNodes(*a, *b), 0) << a->Filename.toStdString() << " / " << b->Filename.toStdString();
        }
    }

    // Members are destroyed in reverse order: the drive box before the tree it was given, the tree
    // before its image list, and the folder on disk last. Keep this order when adding members that
    // hold pointers to each other.
    QTemporaryDir FDir;
    QString Root;
    std::unique_ptr<TCustomImageList> FImages;
    std::unique_ptr<TMyFileTreeView> Tree;
    std::unique_ptr<TMyDriveComboBox> Drives;
    QStringList Messages;
    int Beeps = 0;
    TModalResult Answer = mrYes;

private:
    TMessageBoxHook FOldHook;
};

TEST(FileControlOrder, NaturalOrderOfNames)
{
    const auto file = [](const QString &AName, TMyFileType AType = TMyFileType::ftFile) {
        TMyFileTreeNodeRecord record;
        record.Filename = AName;
        record.FileType = AType;
        return record;
    };
    // In each pair the left name comes first. Digits count as numbers, so img007 is before img8
    // because 7 is less than 8, and case does not decide between Zeta and zeta2. Yet v1.10 is
    // before v1.9.txt although 10 is more than 9, so changing the comparator to run plainly over
    // the whole name would break this pair.
    const std::pair<const char *, const char *> ascending[] = {
        {"a2", "a10"},         {"a10", "A11"},     {"x.a", "x.b"},          {"file9.txt", "file10.txt"},
        {"b.txt", "B.txt.gz"}, {"ab", "abc"},      {"img007", "img8"},      {"x", "x.a"},
        {"Zeta", "zeta2"},     {"a.z", "b.a"},     {"v1.10", "v1.9.txt"}};
    for (const auto &[a, b] : ascending) {
        // Both directions are checked, because a comparator that returned a negative number for
        // everything would pass the first line alone.
        EXPECT_LT(CompareFileNodes(file(QString::fromUtf8(a)), file(QString::fromUtf8(b))), 0) << a << " < " << b;
        EXPECT_GT(CompareFileNodes(file(QString::fromUtf8(b)), file(QString::fromUtf8(a))), 0) << b << " > " << a;
    }
    // Folders, readable or not, before every file.
    EXPECT_LT(CompareFileNodes(file(QStringLiteral("z"), TMyFileType::ftDirectoryAccessDenied),
                               file(QStringLiteral("a"), TMyFileType::ftFileAccessDenied)),
              0);
    // The names are chosen against the result: by name alone "zz" would come after "a", so only
    // the type can put it first.
    EXPECT_LT(CompareFileNodes(file(QStringLiteral("zz"), TMyFileType::ftDirectory), file(QStringLiteral("a"))), 0);
}

TEST_F(FileControlTest, LevelsEqualFindOnRandomTrees)
{
    // The fixed seed gives the same sequence of names on each run, so a failure can be repeated.
    QRandomGenerator random(87);
    // The single dot as a part yields hidden names when it comes first and several dots in one
    // name when it comes later. With x9 and x10 the numeric order is met too, and the non-ASCII
    // parts test the decoding.
    const QStringList parts{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("x10"), QStringLiteral("x9"),
                            QStringLiteral("Grüße"), QStringLiteral("日本"), QStringLiteral("."),
                            QStringLiteral("2"), QStringLiteral("file"), QStringLiteral("TXT"), QStringLiteral("md")};
    const auto name = [&] {
        QString result;
        // One to four parts, since bounded(4) gives 0 to 3.
        const int n = 1 + int(random.bounded(4));
        for (int i = 0; i < n; ++i)
            result += parts[int(random.bounded(parts.size()))];
        return result;
    };
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        // Root is pointed at this round's own folder, so Write, MakeFolder and the comparisons
        // below all work there and no entries carry over from the round before.
        Root = QDir(dir.path()).canonicalPath() + QLatin1Char('/');
        for (int i = 0; i < 40; ++i) {
            const QString entry = name() + (random.bounded(3) == 0 ? QStringLiteral(".txt") : QString());
            // One or two dot parts can make up "." or "..", which name existing folders, and
            // repeated names are possible. Such entries are skipped, so a round may have fewer
            // than 40.
            if (entry == QLatin1String(".") || entry == QLatin1String("..") || QFileInfo::exists(Root + entry))
                continue;
            if (random.bounded(3) == 0)
                QDir().mkpath(Root + entry + QStringLiteral("/") + name() + QStringLiteral(".md"));
            else
                Write(entry);
        }
        // Written in every round, so the hidden cases do not depend on what the random names
        // happen to be.
        Write(QStringLiteral(".hidden.txt"));
        MakeFolder(QStringLiteral(".hiddenfolder"));

        Tree->SetShowHiddenFiles(false);
        Tree->OpenPath(Root, Root, false, true, true);
        EXPECT_EQ(LevelSet(),
                  FindLevel(Root, {QStringLiteral("!"), QStringLiteral("-name"), QStringLiteral(".*")}));
        ExpectOrdered();
        // A folder's children at its expansion, in the same order.
        for (int row = 0; row < Tree->model()->rowCount(); ++row) {
            const QModelIndex index = Tree->model()->index(row, 0);
            const TMyFileTreeNodeRecord *record = Tree->NodeRecord(index);
            if (record->FileType != TMyFileType::ftDirectory)
                continue;
            Tree->expand(index);
            const QStringList children = Level(index);
            EXPECT_EQ(QSet<QString>(children.begin(), children.end()),
                      FindLevel(record->FullPath, {QStringLiteral("!"), QStringLiteral("-name"), QStringLiteral(".*")}));
            ExpectOrdered(index);
        }

        Tree->SetShowHiddenFiles(true);
        Tree->OpenPath(Root, Root, false, true, true);
        EXPECT_EQ(LevelSet(), FindLevel(Root, {}));

        // Two masks of the star-dot form: every folder, and only those files, in any case.
        Tree->SetShowHiddenFiles(false);
        // No OpenPath follows, so the change of mask alone has to bring the level up to date.
        Tree->SetFileType(QStringLiteral("*.txt;*.MD"));
        // The brackets are needed because -o binds more loosely than the implied "and". Without
        // them the hidden-name test would apply to folders only, and -printf to the *.md branch
        // only.
        EXPECT_EQ(LevelSet(),
                  FindLevel(Root, {QStringLiteral("!"), QStringLiteral("-name"), QStringLiteral(".*"),
                                   QStringLiteral("("), QStringLiteral("-type"), QStringLiteral("d"),
                                   QStringLiteral("-o"), QStringLiteral("-iname"), QStringLiteral("*.txt"),
                                   QStringLiteral("-o"), QStringLiteral("-iname"), QStringLiteral("*.md"),
                                   QStringLiteral(")")}));
        // A mask of another form hides every file.
        for (const QString &mask : {QStringLiteral("*.t?t"), QStringLiteral("txt")}) {
            Tree->SetFileType(mask);
            EXPECT_EQ(LevelSet(),
                      FindLevel(Root, {QStringLiteral("!"), QStringLiteral("-name"), QStringLiteral(".*"),
                                       QStringLiteral("-type"), QStringLiteral("d")}))
                << mask.toStdString();
        }
        // The tree is kept for the next round, whose first comparisons expect files of every
        // ending.
        Tree->SetFileType(QStringLiteral("*.*"));
    }
}

TEST_F(FileControlTest, UnreadableFolderIsItalicGreyClosedAndNotRenamable)
{
    // Read access needs a user the permissions bind: as root, the test runs again as nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    MakeFolder(QStringLiteral("locked"));
    MakeFolder(QStringLiteral("open"));
    Write(QStringLiteral("locked/inside.txt"));
    Write(QStringLiteral("secret.txt"));
    // An empty set of permissions forbids even the owner to read. This has to come after
    // inside.txt is written, since nothing can be created in the folder afterwards.
    ASSERT_TRUE(QFile::setPermissions(Root + QStringLiteral("locked"), QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(Root + QStringLiteral("secret.txt"), QFileDevice::WriteOwner));
    OpenFlat();
    const QModelIndex locked = Find(QStringLiteral("locked"));
    const QModelIndex open = Find(QStringLiteral("open"));
    const QModelIndex secret = Find(QStringLiteral("secret.txt"));
    ASSERT_TRUE(locked.isValid() && open.isValid() && secret.isValid());
    // The view asks the model before anyone asks for the record.
    EXPECT_FALSE(Tree->model()->hasChildren(locked));
    EXPECT_FALSE(Tree->model()->canFetchMore(locked));
    EXPECT_TRUE(Tree->model()->hasChildren(open));
    EXPECT_EQ(Tree->NodeRecord(locked)->FileType, TMyFileType::ftDirectoryAccessDenied);
    EXPECT_TRUE(Tree->NodeRecord(locked)->SaturateImage);
    EXPECT_EQ(Tree->NodeRecord(open)->FileType, TMyFileType::ftDirectory);
    EXPECT_FALSE(Tree->NodeRecord(open)->SaturateImage);
    EXPECT_EQ(Tree->NodeRecord(secret)->FileType, TMyFileType::ftFileAccessDenied);
    EXPECT_TRUE(Tree->NodeRecord(secret)->SaturateImage);
    Tree->setCurrentIndex(locked);
    Tree->RenameSelectedNode();
    EXPECT_FALSE(Tree->IsEditing());

    // Painted grey, where a readable name is drawn in the window-text colour.
    Tree->selectionModel()->clearSelection();
    Tree->setCurrentIndex(QModelIndex());
    Tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Tree.get()));
    const QImage image = Tree->viewport()->grab().toImage();
    // Returns the lowest grey value in the row, 0 being black and 255 white. The first 24 pixels
    // are skipped, more than the 16-pixel width of the images, so that the text is measured. An
    // area without pixels would give 255.
    const auto darkest = [&](const QModelIndex &AIndex) {
        const QRect rect = Tree->visualRect(AIndex).adjusted(24, 0, 0, 0);
        int result = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
                result = std::min(result, qGray(image.pixel(x, y)));
        return result;
    };
    // This check also gives the next two their meaning: it shows that text was really painted, as
    // a blank picture would pass for grey.
    EXPECT_LT(darkest(open), 100);
    EXPECT_GT(darkest(locked), 150);
    EXPECT_GT(darkest(secret), 150);
    // Gives the rights back so that the temporary folder can be removed, which needs locked to be
    // listed and emptied. secret.txt needs nothing, as deleting a file depends on the folder it is
    // in.
    QFile::setPermissions(Root + QStringLiteral("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
}

TEST_F(FileControlTest, RenameRulesAndResults)
{
    Write(QStringLiteral("a.txt"), "alpha");
    Write(QStringLiteral("c.txt"), "gamma");
    MakeFolder(QStringLiteral("sub"));
    OpenFlat();

    // Refused names: the error sound, and the message for a non-empty one; nothing moves.
    const std::pair<const char *, const char *> refused[] = {
        {"*x", "Error - Invalid Name:: *x"}, {"", nullptr}, {"sub/x", "Error - Invalid Name:: sub/x"},
        {"..", "Error - Invalid Name:: .."}, {":y", "Error - Invalid Name:: :y"}};
    for (const auto &[name, message] : refused) {
        Messages.clear();
        Beeps = 0;
        // The node is looked up anew each time, so that no index is carried over from one attempt
        // to the next.
        RenameTo(Find(QStringLiteral("a.txt")), QString::fromUtf8(name));
        EXPECT_EQ(Beeps, 1) << name;
        EXPECT_EQ(Messages, message ? QStringList{QString::fromUtf8(message)} : QStringList()) << name;
        EXPECT_EQ(Read(Root + QStringLiteral("a.txt")), QByteArray("alpha")) << name;
        EXPECT_FALSE(Tree->IsEditing());
    }
    // The folder sub exists, so a plain rename to "sub/x" would have succeeded and moved a.txt
    // into it.
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("sub/x")));

    // A taken name is refused; both files stay as they were.
    Messages.clear();
    RenameTo(Find(QStringLiteral("a.txt")), QStringLiteral("c.txt"));
    // The question comes first and is answered Yes; only then does the attempt fail. A plain POSIX
    // rename would replace c.txt without a word, which is why the contents of both files are read
    // afterwards.
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Do you want to rename a.txt to c.txt?"),
                                     Root + QStringLiteral("a.txt rename failed")}));
    EXPECT_EQ(Read(Root + QStringLiteral("a.txt")), QByteArray("alpha"));
    EXPECT_EQ(Read(Root + QStringLiteral("c.txt")), QByteArray("gamma"));

    // No keeps the file; Yes renames it on disk.
    Messages.clear();
    Answer = mrNo;
    RenameTo(Find(QStringLiteral("a.txt")), QStringLiteral("b.txt"));
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("a.txt")));
    Answer = mrYes;
    RenameTo(Find(QStringLiteral("a.txt")), QStringLiteral("b.txt"));
    // Messages now holds the question twice, once for No and once for Yes.
    EXPECT_EQ(Messages.last(), QStringLiteral("Do you want to rename a.txt to b.txt?"));
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("a.txt")));
    EXPECT_EQ(Read(Root + QStringLiteral("b.txt")), QByteArray("alpha"));
    EXPECT_TRUE(Find(QStringLiteral("b.txt")).isValid());

    // Esc leaves the name as it was.
    Tree->setCurrentIndex(Find(QStringLiteral("b.txt")));
    Tree->RenameSelectedNode();
    Tree->EditLink()->Edit()->setText(QStringLiteral("zzz"));
    QTest::keyClick(Tree->EditLink()->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Tree->IsEditing());
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("b.txt")));
}

TEST_F(FileControlTest, RenamedFolderListsItsChildrenUnderTheNewName)
{
    Write(QStringLiteral("top/old/inner.txt"));
    // The path leads into old, so the folder is open with its child loaded before the rename. The
    // child's path must then follow the new name and not keep the old one.
    Tree->OpenPath(Root, Root + QStringLiteral("top/old/"), false, true, true);
    const QModelIndex old = Tree->FirstSelectedNode();
    ASSERT_EQ(Tree->NodeRecord(old)->Filename, QStringLiteral("old"));
    RenameTo(old, QStringLiteral("new"));
    // The selected node is asked for again, as the index held before the rename may no longer be
    // valid.
    const QModelIndex renamed = Tree->FirstSelectedNode();
    ASSERT_TRUE(renamed.isValid());
    EXPECT_EQ(Tree->NodeRecord(renamed)->Filename, QStringLiteral("new"));
    EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("top/new/"));
    ASSERT_EQ(Level(renamed), QStringList{QStringLiteral("inner.txt")});
    Tree->setCurrentIndex(Tree->model()->index(0, 0, renamed));
    EXPECT_EQ(Tree->SelectedFile(), Root + QStringLiteral("top/new/inner.txt"));
}

TEST_F(FileControlTest, DeleteRemovesTheFolderButNotWhatALinkInItPointsTo)
{
    // A separate temporary folder, so the link really leads out of the tree under Root.
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    // Closing writes the buffered bytes out, so the later comparison reads them from disk.
    keep.close();
    Write(QStringLiteral("p/q/file.txt"));
    // The first argument is the target, the second the link to make. A deletion that went through
    // the link would take keep.txt with it.
    ASSERT_TRUE(QFile::link(outside.path(), Root + QStringLiteral("p/q/link")));
    Tree->OpenPath(Root, Root + QStringLiteral("p/q/"), false, true, true);
    ASSERT_EQ(Tree->NodeRecord(Tree->FirstSelectedNode())->Filename, QStringLiteral("q"));
    EXPECT_TRUE(Tree->DeleteSelectedNode());
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("p/q")));
    EXPECT_EQ(Read(outside.filePath(QStringLiteral("keep.txt"))), QByteArray("keep"));
    // After the deletion the selection moves to the parent, and its level no longer holds the
    // deleted node.
    EXPECT_EQ(Tree->NodeRecord(Tree->FirstSelectedNode())->Filename, QStringLiteral("p"));
    EXPECT_TRUE(Level(Tree->FirstSelectedNode()).isEmpty());
    // A file goes for good; without a selection nothing is deleted.
    Write(QStringLiteral("f.txt"));
    // f.txt was written after the last reading of the folder, so the root is opened again to list
    // it.
    OpenFlat();
    Tree->setCurrentIndex(Find(QStringLiteral("f.txt")));
    EXPECT_TRUE(Tree->DeleteSelectedNode());
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("f.txt")));
    // clearSelection leaves the current index alone, so the refusal has to come from the selection
    // being empty.
    Tree->selectionModel()->clearSelection();
    EXPECT_FALSE(Tree->DeleteSelectedNode());
}

TEST_F(FileControlTest, OpenPathFollowsThePathExactCaseFirst)
{
    MakeFolder(QStringLiteral("a/b/c"));
    // a and A have to be two folders, so this test needs a file system that tells case apart. The
    // expected parents below show which of the two was followed.
    MakeFolder(QStringLiteral("A/x"));
    Tree->OpenPath(Root, Root + QStringLiteral("a/b/"), false, true, true);
    const QModelIndex b = Tree->FirstSelectedNode();
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(Tree->NodeRecord(b)->Filename, QStringLiteral("b"));
    EXPECT_EQ(Tree->NodeRecord(b.parent())->Filename, QStringLiteral("a"));
    EXPECT_TRUE(Tree->isExpanded(b));
    EXPECT_TRUE(Tree->isExpanded(b.parent()));
    EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("a/b/"));

    // The last node, not expanded before, closes again when asked.
    Tree->OpenPath(Root, Root + QStringLiteral("A/x"), false, true, false);
    const QModelIndex x = Tree->FirstSelectedNode();
    ASSERT_TRUE(x.isValid());
    EXPECT_EQ(Tree->NodeRecord(x.parent())->Filename, QStringLiteral("A"));
    EXPECT_FALSE(Tree->isExpanded(x));
    // Case alone differs: the other spelling is found when no exact one exists.
    Tree->OpenPath(Root, Root + QStringLiteral("a/b/C/"), false, true, true);
    EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("a/b/c/"));
    // A path whose parent is missing, or a missing root, change nothing.
    Tree->OpenPath(Root, Root + QStringLiteral("gone/x/"), false, true, true);
    EXPECT_EQ(Tree->SelectedPath(), Root + QStringLiteral("a/b/c/"));
    Tree->OpenPath(Root + QStringLiteral("gone/"), Root, false, true, true);
    EXPECT_EQ(Tree->RootDirectory(), Root);
}

TEST_F(FileControlTest, MaskBoxAppliesOnceAfterTheLastChange)
{
    Write(QStringLiteral("a.txt"));
    Write(QStringLiteral("b.md"));
    OpenFlat();
    TMyFileTypeComboBox masks;
    masks.SetExtensions(QStringLiteral("*.*|*.txt|*.md|rest"));
    // The list has four parts but gives three entries: "rest" does not become one.
    EXPECT_EQ(masks.count(), 3);
    masks.SetFileTreeView(Tree.get());
    int reads = 0;
    // Connected after OpenFlat, so the reset of that first reading is not counted.
    QObject::connect(Tree->model(), &QAbstractItemModel::modelReset, [&] { ++reads; });
    // Each change starts the wait again; the folder is read only when it runs out.
    for (const char *mask : {"*.m", "*.md", "*.t", "*.tx", "*.txt"}) {
        // No events are processed inside this loop, so the timer cannot fire between two changes
        // however slowly the machine runs.
        masks.setEditText(QString::fromLatin1(mask));
        EXPECT_TRUE(masks.UpdateTimer()->isActive());
        EXPECT_TRUE(masks.UpdateTimer()->isSingleShot());
    }
    EXPECT_EQ(reads, 0);
    ASSERT_TRUE(testsupport::TurnEventLoopUntil([&] { return reads > 0; }, 10000));
    // Waits one more full interval and 200 ms, so that a second reading set off by an earlier
    // change would show up in the count.
    testsupport::TurnEventLoopFor(masks.UpdateTimer()->interval() + 200);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(masks.UpdateTimer()->isActive());
    EXPECT_EQ(Tree->FileType(), QStringLiteral("*.txt"));
    EXPECT_EQ(Level(), QStringList{QStringLiteral("a.txt")});
}

TEST_F(FileControlTest, FolderGoneBeforeItsExpansionGivesTheSystemErrorAndNoChildren)
{
    Write(QStringLiteral("gone/x.txt"));
    OpenFlat();
    const QModelIndex gone = Find(QStringLiteral("gone"));
    ASSERT_TRUE(Tree->model()->hasChildren(gone));
    // Removed behind the tree's back: its node still claims to have children until it tries to
    // read them.
    ASSERT_TRUE(QDir(Root + QStringLiteral("gone")).removeRecursively());
    Messages.clear();
    Tree->expand(gone);
    // Asks for the children once more after the expansion. Messages must still hold a single
    // entry, so a failed folder does not report its error twice.
    Tree->model()->fetchMore(gone);
    // The expected text is taken from the C library, so the comparison does not depend on the
    // language of the system.
    EXPECT_EQ(Messages, QStringList{QString::fromLocal8Bit(std::strerror(ENOENT))});
    EXPECT_EQ(Tree->model()->rowCount(gone), 0);
    EXPECT_FALSE(Tree->model()->hasChildren(gone));
}

// Names whose sort keys are equal: of different case alone, or not valid UTF-8 and shown alike. They
// are ordered by the comparator's last steps, their text and then their bytes; a level of such
// twins in an order the directory did not give them in must come out the same each time.
TEST_F(FileControlTest, NamesOfEqualKeysGoInTheComparatorsOrder)
{
    // The paths are put together as bytes and passed to POSIX calls, because a QString cannot
    // carry a byte such as 0xFF through to the file name. In the literals the dot ends the hex
    // escape.
    const QByteArray root = QFile::encodeName(Root);
    const char *const files[] = {"readme.txt", "README.txt", "ReadMe.txt", "n\xff.txt", "n\xfe.txt",
                                 "n\xfd.txt",  "N\xfe.txt", "x10",        "X010",      "x010"};
    for (const char *name : files) {
        const int fd = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    for (const char *name : {"Sub", "sub", "SUB", "d\xff", "d\xfe"})
        ASSERT_EQ(::mkdir((root + name).constData(), 0755), 0);
    OpenFlat();
    // Ten files and five folders. If twins such as x010 and X010 fell together on disk or in the
    // tree, the count would be lower.
    ASSERT_EQ(Tree->model()->rowCount(), 15);
    ExpectOrdered();
    // Each node's record is its own entry's: its bytes name an entry of its kind.
    for (int row = 0; row < Tree->model()->rowCount(); ++row) {
        const TMyFileTreeNodeRecord *record = Tree->NodeRecord(Tree->model()->index(row, 0));
        const QByteArray raw = record->RawEntryName();
        // Several raw names decode to the same text, as each invalid byte becomes the replacement
        // character. The shown name alone therefore does not identify an entry, and the stat below
        // goes by the bytes.
        EXPECT_EQ(QString::fromUtf8(raw), record->Filename);
        struct stat st;
        ASSERT_EQ(::stat((root + raw).constData(), &st), 0) << raw.toStdString();
        // Five folders were made and folders come first, so rows 0 to 4 must be folders and the
        // rest files.
        EXPECT_EQ(S_ISDIR(st.st_mode), row < 5) << raw.toStdString();
        EXPECT_EQ(record->FileType, row < 5 ? TMyFileType::ftDirectory : TMyFileType::ftFile);
    }
}

TEST_F(FileControlTest, NamesThatAreNotUtf8AreRenamedAndDeletedByTheirBytes)
{
    const QByteArray root = QFile::encodeName(Root);
    for (const char *name : {"bad\xff.txt", "worse\xfe\xfd.txt"}) {
        const int fd = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "raw", 3), 3);
        ::close(fd);
    }
    OpenFlat();
    // Kept from before the rename, so the second name can be looked up again below once the first
    // has changed.
    const QStringList names = Level();
    ASSERT_EQ(names.size(), 2);
    // The character shown in place of invalid bytes. Encoding the shown name again would give
    // different bytes and find no file, so renaming and deleting have to use the raw name.
    EXPECT_TRUE(names[0].contains(QChar(0xFFFD)));
    RenameTo(Tree->model()->index(0, 0), QStringLiteral("good.txt"));
    EXPECT_EQ(Read(Root + QStringLiteral("good.txt")), QByteArray("raw"));
    // access returns 0 for an existing name, so a non-zero result means the old one is gone.
    EXPECT_NE(::access((root + "bad\xff.txt").constData(), F_OK), 0);
    Tree->setCurrentIndex(Find(names[1]));
    EXPECT_TRUE(Tree->DeleteSelectedNode());
    EXPECT_NE(::access((root + "worse\xfe\xfd.txt").constData(), F_OK), 0);
}

TEST_F(FileControlTest, DriveBoxPassesTheChosenVolumeOnAsRoot)
{
    Write(QStringLiteral("here.txt"));
    Drives->BuildList();
    ASSERT_GE(Drives->count(), 1);
    EXPECT_LE(Drives->count(), 26);
    // A root that is no volume of the list is added, selected and read.
    Drives->SetDrive(Root);
    // Only the box is told the root. The tree follows through the link made in SetUp, which the
    // next three checks confirm.
    EXPECT_EQ(Drives->currentText(), Root);
    EXPECT_EQ(Tree->Drive(), Root);
    EXPECT_EQ(Tree->RootDirectory(), Root);
    EXPECT_EQ(Level(), QStringList{QStringLiteral("here.txt")});
    // The drive of a path is its volume's root, also for a path not made yet.
    EXPECT_EQ(DriveOfPath(Root + QStringLiteral("missing/deeper")), DriveOfPath(Root));
    EXPECT_TRUE(DriveOfPath(Root).endsWith(QLatin1Char('/')));
}

} // namespace
