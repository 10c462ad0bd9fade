// The SFTP tabs of the directory pane: the connection dialog, the remote tree of a new tab and the
// connection's messages in its output view.
#include "app/files/Quillmate.Directory.h"

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Quillmate.Dialog.NewFolder.h"
#include "app/files/Quillmate.Dialog.Upload.h"
#include "app/files/Vimbrix.SFTPControl.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "platform/SFTPClient.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The picture of an SFTP tab in the application's 16-pixel images.
constexpr int SFTPTabImageIndex = 215;

} // namespace

// Null means either no active tab or a tab without an SFTP tree, as qobject_cast passes null
// through. The commands below take it as nothing to do.
TMySFTPTreeView *TDirectory::ActiveSFTPTreeView() const
{
    TsTabSheet *tab = ActiveTab();
    return tab ? qobject_cast<TMySFTPTreeView *>(tab->FSFTPTreeView) : nullptr;
}

// True says that the dialog was accepted, not that the connection succeeded: OpenSFTPDirectory
// reports its own errors and returns nothing.
bool TDirectory::SFTPConnect()
{
    TDirectoryTabSFTPDialog dialog(FPageControl ? FPageControl->window() : nullptr);
    const bool ok = OnExecuteSFTPDialog ? OnExecuteSFTPDialog(dialog) : dialog.Open();
    if (!ok)
        return false;
    // Stays null unless the output handler sets it, and SFTPMessage then drops the messages of the
    // tab. The handler runs before the tab is opened so that the view can receive the messages of
    // the connection itself.
    TWrenpad *editor = nullptr;
    if (dialog.ShowOutput() && OnAddOutputEvent)
        OnAddOutputEvent(dialog.TabName(), editor);
    OpenSFTPDirectory(dialog.TabName(), dialog.Server(), dialog.Port(), dialog.RootDirectory(),
                      dialog.Username(), dialog.Password(), dialog.SavePassword(), dialog.PrivateKeyFile(),
                      dialog.ShowOutput(), editor);
    return true;
}

