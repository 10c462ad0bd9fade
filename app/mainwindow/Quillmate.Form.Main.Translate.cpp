// Translating the text of the focused editor in place, between the two languages last chosen in the
// translate window, and opening that window.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Quillmate.Form.Translate.h"
#include "app/services/Vimbrel.Google.Translate.h"

#include <QApplication>
#include <QPointer>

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

    // One translation at a time; the window stays usable while the service is asked.
    if (findChild<QObject *>(QStringLiteral("TranslateRequest"), Qt::FindDirectChildrenOnly))
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QPointer<TWrenpad> target(editor);
    TranslateTextInBackground(source, from, to, this,
                              [this, target, source](const QString &ATranslation, const QString &AError) {
                                  QApplication::restoreOverrideCursor();
                                  // A failed request leaves the text and the undo list as they are.
                                  if (ATranslation.isEmpty()) {
                                      ShowTranslationFailure(AError);
                                      return;
                                  }
                                  // The text asked about was changed or closed meanwhile: the answer
                                  // belongs to no text any more.
                                  if (!target ||
                                      (target->SelectionAvailable() ? target->SelectedText() : target->Text()) != source)
                                      return;
                                  TWrenpad *editor = target.data();
                                  // One undo step puts back the text and the caret.
                                  editor->BeginUndoBlock();
                                  try {
                                      const TWrenpadTextPosition caret = editor->TextPosition();
                                      editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret,
                                                                    QString(), editor->Selection().ActiveMode());
                                      if (!editor->SelectionAvailable())
                                          editor->SelectAll();
                                      editor->SetSelectedText(ATranslation);
                                  } catch (...) {
                                      editor->EndUndoBlock();
                                      FEditor->SetActivePageCaptionModified(editor->Modified());
                                      throw;
                                  }
                                  editor->EndUndoBlock();
                                  FEditor->SetActivePageCaptionModified(editor->Modified());
                              });
}

void TMainForm::OpenTranslateForm()
{
    TranslateForm(this, [this](int ALeftIndex, int ARightIndex) {
        FTranslateLeftIndex = ALeftIndex;
        FTranslateRightIndex = ARightIndex;
    })->Open();
}
