// The directory-tab and SFTP dialogs: their validations in order, and the values they hand back.

#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Quillmate.Dialog.NewFolder.h"
#include "app/files/Quillmate.Dialog.Upload.h"
#include "app/files/Quillmate.Directory.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the dialog and pane tests. Each test gets a temporary folder of its own and a
// message hook in place of the real boxes. The hook appends the text to Messages and answers mrOk,
// so a refused validation can be checked as an entry in that list, in the order the dialogs raised
// them.
class DirectoryTabDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppParams.UseIni = false;
        OptionsContainer()->NoIni();
        // The canonical form has symbolic links resolved, so paths built from Dir can be compared
        // as plain text with what the dialogs and the tree return.
        Dir = QDir(FDir.path()).canonicalPath();
        FOldHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            Messages << AText;
            return mrOk;
        });
    }
    // The hook captures this fixture, so the earlier hook must be back before the fixture is
    // destroyed.
    void TearDown() override { SetMessageBoxHook(FOldHook); }

    QTemporaryDir FDir;
    QString Dir;
    QStringList Messages;

private:
    TMessageBoxHook FOldHook;
};

TEST_F(DirectoryTabDialogsTest, DirectoryTabTestsTheNameFirstThenTheRoot)
{
    TDirectoryTabDialog dialog;
    EXPECT_EQ(dialog.ShowDrives(), 1);
    EXPECT_EQ(dialog.ShowFileType(), 0);
    // Name and root are both wrong here, yet only the name is reported. The root's message comes
    // at the second attempt, once the name is good.
    dialog.SetTabName(QStringLiteral("   "));
    dialog.EditRootDirectory->setText(Dir + QStringLiteral("/missing"));
    EXPECT_FALSE(dialog.ActionOKExecute());
    dialog.SetTabName(QStringLiteral("Work"));
    EXPECT_FALSE(dialog.ActionOKExecute());
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Enter tab name."), QStringLiteral("Root directory does not exist")}));
    dialog.EditRootDirectory->setText(Dir);
    EXPECT_TRUE(dialog.ActionOKExecute());
    EXPECT_EQ(dialog.result(), mrOk);
    // The root comes back with its separator, typed with it or not.
    EXPECT_EQ(dialog.RootDirectory(), Dir + QLatin1Char('/'));
    // The folder "/x" was not created: reading the root only appends the separator and does not
    // check the disk.
    dialog.EditRootDirectory->setText(Dir + QStringLiteral("/x"));
    EXPECT_EQ(dialog.RootDirectory(), Dir + QStringLiteral("/x/"));
    // A path that already ends in a separator goes into the edit as it is, with no second one
    // added.
    dialog.SetRootDirectory(Dir + QStringLiteral("/y/"));
    EXPECT_EQ(dialog.EditRootDirectory->text(), Dir + QStringLiteral("/y/"));
    // The values differ from the defaults 1 and 0 checked at the top, so a setter without effect
    // would show.
    dialog.SetShowDrives(2);
    dialog.SetShowFileType(1);
    dialog.SetExcludeOtherBranches(true);
    EXPECT_EQ(dialog.ShowDrives(), 2);
    EXPECT_EQ(dialog.ShowFileType(), 1);
    EXPECT_TRUE(dialog.ExcludeOtherBranches());
}