// The order matters: the password is settled first, so cancelling the prompt leaves no half-made
// tab; then the tab and its tree are built and wired, and only then does OpenPath connect. If
// connecting fails, the tab stays with its stored connection.
void TDirectory::OpenSFTPDirectory(const QString &ATabName, const QString &AServer, int APort,
                                   const QString &ARootDirectory, const QString &AUsername,
                                   const QString &APassword, bool ASavePassword,
                                   const QString &APrivateKeyFile, bool AShowOutput, TWrenpad *&AEditor)
{
    if (!FPageControl)
        return;
    QString password = APassword;
    // An empty password brings up the prompt, also when a private key file is given. The answer
    // goes into the local copy, since APassword is constant.
    if (password.isEmpty()) {
        TConnectDialog prompt(FPageControl->window());
        const bool ok = OnExecuteConnectDialog ? OnExecuteConnectDialog(prompt) : prompt.exec() == mrOk;
        if (!ok)
            return;
        password = prompt.EditPassword->text();
        prompt.EditPassword->clear();
    }
    TsTabSheet *tab = AddTabSheet(ATabName);
    tab->FIsSFTP = true;
    // Has to be set before OpenPath, because SFTPMessage finds the output view through the tab.
    tab->FSFTPOutputWrenpad = AEditor;
    // What the pane stores of the tab; the password only when it is to be saved.
    tab->FSFTPConnection = TSFTPConnection{
        AServer,       APort,           ARootDirectory, AUsername, ASavePassword ? password : QString(),
        ASavePassword, APrivateKeyFile, AShowOutput};
    // Must come before the layout is fetched, as the code below relies on FPanel existing with a
    // vertical box layout; the static_cast does not check this.
    CreateTabPanels(tab);
    auto *layout = static_cast<QVBoxLayout *>(tab->FPanel->layout());

    const TOptionsContainer *options = OptionsContainer();
    auto *tree = new TMySFTPTreeView(tab->FPanel, FSkinProvider, AShowOutput);
    tree->setObjectName(QStringLiteral("SFTPTreeView"));
    tab->FSFTPTreeView = tree;
    tree->SetImages(FSysImages);
    tree->setIndentation(options->DirIndent());
    tree->SetMiscOptions({TVTMiscOption::toEditable, TVTMiscOption::toFullRepaintOnResize,
                          TVTMiscOption::toToggleOnDblClick, TVTMiscOption::toWheelPanning});
    tree->SetPaintOptions({TVTPaintOption::toHideFocusRect, TVTPaintOption::toHotTrack,
                           TVTPaintOption::toShowButtons, TVTPaintOption::toShowDropmark,
                           TVTPaintOption::toShowRoot, TVTPaintOption::toThemeAware});
    // Set before OpenPath so that messages sent while connecting are not lost. These callbacks
    // hold a plain pointer to this object, which must therefore outlive their use by the tree.
    tree->SFTPClient()->OnMessage = [this](const QString &AMessage) { SFTPMessage(AMessage); };
    tree->OnClick = [this](QObject *ASender) { FileTreeViewClick(ASender); };
    tree->OnDblClick = [this](QObject *ASender) { SFTPTreeViewDblClick(ASender); };
    tree->OnKeyPress = [this](QObject *ASender, QChar &AKey) { SFTPTreeKeyPress(ASender, AKey); };
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the tree as context the connection ends when the tree is destroyed. The point is in
    // viewport coordinates, hence the mapping through the viewport and not the tree.
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [this, tree](const QPoint &APoint) {
        if (FPopupMenuFileTreeView)
            FPopupMenuFileTreeView->popup(tree->viewport()->mapToGlobal(APoint));
    });
    // The hook sees the finished tree before it connects, so anything it sets is in place for the
    // first listing.
    if (OnSFTPTreeViewCreated)
        OnSFTPTreeViewCreated(tree);
    // The scroll bars stay hidden while OpenPath fills the tree and come back as needed at the
    // end, after a caught error too.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(tree, 1);
    tab->FPanel->show();
    tree->update();
    // The SFTP options come second, so their image and tree settings stand over whatever the
    // general ones set.
    SetTabSheetOptions(tab);
    SetSFTPTabSheetOptions(tab);

    try {
        // Uses the working password even when it is not to be saved; in that case the tab's record
        // holds an empty one.
        tree->OpenPath(AServer, APort, ARootDirectory, AUsername, password, ASavePassword, APrivateKeyFile,
                       AShowOutput);
    } catch (const Exception &error) {
        // With output shown the client's messages already hold the error.
        if (!AShowOutput)
            ShowError(error.Message());
    }
    // Overwrites the local string. QString detaches before writing, so a password saved in
    // FSFTPConnection keeps its text.
    password.fill(QChar(0));
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Does nothing for a null tab or one without an SFTP tree, so it can be called for any tab. The
// image index is -1, for no image, when the option is off or there is no image list.
void TDirectory::SetSFTPTabSheetOptions(TsTabSheet *ATabSheet)
{
    auto *tree = ATabSheet ? qobject_cast<TMySFTPTreeView *>(ATabSheet->FSFTPTreeView) : nullptr;
    if (!tree)
        return;
    const TOptionsContainer *options = OptionsContainer();
    ATabSheet->SetImageIndex(options->DirShowImage() && FImages ? SFTPTabImageIndex : -1);
    tree->setIndentation(options->DirIndent());
    tree->SetPaintOption(TVTPaintOption::toUseExplorerTheme, options->DirUseExplorerTheme());
    tree->SetPaintOption(TVTPaintOption::toShowTreeLines, options->DirShowTreeLines());
}

// Writes to the output view of the active tab and drops the message when that tab has none.
void TDirectory::SFTPMessage(const QString &AMessage)
{
    TsTabSheet *tab = ActiveTab();
    TWrenpad *editor = tab ? tab->FSFTPOutputWrenpad : nullptr;
    if (!editor)
        return;
    QString line = AMessage;
    // Puts each message on its own line: "Connected" gets a line end, while text that already has
    // one is left alone, so no blank lines appear.
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    // The view is read-only for the user, not for the connection.
    const bool readOnly = editor->ReadOnly();
    editor->SetReadOnly(false);
    editor->InsertText(line);
    editor->SetReadOnly(readOnly);
    // While the settings are being read, pending events are processed so that the window can
    // update between messages. Other handlers may run during that call, so nothing after it uses
    // the tab or the editor.
    if (FReadingINIFile) {
        QCoreApplication::processEvents();
    } else {
        editor->MoveCaretToEnd();
        editor->Invalidate();
    }
}

