// Translating the text of the focused editor in place, between the two languages last chosen in the
// translate window, and opening that window.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Quillmate.Form.Translate.h"
#include "app/services/Vimbrel.Google.Translate.h"

#include <QApplication>

void TMainForm::CreateTranslateActions(QHash<QString, std::function<void()>> &ADirect)
{
    ADirect.insert(QStringLiteral("ActionEditTranslateFromTo"),
                   [this] { TranslateSelection(FTranslateLeftIndex, FTranslateRightIndex); });
    ADirect.insert(QStringLiteral("ActionEditTranslateToFrom"),
                   [this] { TranslateSelection(FTranslateRightIndex, FTranslateLeftIndex); });
}

void TMainForm::TranslateSelection(int AFromIndex, int AToIndex)
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor)
        return;
    const QString source = editor->SelectionAvailable() ? editor->SelectedText() : editor->Text();
    if (source.isEmpty())
        return;
    // Until the translate window has named both languages there is nothing to translate between.
    const int count = LanguageDataModule->MultiStringHolderGoogleLanguages->MultipleStrings().Count();
    if (AFromIndex < 0 || AFromIndex >= count || AToIndex < 0 || AToIndex >= count)
        return;
    const QString from = LanguageDataModule->GetGoogleLanguageByIndex(AFromIndex);
    const QString to = LanguageDataModule->GetGoogleLanguageByIndex(AToIndex);

    // The service is asked first: a failed request leaves the text and the undo list as they are.
    QString error;
    QString translation;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    translation = TranslateText(source, from, to, &error);
    QApplication::restoreOverrideCursor();
    if (translation.isEmpty()) {
        ShowTranslationFailure(error);
        return;
    }

    // One undo step puts back the text and the caret.
    editor->BeginUndoBlock();
    try {
        const TWrenpadTextPosition caret = editor->TextPosition();
        editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                      editor->Selection().ActiveMode());
        if (!editor->SelectionAvailable())
            editor->SelectAll();
        editor->SetSelectedText(translation);
    } catch (...) {
        editor->EndUndoBlock();
        FEditor->SetActivePageCaptionModified(editor->Modified());
        throw;
    }
    editor->EndUndoBlock();
    FEditor->SetActivePageCaptionModified(editor->Modified());
}

void TMainForm::OpenTranslateForm()
{
    TranslateForm(this, [this](int ALeftIndex, int ARightIndex) {
        FTranslateLeftIndex = ALeftIndex;
        FTranslateRightIndex = ARightIndex;
    })->Open();
}
