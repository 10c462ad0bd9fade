// The document manager's keyboard macros: one recorder per main editor, made when it is first
// needed, with the record question, the macro file dialogs and the macro reopen list.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.Messages.h"

#include <QDir>

namespace {

// Shared by SaveMacro and LoadMacro so that both offer the same files. The file type's text
// becomes the description: "Macros" would give "Macros (*.mcr)".
QStringList MacroFileDialogFilters()
{
    return documents_detail::DialogNameFilters(LanguageDataModule->GetFileTypes(QStringLiteral("Macro")) +
                                               QStringLiteral("|*.mcr"));
}

// The recorder of an editor, made when it has none: owned by the editor and attached as its
// recorder, which the editor feeds with every command it runs while recording.
TWrenpadMacroRecorder *MacroRecorderOfEditor(TWrenpad *AEditor)
{
    // The cast also fails for an attached recorder of another type, which is then replaced by a
    // new one.
    if (auto *recorder = dynamic_cast<TWrenpadMacroRecorder *>(AEditor->MacroRecorder()))
        return recorder;
    auto *recorder = new TWrenpadMacroRecorder(AEditor);
    AEditor->SetMacroRecorder(recorder);
    return recorder;
}

} // namespace

// Looks without creating, unlike MacroRecorderOfEditor: null means no active editor, or one that
// has not needed a recorder yet. Callers use that to do nothing or to treat the editor as fresh.
TWrenpadMacroRecorder *TEditor::ActiveMacroRecorder() const
{
    TWrenpad *editor = GetActiveEditor();
    return editor ? dynamic_cast<TWrenpadMacroRecorder *>(editor->MacroRecorder()) : nullptr;
}

// One command serves as record, pause and resume, chosen by the recorder's state. An editor
// without a recorder has no macro to lose, so recording starts there without a question.
void TEditor::RecordMacro()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    TWrenpadMacroRecorder *recorder = ActiveMacroRecorder();
    if (!recorder) {
        MacroRecorderOfEditor(editor)->RecordMacro(editor);
        return;
    }
    switch (recorder->State()) {
    case TWrenpadMacroState::msStopped:
        // The recorder may hold a macro, and Clear would drop it, so it goes only after a yes.
        if (MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Confirmation")),
                                  LanguageDataModule->GetYesOrNoMessage(QStringLiteral("RecordMacro")),
                                  TMsgDlgType::mtConfirmation,
                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
            recorder->Clear();
            recorder->RecordMacro(editor);
        }
        break;
    case TWrenpadMacroState::msRecording:
        recorder->Pause();
        break;
    case TWrenpadMacroState::msPaused:
        recorder->Resume();
        break;
    // Recording cannot start while a macro plays, so a record command that arrives then changes
    // nothing.
    case TWrenpadMacroState::msPlaying:
        break;
    }
}

void TEditor::StopMacro()
{
    if (TWrenpadMacroRecorder *recorder = ActiveMacroRecorder())
        recorder->Stop();
}

void TEditor::PlaybackMacro(bool AUntilEndOfFile)
{
    TWrenpad *editor = GetActiveEditor();
    TWrenpadMacroRecorder *recorder = ActiveMacroRecorder();
    // A recording in progress is not played into itself.
    if (!editor || !recorder || recorder->State() != TWrenpadMacroState::msStopped)
        return;
    recorder->PlaybackMacro(editor, AUntilEndOfFile);
}

// Saves the active editor's macro under the given name, or asks for one when the name is empty. A
// cancelled dialog leaves the name empty, and nothing is written.
void TEditor::SaveMacro(const QString &AFilename)
{
    if (TWrenpadMacroRecorder *recorder = ActiveMacroRecorder()) {
        QString filename = AFilename;
        if (filename.isEmpty() && FSaveDialog) {
            // The dialog is a member kept between uses, so its mode, filters, title and suffix are
            // set anew, and the empty selectFile below asks for no particular file.
            FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
            FSaveDialog->setFileMode(QFileDialog::AnyFile);
            FSaveDialog->setNameFilters(MacroFileDialogFilters());
            FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
            FSaveDialog->setDefaultSuffix(QStringLiteral("mcr"));
            documents_detail::StartInDocumentFolder(FSaveDialog, GetActiveEditor());
            FSaveDialog->selectFile(QString());
            if (FSaveDialog->exec() == QDialog::Accepted && !FSaveDialog->selectedFiles().isEmpty())
                filename = FSaveDialog->selectedFiles().constFirst();
        }
        if (!filename.isEmpty()) {
            // The name joins the reopen list after the write has come back, so a write that throws
            // adds no entry.
            recorder->SaveToFile(filename);
            AddFileToMacroReopenList(filename);
        }
    }
    // The list is rebuilt even when nothing was saved. The callback is optional and tested first,
    // as calling an empty one would throw.
    if (CreateMacroReopenList)
        CreateMacroReopenList();
}

// Loads a macro into the active editor's recorder, asking for the file when no name is given.
void TEditor::LoadMacro(const QString &AFilename)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // Made before the file is chosen, so the editor keeps a recorder even after a cancel.
    // RecordMacro then goes by that recorder's state instead of starting at once.
    TWrenpadMacroRecorder *recorder = MacroRecorderOfEditor(editor);
    QString filename = AFilename;
    if (filename.isEmpty()) {
        if (!FOpenDialog)
            return;
        FOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        FOpenDialog->setFileMode(QFileDialog::ExistingFile);
        FOpenDialog->setNameFilters(MacroFileDialogFilters());
        FOpenDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
        FOpenDialog->setDefaultSuffix(QStringLiteral("mcr"));
        FOpenDialog->setDirectory(QDir::currentPath());
        if (FOpenDialog->exec() != QDialog::Accepted || FOpenDialog->selectedFiles().isEmpty())
            return;
        filename = FOpenDialog->selectedFiles().constFirst();
    }
    // A load that fails with an Exception ends here as a message and does not reach the caller.
    try {
        recorder->LoadFromFile(filename);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

int TEditor::GetMacroRecordPauseImageIndex() const
{
    const TWrenpadMacroRecorder *recorder = ActiveMacroRecorder();
    // 89 while recording, when the command would pause; 88 otherwise, which takes in paused,
    // stopped, playing and no recorder at all.
    return recorder && recorder->State() == TWrenpadMacroState::msRecording ? 89 : 88;
}