TEST_F(DirectoryTabDialogsTest, SFTPConnectionNeedsNameAndServerOnly)
{
    TDirectoryTabSFTPDialog dialog;
    EXPECT_EQ(dialog.Port(), 22);
    EXPECT_TRUE(dialog.SavePassword());
    EXPECT_TRUE(dialog.ShowOutput());
    EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
    // Text that is no number, or no text, falls back to 22. Blanks around the digits are accepted,
    // so " 8022 " gives 8022.
    const std::pair<const char *, int> ports[] = {{"abc", 22}, {"", 22}, {"2222", 2222}, {" 8022 ", 8022}};
    for (const auto &[text, port] : ports) {
        dialog.EditPort->setText(QString::fromLatin1(text));
        EXPECT_EQ(dialog.Port(), port) << text;
    }
    dialog.SetTabName(QStringLiteral(" "));
    EXPECT_FALSE(dialog.ActionOKExecute());
    dialog.SetTabName(QStringLiteral("Server"));
    // A server of blanks counts as empty.
    dialog.SetServer(QStringLiteral("  "));
    EXPECT_FALSE(dialog.ActionOKExecute());
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Enter tab name."), QStringLiteral("Enter server.")}));
    dialog.SetServer(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(dialog.ActionOKExecute());
    // Both were left empty and OK still succeeded, so neither is required.
    EXPECT_EQ(dialog.Username(), QString());
    EXPECT_EQ(dialog.PrivateKeyFile(), QString());
}

TEST_F(DirectoryTabDialogsTest, UploadTestsTheNameFirstAndJoinsWithOneSeparator)
{
    TUploadDialog dialog;
    // Filename and path are both empty, and the filename is the one reported. With a filename set,
    // the next attempt gets as far as the path.
    EXPECT_FALSE(dialog.ActionUploadExecute());
    dialog.SetFilename(QStringLiteral(" a.txt "));
    EXPECT_FALSE(dialog.ActionUploadExecute());
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Enter filename."), QStringLiteral("Enter path.")}));
    // The three spellings differ in the trailing separator and the blanks around them, and each
    // must give Dir/a.txt. The filename was set as " a.txt ", so it is trimmed too.
    for (const QString &path : {Dir, Dir + QLatin1Char('/'), QStringLiteral("  ") + Dir + QStringLiteral("/ ")}) {
        dialog.SetPath(path);
        EXPECT_EQ(dialog.Filename(), Dir + QStringLiteral("/a.txt")) << path.toStdString();
    }
    EXPECT_TRUE(dialog.ActionUploadExecute());

    TNewFolderDialog folder;
    folder.SetPath(QStringLiteral("   "));
    EXPECT_FALSE(folder.ActionOKExecute());
    // Messages still holds the two entries from the upload dialog, so only the last one belongs to
    // this dialog.
    EXPECT_EQ(Messages.last(), QStringLiteral("Enter path."));
    folder.SetPath(QStringLiteral(" /srv/new "));
    EXPECT_EQ(folder.Path(), QStringLiteral("/srv/new"));
    EXPECT_TRUE(folder.ActionOKExecute());

    TConnectDialog connect;
    EXPECT_EQ(connect.EditPassword->echoMode(), QLineEdit::Password);
    // 32767 is the default limit of a QLineEdit, so the password field is not cut any shorter.
    EXPECT_EQ(connect.EditPassword->maxLength(), 32767);
}

TEST_F(DirectoryTabDialogsTest, PaneKeepsItsOpenTabLastAndOpensTheChosenRoot)
{
    TMyPageControl pages;
    // The button sheet is on the page control before the pane is built, and the pane reports it as
    // its open tab without being told which sheet it is.
    auto *open = new TMyTabSheet(&pages);
    open->SetTabType(TTabType::ttButton);
    open->SetPageControl(&pages);
    TDirectory directory(&pages, nullptr);
    TCustomImageList images(16, 16);
    directory.SetSysImages(&images);
    EXPECT_EQ(directory.TabSheetOpen(), open);
    EXPECT_FALSE(directory.IsAnyDirectory());

    QDir().mkpath(Dir + QStringLiteral("/one/sub"));
    QFile file(Dir + QStringLiteral("/one/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString shownTabName, shownRoot;
    // Takes the place of the user: it notes what the dialog was preset with, fills it in and
    // presses OK. Returning the result of ActionOKExecute keeps the dialog's own validation in the
    // path.
    directory.OnExecuteDirectoryTabDialog = [&](TDirectoryTabDialog &ADialog) {
        shownTabName = ADialog.TabName();
        shownRoot = ADialog.RootDirectory();
        ADialog.SetTabName(QStringLiteral("One"));
        ADialog.EditRootDirectory->setText(Dir + QStringLiteral("/one"));
        ADialog.SetShowFileType(2);
        return ADialog.ActionOKExecute();
    };
    directory.OpenDirectory();
    EXPECT_EQ(shownTabName, QStringLiteral("/"));
    EXPECT_EQ(shownRoot, shownTabName);
    ASSERT_TRUE(directory.IsAnyDirectory());
    // Two pages with the open tab at index 1 mean that the new tab was inserted before it.
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.Pages(1), open);
    TDirectory::TsTabSheet *tab = directory.ActiveTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Caption(), QStringLiteral("One"));
    TMyFileTreeView *tree = tab->FFileTreeView;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->RootDirectory(), Dir + QStringLiteral("/one/"));
    // By name "a.txt" would come before "sub", so this order shows that folders are listed first.
    ASSERT_EQ(tree->model()->rowCount(), 2);
    EXPECT_EQ(tree->NodeRecord(tree->model()->index(0, 0))->Filename, QStringLiteral("sub"));
    EXPECT_EQ(tree->NodeRecord(tree->model()->index(1, 0))->Filename, QStringLiteral("a.txt"));
    EXPECT_FALSE(tab->FDriveComboBox->isHidden());
    EXPECT_FALSE(tab->FFileTypeComboBox->isHidden());
    EXPECT_EQ(tab->FFileTypeComboBox->currentText(), QStringLiteral("*.*"));

    // A second tab goes before the open tab too; a missing root makes none.
    directory.OpenDirectory(QStringLiteral("Two"), Dir + QStringLiteral("/one/sub"), QString(), 0, true, 0,
                            QStringLiteral("*.*"));
    directory.OpenDirectory(QStringLiteral("Gone"), Dir + QStringLiteral("/gone"), QString(), 1, false, 0,
                            QStringLiteral("*.*"));
    ASSERT_EQ(pages.PageCount(), 3);
    EXPECT_EQ(pages.Pages(2), open);
    EXPECT_EQ(directory.ActiveTab()->Caption(), QStringLiteral("Two"));
    // Tab Two was opened with 0 for the drive box, which hides it. The setter below shows it again
    // on the tab that is already open.
    EXPECT_TRUE(directory.ActiveTab()->FDriveComboBox->isHidden());

    // Rename and cancel reach the active tree's in-place editor.
    directory.SetShowDrives(2);
    EXPECT_FALSE(directory.ActiveTab()->FDriveComboBox->isHidden());
    // Rename works on the active tab, so the first tab must be active again before its tree can be
    // expected to edit.
    pages.SetActivePage(tab);
    tree->setCurrentIndex(tree->model()->index(1, 0));
    directory.Rename();
    EXPECT_TRUE(tree->IsEditing());
    directory.CancelEdit();
    EXPECT_FALSE(tree->IsEditing());
}

} // namespace
