#pragma once
// The "Completion proposal" page: the editor's completion list, its keys and its look.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QStringList>

class QCheckBox;
class TMyComboBox;

// The shortcuts a completion list or a snippet can be given, as their texts: none (empty), Ctrl and
// Ctrl+Alt with a letter, the function keys alone and with Ctrl, Shift and Shift+Ctrl, then a few
// editing keys.
QStringList OptionsShortcutChoices();

class TOptionsEditorCompletionProposalFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorCompletionProposalFrame(QWidget *AOwner);

    QCheckBox *CheckBoxActive;
    TMyComboBox *ComboBoxShortcut;
    TMyComboBox *ComboBoxKeywordCase;

    void CheckBoxActiveClick();

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsEditorCompletionProposalFrame *OptionsEditorCompletionProposalFrame(QWidget *AOwner);
