// The main window's SFTP connection command.
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"

// The tab count taken before connecting is compared afterwards, so the pane is shown only when a
// successful connect really added a tab.
void TMainForm::ConnectSFTP()
{
    if (!FDirectory)
        return;
    const int before = FDirectory->DirectoryTabCount();
    if (FDirectory->SFTPConnect() && FDirectory->DirectoryTabCount() > before)
        ShowDirectoryPane();
}
