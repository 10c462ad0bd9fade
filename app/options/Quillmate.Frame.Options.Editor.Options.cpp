/*
 * Binds the general editing, saving and display settings to a long list of controls, each tied to
 * a getter and setter of the options container. The constructor creates them in the order they are
 * passed to the builder, and Init fills the two combo boxes, whose settings are stored as entry
 * indexes. The encoding box is the one control with a dependence: UpdateControls enables it only
 * while the automatic encoding change is checked.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Options.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

// Most controls are reached only through their bindings. Members are kept just for those that
// other code in the class touches again, such as the combo boxes that Init fills and the
// checkboxes with click handlers.
TOptionsEditorOptionsFrame::TOptionsEditorOptionsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxAutoIndent"), QStringLiteral("Auto indent"), &C::AutoIndent,
            &C::SetAutoIndent);
    b.Check(QStringLiteral("CheckBoxAutoSave"), QStringLiteral("Auto save"), &C::AutoSave, &C::SetAutoSave);
    b.Check(QStringLiteral("CheckBoxCloseAfterCancelingLoad"),
            QStringLiteral("Close file after canceling load"), &C::CloseAfterCancelingLoad,
            &C::SetCloseAfterCancelingLoad);
    b.Check(QStringLiteral("CheckBoxDragDropEditing"), QStringLiteral("Drag drop editing"),
            &C::DragDropEditing, &C::SetDragDropEditing);
    b.Check(QStringLiteral("CheckBoxGroupUndo"), QStringLiteral("Group undo"), &C::GroupUndo,
            &C::SetGroupUndo);
    b.Check(QStringLiteral("CheckBoxTrailingLineBreak"), QStringLiteral("Line break after the last line"),
            &C::TrailingLineBreak, &C::SetTrailingLineBreak);
    b.Check(QStringLiteral("CheckBoxSaveUnmodified"), QStringLiteral("Save unmodified"), &C::SaveUnmodified,
            &C::SetSaveUnmodified);
    b.Check(QStringLiteral("CheckBoxShowControlCharacters"), QStringLiteral("Show control characters"),
            &C::ShowControlCharacters, &C::SetShowControlCharacters);
    b.Check(QStringLiteral("CheckBoxShowNonBreakingSpaces"), QStringLiteral("Show non-breaking spaces"),
            &C::ShowNonBreakingSpaces, &C::SetShowNonBreakingSpaces);
    b.Check(QStringLiteral("CheckBoxShowNullCharacters"), QStringLiteral("Show null characters"),
            &C::ShowNullCharacters, &C::SetShowNullCharacters);
    b.Check(QStringLiteral("CheckBoxShowOpenClipboardErrorMessage"),
            QStringLiteral("Show open clipboard error message"), &C::ShowOpenClipboardErrorMessage,
            &C::SetShowOpenClipboardErrorMessage);
    b.Check(QStringLiteral("CheckBoxShowZeroWidthSpaceCharacters"),
            QStringLiteral("Show zero width space characters"), &C::ShowZeroWidthSpaceCharacters,
            &C::SetShowZeroWidthSpaceCharacters);
    b.Check(QStringLiteral("CheckBoxTrimTrailingSpaces"), QStringLiteral("Trim trailing spaces"),
            &C::TrimTrailingSpaces, &C::SetTrimTrailingSpaces);
    b.Check(QStringLiteral("CheckBoxUndoAfterSave"), QStringLiteral("Undo after save"), &C::UndoAfterSave,
            &C::SetUndoAfterSave);
    // Falls back to 1, yet 0 is allowed, which gives no border at all. Line spacing below uses the
    // same two numbers.
    b.SpinText(QStringLiteral("SpinEditBorderWidth"), QStringLiteral("Border width"), &C::EditorBorderWidth,
               &C::SetEditorBorderWidth, 1, 0);
    b.SpinText(QStringLiteral("SpinEditLineSpacing"), QStringLiteral("Line spacing"), &C::LineSpacing,
               &C::SetLineSpacing, 1, 0);
    // Falls back to 2 within the range 0 to 9.
    SpinEditMargin = b.SpinText(QStringLiteral("SpinEditMargin"), QStringLiteral("Margin"), &C::EditorMargin,
                                &C::SetEditorMargin, 2, 0, 9);
    // Goes with the upper bound of 9: one character is enough for every allowed value. If the
    // bound were raised to 12, this limit would have to become 2, or two-digit margins could not
    // be typed.
    SpinEditMargin->setMaxLength(1);
    ComboBoxDefaultLineBreak =
        b.ComboIndex(QStringLiteral("ComboBoxDefaultLineBreak"), QStringLiteral("Default line break"),
                     &C::DefaultLineBreak, &C::SetDefaultLineBreak);
    b.Group(QStringLiteral("GroupBoxEncodingNaming"), QStringLiteral(" Encoding naming "));
    b.Check(QStringLiteral("CheckBoxUseShortDisplayName"), QStringLiteral(" Use short display name"),
            &C::UseEncodingShortDisplayName, &C::SetUseEncodingShortDisplayName);
    CheckBoxUseReverseUTF8Naming = b.Check(QStringLiteral("CheckBoxUseReverseUTF8Naming"),
                                           QStringLiteral(" Use reverse UTF-8 encoding naming"),
                                           &C::UseReverseUTF8Naming, &C::SetUseReverseUTF8Naming);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxInternationalCharacters"),
            QStringLiteral(" International characters with ASCII/ANSI encoding "));
    // The caption speaks of a warning, but the setting behind it is named
    // CheckInternationalCharacters, so search for that name to find where it takes effect.
    b.Check(QStringLiteral("CheckBoxShowWarningBeforeSaving"), QStringLiteral("Show warning before saving"),
            &C::CheckInternationalCharacters, &C::SetCheckInternationalCharacters);
    CheckBoxAutoChangeEncoding = b.Check(QStringLiteral("CheckBoxAutoChangeEncoding"),
                                         QStringLiteral("Auto change encoding when saved"),
                                         &C::AutoChangeEncoding, &C::SetAutoChangeEncoding);
    // Stores the position of the chosen encoding, not its name, so the setting depends on the
    // order in which Init fills the box.
    ComboBoxEncoding = b.ComboIndex(QStringLiteral("ComboBoxEncoding"), QString(),
                                    &C::AutoChangeEncodingIndex, &C::SetAutoChangeEncodingIndex);
    b.Finish();

    // The clicked signal reacts to the user and not to setChecked, so filling the page with stored
    // values does not pass through here.
    connect(CheckBoxAutoChangeEncoding, &QCheckBox::clicked, this,
            [this] { CheckBoxAutoChangeEncodingClick(); });
    connect(CheckBoxUseReverseUTF8Naming, &QCheckBox::clicked, this,
            [this] { CheckBoxAutoChangeEncodingClick(); });
}

// The entry order defines the stored line break: 0 is CR+LF, 1 is LF and 2 is CR. Reordering or
// inserting entries would give saved settings a different meaning.
void TOptionsEditorOptionsFrame::Init()
{
    // Emptying the box first keeps these indexes right even if it already holds entries.
    ComboBoxDefaultLineBreak->clear();
    ComboBoxDefaultLineBreak->addItem(
        OptionsConstant(QStringLiteral("Windows"), QStringLiteral("Windows (CR+LF)")));
    ComboBoxDefaultLineBreak->addItem(OptionsConstant(QStringLiteral("Unix"), QStringLiteral("Unix (LF)")));
    ComboBoxDefaultLineBreak->addItem(OptionsConstant(QStringLiteral("Mac"), QStringLiteral("Mac (CR)")));
    FillOptionsEncodingComboBox(ComboBoxEncoding);
}

// Disabling the box leaves its selected encoding in place, so checking the option again brings
// back the same choice.
void TOptionsEditorOptionsFrame::UpdateControls()
{
    SetOptionsControlEnabled(ComboBoxEncoding, CheckBoxAutoChangeEncoding->isChecked());
}

void TOptionsEditorOptionsFrame::CheckBoxAutoChangeEncodingClick()
{
    UpdateControls();
}

TOptionsEditorOptionsFrame *OptionsEditorOptionsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorOptionsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
