#pragma once
// The "Snippet" dialog: one snippet of the completion list (keyword, description, group, highlighter,
// the key that runs it, its shortcut, where the caret or the selection goes after it, and its text).

#include "app/framework/Quillmate.Types.h"
#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QPushButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;
class TWrenpad;

class TSnippetEditDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TSnippetEditDialog(QWidget *AOwner = nullptr);

    // Edits ARecord in a dialog of its own, AGroupNames offered as groups; true when the user
    // confirmed, and then ARecord holds the dialog's values (else it is unchanged).
    static bool ClassShowModal(QWidget *AOwner, TSnippetRecord &ARecord, const QStringList &AGroupNames);

    TMyEdit *EditKeyword;
    TMyEdit *EditDescription;
    TMyComboBox *ComboBoxGroupName;
    TMyComboBox *ComboBoxHighlighter;
    TMyComboBox *ComboBoxExecuteWith;
    TMyComboBox *ComboBoxShortcut;
    QCheckBox *CheckBoxCursorPositionActive;
    TOptionsSpinEdit *SpinEditCursorPositionRow;
    TOptionsSpinEdit *SpinEditCursorPositionColumn;
    QCheckBox *CheckBoxSelectionActive;
    TOptionsSpinEdit *SpinEditSelectionFromRow;
    TOptionsSpinEdit *SpinEditSelectionFromColumn;
    TOptionsSpinEdit *SpinEditSelectionToRow;
    TOptionsSpinEdit *SpinEditSelectionToColumn;
    TWrenpad *Editor;
    QAction *ActionSetCursorPosition;
    QAction *ActionSetSelection;
    QAction *ActionAddCurrentWordTag;
    QAction *ActionAddSelectedTextTag;
    QAction *ActionAddTextTag;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // OK closes only with a keyword that holds more than blanks.
    void ButtonOKClick();
    // The snippet's text in the highlighter the box names ("Text" when blank), with the editor
    // settings; a highlighter that cannot be loaded leaves the previous one.
    void ComboBoxHighlighterChange();
    void SetCursorPosition();
    void SetSelection();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void done(int AResult) override;

private:
    // The spin edits follow their "Active" boxes.
    void UpdateSpinEdits();
};