// Changes the connection of the active tab in place: the dialog is filled from the live client and
// tree, and on OK the same tree is opened again with the new values. No new tab or tree is made.
void TDirectory::SFTPEdit()
{
    TsTabSheet *tab = ActiveTab();
    TMySFTPTreeView *tree = ActiveSFTPTreeView();
    if (!tab || !tree)
        return;
    TSFTPClient *client = tree->SFTPClient();
    TDirectoryTabSFTPDialog dialog(FPageControl->window());
    dialog.SetTabName(tab->Caption());
    dialog.SetServer(client->HostName());
    dialog.SetPort(client->Port());
    dialog.SetRootDirectory(tree->RootDirectory());
    dialog.SetUsername(client->UserName());
    dialog.SetPrivateKeyFile(tree->PrivateKeyFile());
    // The dialog has one password field for two uses: with a key file it holds the key's password,
    // otherwise the account's.
    dialog.SetPassword(tree->PrivateKeyFile().isEmpty() ? client->Password() : client->KeyPassword());
    dialog.SetSavePassword(tree->SavePassword());
    dialog.SetShowOutput(tree->ShowOutput());
    // The old output is cleared before the dialog opens, so the view is empty after Cancel as
    // well. The read-only state is lifted for the clearing and then put back as it was.
    if (tree->ShowOutput() && tab->FSFTPOutputWrenpad) {
        TWrenpad *output = tab->FSFTPOutputWrenpad;
        const bool readOnly = output->ReadOnly();
        output->SetReadOnly(false);
        output->Clear();
        output->SetReadOnly(readOnly);
    }
    const bool ok = OnExecuteSFTPDialog ? OnExecuteSFTPDialog(dialog) : dialog.Open();
    if (!ok) {
        dialog.EditPassword->clear();
        return;
    }
    tab->SetCaption(dialog.TabName());
    // Must be read before the field is cleared on the next line.
    QString password = dialog.Password();
    dialog.EditPassword->clear();
    tab->FSFTPConnection = TSFTPConnection{dialog.Server(),
                                           dialog.Port(),
                                           dialog.RootDirectory(),
                                           dialog.Username(),
                                           dialog.SavePassword() ? password : QString(),
                                           dialog.SavePassword(),
                                           dialog.PrivateKeyFile(),
                                           dialog.ShowOutput()};
    // The stored field no longer stands for this password.
    tab->FStoredPasswordUnresolved = false;
    try {
        // Caption and record already hold the new values, and they stay if this fails. The error
        // box is left out when output is shown, as in OpenSFTPDirectory.
        tree->OpenPath(dialog.Server(), dialog.Port(), dialog.RootDirectory(), dialog.Username(), password,
                       dialog.SavePassword(), dialog.PrivateKeyFile(), dialog.ShowOutput());
    } catch (const Exception &error) {
        if (!dialog.ShowOutput())
            ShowError(error.Message());
    }
    password.fill(QChar(0));
}

