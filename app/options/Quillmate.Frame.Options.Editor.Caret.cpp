/*
 * Builds the page for caret settings, from visibility to the caret shapes. The constructor gives
 * each value control a getter and a setter of the options container, so loading and saving need no
 * override here. Init only supplies the entries of the two shape combos, which have to be present
 * before their values are loaded. The last function hands out the page through a static pointer.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Caret.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorCaretFrame::TOptionsEditorCaretFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // Controls added between Group and EndGroup belong to that group box, so each Group needs its
    // EndGroup before the next one starts. A new setting needs its getter and setter named here
    // and nothing more in this class.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::ShowCaret, &C::SetShowCaret);
    b.Check(QStringLiteral("CheckBoxRightMouseClickMovesCaret"),
            QStringLiteral("Right mouse click moves caret"), &C::RightMouseClickMovesCaret,
            &C::SetRightMouseClickMovesCaret);
    b.Group(QStringLiteral("GroupBoxMultipleCarets"), QStringLiteral("Multiple carets"));
    b.Check(QStringLiteral("CheckBoxMultipleCaretsActive"), QStringLiteral("Active"),
            &C::MultipleCaretsActive, &C::SetMultipleCaretsActive);
    b.Check(QStringLiteral("CheckBoxMultipleCaretsShowActiveLine"), QStringLiteral("Show active line"),
            &C::MultipleCaretsShowActiveLine, &C::SetMultipleCaretsShowActiveLine);
    b.Check(QStringLiteral("CheckBoxMultipleCaretsShowGhost"), QStringLiteral("Show ghost"),
            &C::MultipleCaretsShowGhost, &C::SetMultipleCaretsShowGhost);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxNonBlinkingCaret"), QStringLiteral(" Non-blinking caret"));
    b.Check(QStringLiteral("CheckBoxNonblinkingCaretActive"), QStringLiteral("Active"),
            &C::ShowNonblinkingCaret, &C::SetShowNonblinkingCaret);
    b.Color(QStringLiteral("ColorComboBoxNonblinkingCaretBackground"), QStringLiteral("Background color"),
            &C::NonblinkingCaretBackgroundColor, &C::SetNonblinkingCaretBackgroundColor);
    b.Color(QStringLiteral("ColorComboBoxNonblinkingCaretForeground"), QStringLiteral("Foreground color"),
            &C::NonblinkingCaretForegroundColor, &C::SetNonblinkingCaretForegroundColor);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxStyles"), QStringLiteral(" Styles"));
    // This combo and the next keep a pointer because Init has to fill them; both are bound by
    // entry index, not by text.
    ComboBoxStylesInsertCaret = b.ComboIndex(QStringLiteral("ComboBoxStylesInsertCaret"),
                                             QStringLiteral("Insert"), &C::InsertCaret, &C::SetInsertCaret);
    ComboBoxStylesOverwriteCaret =
        b.ComboIndex(QStringLiteral("ComboBoxStylesOverwriteCaret"), QStringLiteral("Overwrite"),
                     &C::OverwriteCaret, &C::SetOverwriteCaret);
    b.EndGroup();
    b.Finish();
}

void TOptionsEditorCaretFrame::Init()
{
    // Both combos get the same entries in the same order, since the position is the stored value:
    // vertical line is 0, thin horizontal line is 3 and block is 5. Adding a shape in the middle
    // would change the meaning of values already saved.
    for (TMyComboBox *combo : {ComboBoxStylesInsertCaret, ComboBoxStylesOverwriteCaret}) {
        // Clearing first keeps a repeated call from doubling the entries and shifting nothing but
        // the list length.
        combo->clear();
        combo->addItem(OptionsConstant(QStringLiteral("VerticalLine"), QStringLiteral("Vertical line")));
        combo->addItem(
            OptionsConstant(QStringLiteral("ThinVerticalLine"), QStringLiteral("Thin vertical line")));
        combo->addItem(OptionsConstant(QStringLiteral("HorizontalLine"), QStringLiteral("Horizontal line")));
        combo->addItem(
            OptionsConstant(QStringLiteral("ThinHorizontalLine"), QStringLiteral("Thin horizontal line")));
        combo->addItem(OptionsConstant(QStringLiteral("HalfBlock"), QStringLiteral("Half Block")));
        combo->addItem(OptionsConstant(QStringLiteral("Block"), QStringLiteral("Block")));
    }
}

TOptionsEditorCaretFrame *OptionsEditorCaretFrame(QWidget *AOwner)
{
    // The static QPointer becomes null when the frame is deleted, for instance along with its
    // parent widget.
    static QPointer<TOptionsEditorCaretFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
