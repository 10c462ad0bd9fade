// The main window's side of find duplicates and of the search-for-files window: the dialog, the run
// over the open files or folders, the report in its own tab, and opening a file the window lists.

#include "app/files/Quillmate.Dialog.FindDuplicates.h"
#include "app/files/Quillmate.FindDuplicates.h"
#include "app/files/Quillmate.Form.SearchForFiles.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QRadioButton>

#include <memory>

void TMainForm::FindDuplicates()
{
    TFindDuplicatesDialog *dialog = FindDuplicatesDialog();
    // A cancelled dialog stays for the next call.
    if (dialog->ShowModal() != mrOk)
        return;
    std::unique_ptr<TFindDuplicates> finder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (dialog->RadioButtonSearchAllOpenFiles->isChecked())
        finder = std::make_unique<TFindDuplicates>(FEditor ? FEditor->GetOpenFilesList() : QStringList(), dialog);
    else
        finder = std::make_unique<TFindDuplicates>(dialog->DirectoriesText(), dialog->FileTypeText(), dialog);
    QApplication::restoreOverrideCursor();
    const QString report = finder->Execute(FProgressBar).trimmed();
    finder.reset();
    ReleaseFindDuplicatesDialog();
    TEditor *column = FEditor1 ? FEditor1.get() : FEditor;
    if (report.isEmpty() || !column) {
        ShowInformation(LanguageDataModule->GetMessage(QStringLiteral("DuplicatesWereNotFound")));
        return;
    }
    column->New();
    TsTabSheet *tab = column->GetActivePage();
    TWrenpad *editor = column->GetActiveEditor();
    if (!tab || !editor)
        return;
    tab->SetCaption(LanguageDataModule->GetConstant(QStringLiteral("Results")));
    editor->SetText(report);
    // The report is a document not saved yet: saving it asks for a name, closing it asks first.
    editor->SetModified(true);
    column->SetActivePageCaptionModified(true);
    ActivePageChanged();
}

void TMainForm::OpenSearchForFiles(const QString &APath)
{
    TSearchForFilesForm *form = SearchForFilesForm(this);
    form->SetOnOpenFile([this](QString &AFilename) { OpenSearchedFile(AFilename); });
    form->Open(APath);
}

void TMainForm::OpenSearchedFile(QString &AFilename)
{
    if (!FEditor)
        return;
    FEditor->Open(AFilename, true);
    ShowFileOpeningTime();
}
