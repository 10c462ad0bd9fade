// The desktop's "open with" entry of the program, in the user-interface language.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QFileInfo>

void TMainForm::SetShellContextMenuEntry()
{
    try {
        // Every entry whose name holds " Quillmate" is the program's, whatever language wrote it.
        const QString namePart = QStringLiteral(" Quillmate");
        const QString name =
            (LanguageDataModule->GetConstant(QStringLiteral("OpenWith")) + namePart).trimmed();
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
        const QString icon = GetApplicationPath() + QStringLiteral("Icons/Quillmate.svg");
        desktopentry::SetOpenWithEntry(OptionsContainer()->AddProgramOpeningToContextMenu(), name, namePart,
                                       program, QFileInfo::exists(icon) ? icon : QString());
    } catch (...) {
        // The entry is a convenience: the window settings go on without it.
    }
}