// An empty string stands for Cancel, and both callers stop on it. A handler in OnExecuteFileDialog
// replaces the whole exchange and has to keep to that.
QString TDirectory::ExecuteFileDialog(QFileDialog &ADialog)
{
    if (OnExecuteFileDialog)
        return OnExecuteFileDialog(ADialog);
    if (ADialog.exec() != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
        return QString();
    return ADialog.selectedFiles().constFirst();
}

void TDirectory::DownloadFile()
{
    TMySFTPTreeView *tree = ActiveSFTPTreeView();
    if (!tree)
        return;
    const QString remote = tree->SelectedFile();
    if (remote.isEmpty())
        return;
    const TOptionsContainer *options = OptionsContainer();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QDir::currentPath());
    const QStringList filters = documents_detail::DialogNameFilters(options->Filters());
    dialog.setNameFilters(filters);
    dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    const QString suffix = QFileInfo(remote).suffix();
    // Looks the filter up by extension with its dot: "notes.txt" asks for ".txt", and a name
    // without an extension asks with an empty string.
    const int filterIndex =
        options->GetFilterIndex(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix, QString());
    // The index counts from 1 and the list from 0, so 3 selects filters.at(2). An index outside
    // the list leaves the dialog's own choice of filter.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(filterIndex - 1));
    dialog.setDefaultSuffix(options->GetFilterExt(filterIndex));
    // The server's name may hold characters that make no good local file name.
    dialog.selectFile(MakeValidFileName(remote, true));
    const QString local = ExecuteFileDialog(dialog);
    if (local.isEmpty())
        return;
    try {
        // The server gets the original name, not the adjusted one offered for the local file. Path
        // and name are joined without a separator, so this relies on SelectedPath ending with a
        // slash.
        tree->DownloadToFile(tree->SelectedPath() + remote, local);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TDirectory::UploadFile()
{
    TMySFTPTreeView *tree = ActiveSFTPTreeView();
    if (!tree)
        return;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::currentPath());
    dialog.setNameFilters(documents_detail::DialogNameFilters(OptionsContainer()->Filters()));
    dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
    const QString local = ExecuteFileDialog(dialog);
    if (local.isEmpty())
        return;
    // The file keeps its local name in the selected remote folder. If the upload throws, the
    // refresh is skipped; an error in either step is shown by the same handler.
    try {
        tree->UploadFromFile(local, tree->SelectedPath() + QFileInfo(local).fileName());
        tree->RefreshSelectedPath();
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

// True means that the file was stored; a missing tree or stream, a cancelled dialog and a failed
// transfer give false. The stream stays the caller's: it is neither closed nor deleted here.
bool TDirectory::Upload(const QString &AFilename, const QString &AFilePath, QIODevice *AStream)
{
    TMySFTPTreeView *tree = ActiveSFTPTreeView();
    if (!tree || !AStream)
        return false;
    TUploadDialog dialog(QApplication::activeWindow());
    dialog.SetFilename(AFilename);
    dialog.SetPath(AFilePath);
    const bool ok = OnExecuteUploadDialog ? OnExecuteUploadDialog(dialog) : dialog.exec() == mrOk;
    if (!ok)
        return false;
    // The dialog joins path and name with a separator where the path has none.
    const QString remote = dialog.Filename();
    // Transfer and refresh have separate handlers so that a failed listing cannot turn a finished
    // upload into false.
    try {
        tree->UploadFromStream(remote, QDateTime::currentDateTime(), AStream);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return false;
    }
    try {
        tree->RefreshSelectedPath();
    } catch (const Exception &error) {
        // The file is on the server; only the listing failed.
        ShowError(error.Message());
    }
    return true;
}

// ATree must not be null. Cancel changes nothing on the server.
void TDirectory::NewRemoteFolder(TMySFTPTreeView *ATree)
{
    QString path = ATree->SelectedPath();
    if (path.isEmpty()) {
        // Nothing selected: the folder of the top level.
        const TMySFTPTreeNodeRecord *top = ATree->NodeRecord(ATree->model()->index(0, 0));
        // A tree with no top node falls back to the client's working directory. The slash is added
        // where missing, so "/srv" becomes "/srv/" and the new name can be appended directly.
        path = top ? top->FilePath : ATree->SFTPClient()->GetWorkDir();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    TNewFolderDialog dialog(QApplication::activeWindow());
    // The first character of the path doubles as the closing separator, which relies on the path
    // starting with a slash: "/srv/" and a constant reading "Docs" give "/srv/Docs/".
    dialog.SetPath(path + LanguageDataModule->GetConstant(QStringLiteral("NewFolder")) + path.left(1));
    const bool ok = OnExecuteNewFolderDialog ? OnExecuteNewFolderDialog(dialog) : dialog.exec() == mrOk;
    if (!ok)
        return;
    try {
        // Takes whatever path the user left in the dialog, so the folder need not lie under the
        // selected one, though it is the selected path that is refreshed.
        ATree->MakeDirectory(dialog.Path());
        ATree->RefreshSelectedPath();
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}
