// The SFTP tabs of the directory pane: the connection dialog, the remote tree of a new tab and the
// connection's messages in its output view.
#include "app/files/Quillmate.Directory.h"

#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Vimbrix.SFTPControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "platform/SFTPClient.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// The picture of an SFTP tab in the application's 16-pixel images.
constexpr int SFTPTabImageIndex = 215;

} // namespace

TMySFTPTreeView *TDirectory::ActiveSFTPTreeView() const
{
    TsTabSheet *tab = ActiveTab();
    return tab ? qobject_cast<TMySFTPTreeView *>(tab->FSFTPTreeView) : nullptr;
}

bool TDirectory::SFTPConnect()
{
    TDirectoryTabSFTPDialog dialog(FPageControl ? FPageControl->window() : nullptr);
    const bool ok = OnExecuteSFTPDialog ? OnExecuteSFTPDialog(dialog) : dialog.Open();
    if (!ok)
        return false;
    TWrenpad *editor = nullptr;
    if (dialog.ShowOutput() && OnAddOutputEvent)
        OnAddOutputEvent(dialog.TabName(), editor);
    OpenSFTPDirectory(dialog.TabName(), dialog.Server(), dialog.Port(), dialog.RootDirectory(),
                      dialog.Username(), dialog.Password(), dialog.SavePassword(), dialog.PrivateKeyFile(),
                      dialog.ShowOutput(), editor);
    return true;
}

void TDirectory::OpenSFTPDirectory(const QString &ATabName, const QString &AServer, int APort,
                                   const QString &ARootDirectory, const QString &AUsername,
                                   const QString &APassword, bool ASavePassword,
                                   const QString &APrivateKeyFile, bool AShowOutput, TWrenpad *&AEditor)
{
    if (!FPageControl)
        return;
    QString password = APassword;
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
    tab->FSFTPOutputWrenpad = AEditor;
    // What the pane stores of the tab; the password only when it is to be saved.
    tab->FSFTPConnection = TSFTPConnection{AServer,        APort,         ARootDirectory,
                                           AUsername,      ASavePassword ? password : QString(),
                                           ASavePassword,  APrivateKeyFile, AShowOutput};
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
    tree->SFTPClient()->OnMessage = [this](const QString &AMessage) { SFTPMessage(AMessage); };
    if (OnSFTPTreeViewCreated)
        OnSFTPTreeViewCreated(tree);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(tree, 1);
    tab->FPanel->show();
    tree->update();
    SetTabSheetOptions(tab);
    SetSFTPTabSheetOptions(tab);

    try {
        tree->OpenPath(AServer, APort, ARootDirectory, AUsername, password, ASavePassword, APrivateKeyFile,
                       AShowOutput);
    } catch (const Exception &error) {
        // With output shown the client's messages already hold the error.
        if (!AShowOutput)
            ShowError(error.Message());
    }
    password.fill(QChar(0));
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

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

void TDirectory::SFTPMessage(const QString &AMessage)
{
    TsTabSheet *tab = ActiveTab();
    TWrenpad *editor = tab ? tab->FSFTPOutputWrenpad : nullptr;
    if (!editor)
        return;
    QString line = AMessage;
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    // The view is read-only for the user, not for the connection.
    const bool readOnly = editor->ReadOnly();
    editor->SetReadOnly(false);
    editor->InsertText(line);
    editor->SetReadOnly(readOnly);
    if (FReadingINIFile) {
        QCoreApplication::processEvents();
    } else {
        editor->MoveCaretToEnd();
        editor->Invalidate();
    }
}
