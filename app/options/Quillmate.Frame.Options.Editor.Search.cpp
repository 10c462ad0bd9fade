/*
 * Builds the search page of the options dialog and keeps its dependent fields in step with their
 * check boxes. The constructor creates the controls, ties them to TOptionsContainer and connects
 * the three "Enabled" boxes. Init supplies the entries of the three combo boxes, whose order has
 * to match the stored indexes. A click on an "Enabled" box runs CheckBoxEnabledClick, which has
 * UpdateControls set the state of all four dependent number fields again.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Search.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorSearchFrame::TOptionsEditorSearchFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // Controls that no other method needs are created without keeping the result. The ones used by
    // Init or UpdateControls are stored in fields, which have no initial value in the header, so
    // neither method may run before the constructor has assigned them.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::SearchVisible,
            &C::SetSearchVisible);
    b.Check(QStringLiteral("CheckBoxBeepIfSearchStringNotFound"),
            QStringLiteral("Beep if search string not found"), &C::SearchBeepIfSearchStringNotFound,
            &C::SetSearchBeepIfSearchStringNotFound);
    b.Check(QStringLiteral("CheckBoxClearWhenClosed"), QStringLiteral("Clear when closed"),
            &C::SearchClearWhenClosed, &C::SetSearchClearWhenClosed);
    b.Check(QStringLiteral("CheckBoxEntireScope"), QStringLiteral("Entire scope"), &C::SearchEntireScope,
            &C::SetSearchEntireScope);
    b.Check(QStringLiteral("CheckBoxFileSpecificSearch"), QStringLiteral("File-specific search"),
            &C::FileSpecificSearch, &C::SetFileSpecificSearch);
    b.Check(QStringLiteral("CheckBoxFindWordAtCursor"), QStringLiteral("Find word at cursor"),
            &C::FindWordAtCursor, &C::SetFindWordAtCursor);
    b.Check(QStringLiteral("CheckBoxHighlightResult"), QStringLiteral("Highlight results"),
            &C::SearchHighlightResult, &C::SetSearchHighlightResult);
    b.Check(QStringLiteral("CheckBoxIgnoreComments"), QStringLiteral("Ignore comments"),
            &C::SearchIgnoreComments, &C::SetSearchIgnoreComments);
    // The names differ here: the control says "match case", the setting says "case sensitive".
    // True means the same in both, so nothing is inverted.
    b.Check(QStringLiteral("CheckBoxMatchCase"), QStringLiteral("Match case"), &C::SearchCaseSensitive,
            &C::SetSearchCaseSensitive);
    b.Check(QStringLiteral("CheckBoxSetFocusIntoEditorWithEnter"),
            QStringLiteral("Set focus into editor with enter"), &C::SearchSetFocusIntoEditorWithEnter,
            &C::SetSearchSetFocusIntoEditorWithEnter);
    b.Check(QStringLiteral("CheckBoxShowSearchAllFilesButton"),
            QStringLiteral("Show search all files button"), &C::SearchShowSearchAllFilesButton,
            &C::SetSearchShowSearchAllFilesButton);
    b.Check(QStringLiteral("CheckBoxShowSearchMap"), QStringLiteral("Show search map"), &C::ShowSearchMap,
            &C::SetShowSearchMap);
    b.Check(QStringLiteral("CheckBoxShowSearchMatchNotFound"), QStringLiteral("Show search match not found"),
            &C::SearchShowSearchMatchNotFound, &C::SetSearchShowSearchMatchNotFound);
    b.Check(QStringLiteral("CheckBoxShowSearchStringNotFound"),
            QStringLiteral("Show search string not found"), &C::SearchShowSearchStringNotFound,
            &C::SetSearchShowSearchStringNotFound);
    b.Check(QStringLiteral("CheckBoxToggleSearchBar"), QStringLiteral("Toggle search bar"),
            &C::ToggleSearchBar, &C::SetToggleSearchBar);
    b.Check(QStringLiteral("CheckBoxUseUpAndDownArrowKeysToFind"),
            QStringLiteral("Use up and down arrow keys to find"), &C::SearchUseUpAndDownArrowKeysToFind,
            &C::SetSearchUseUpAndDownArrowKeysToFind);
    b.Check(QStringLiteral("CheckBoxWholeWords"), QStringLiteral("Whole words"), &C::SearchWholeWordsOnly,
            &C::SetSearchWholeWordsOnly);
    b.Check(QStringLiteral("CheckBoxWrapAround"), QStringLiteral("Wrap around"), &C::SearchWrapAround,
            &C::SetSearchWrapAround);
    // The three combo boxes are created without entries; Init adds them. They are bound by index
    // and not by text, so a translated caption does not alter what is stored.
    ComboBoxResultPosition =
        b.ComboIndex(QStringLiteral("ComboBoxResultPosition"), QStringLiteral("Result position"),
                     &C::SearchResultPosition, &C::SetSearchResultPosition);
    ComboBoxSearchBarAlign =
        b.ComboIndex(QStringLiteral("ComboBoxSearchBarAlign"), QStringLiteral("Search bar align"),
                     &C::SearchBarAlign, &C::SetSearchBarAlign);
    ComboBoxSearchMapAlign =
        b.ComboIndex(QStringLiteral("ComboBoxSearchMapAlign"), QStringLiteral("Search map align"),
                     &C::SearchMapAlign, &C::SetSearchMapAlign);
    // Controls created between Group and EndGroup belong to that box, so a new option for auto
    // complete has to go before the EndGroup call.
    b.Group(QStringLiteral("GroupBoxAutoComplete"), QStringLiteral(" Auto complete "));
    CheckBoxAutoCompleteEnabled =
        b.Check(QStringLiteral("CheckBoxAutoCompleteEnabled"), QStringLiteral("Enabled"),
                &C::SearchAutoComplete, &C::SetSearchAutoComplete);
    // Kept in a field because UpdateControls enables it only while the "Enabled" box of the same
    // group is checked.
    SpinEditAutoCompleteDelayInterval = b.SpinValue(
        QStringLiteral("SpinEditAutoCompleteDelayInterval"), QStringLiteral("Delay interval (ms)"),
        &C::SearchAutoCompleteDelayInterval, &C::SetSearchAutoCompleteDelayInterval, 1);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxSearchOnTyping"), QStringLiteral(" Search on typing "));
    CheckBoxSearchOnTypingEnabled =
        b.Check(QStringLiteral("CheckBoxSearchOnTypingEnabled"), QStringLiteral("Enabled"),
                &C::SearchSearchOnTyping, &C::SetSearchSearchOnTyping);
    SpinEditSearchOnTypingDelayInterval = b.SpinValue(
        QStringLiteral("SpinEditSearchOnTypingDelayInterval"), QStringLiteral("Delay interval (ms)"),
        &C::SearchSearchOnTypingDelayInterval, &C::SetSearchSearchOnTypingDelayInterval, 1);
    b.EndGroup();
    // The group box is kept in a local variable just long enough to give it the tool tip with the
    // operator's syntax; no other method needs it.
    QGroupBox *near = b.Group(QStringLiteral("GroupBoxNearOperator"), QStringLiteral(" NEAR operator "));
    near->setToolTip(QStringLiteral(
        "Syntax: Word1 NEAR Word2 or Word1 NEAR:d Word2, where d is the maximum distance of words."));
    // This one box governs both distance fields below, whereas the other two "Enabled" boxes
    // govern one field each.
    CheckBoxNearOperatorEnabled =
        b.Check(QStringLiteral("CheckBoxNearOperatorEnabled"), QStringLiteral("Enabled"),
                &C::SearchNearOperatorEnabled, &C::SetSearchNearOperatorEnabled);
    // Both distances are stored as typed, the minimum above the maximum included.
    SpinEditNearOperatorMinimumDistance =
        b.SpinValue(QStringLiteral("SpinEditNearOperatorMinimumDistance"), QStringLiteral("Minimum distance"),
                    &C::SearchNearOperatorMinimumDistance, &C::SetSearchNearOperatorMinimumDistance, 1);
    SpinEditNearOperatorMaximumDistance =
        b.SpinValue(QStringLiteral("SpinEditNearOperatorMaximumDistance"), QStringLiteral("Maximum distance"),
                    &C::SearchNearOperatorMaximumDistance, &C::SetSearchNearOperatorMaximumDistance, 1);
    b.EndGroup();
    b.Finish();
    // Connected after Finish, when all the controls exist. QCheckBox emits clicked for a user's
    // click but not for setChecked, so a value set from code does not reach this handler and needs
    // its own call of UpdateControls. With this as the context object, the connections end with
    // the frame.
    for (QCheckBox *check :
         {CheckBoxAutoCompleteEnabled, CheckBoxSearchOnTypingEnabled, CheckBoxNearOperatorEnabled})
        connect(check, &QCheckBox::clicked, this, [this] { CheckBoxEnabledClick(); });
}

// Adds the entries to combo boxes that are expected to be empty, since addItems appends to what is
// there.
void TOptionsEditorSearchFrame::Init()
{
    // Each word serves both as the name to look up and as the English text, which works only
    // because these captions are plain single words.
    const auto text = [](const char *AName) {
        return OptionsConstant(QString::fromLatin1(AName), QString::fromLatin1(AName));
    };
    // The position in the list is the setting: Bottom is 0, Middle is 1 and Top is 2. Reordering
    // the entries or putting a new one in between would change the meaning of values already
    // stored.
    ComboBoxResultPosition->addItems({text("Bottom"), text("Middle"), text("Top")});
    ComboBoxSearchMapAlign->addItems({text("Left"), text("Right")});
    // This list has no "Middle", so Top is 1 here but 2 in the result position box; the indexes of
    // the two boxes cannot be exchanged.
    ComboBoxSearchBarAlign->addItems({text("Bottom"), text("Top")});
}

// Derives every state from the check boxes as they are now and remembers nothing, so it can be
// called at any time after construction and as often as needed.
void TOptionsEditorSearchFrame::UpdateControls()
{
    SetOptionsControlEnabled(SpinEditAutoCompleteDelayInterval, CheckBoxAutoCompleteEnabled->isChecked());
    SetOptionsControlEnabled(SpinEditSearchOnTypingDelayInterval, CheckBoxSearchOnTypingEnabled->isChecked());
    // Both distances follow the same box, so they are enabled or disabled together.
    SetOptionsControlEnabled(SpinEditNearOperatorMinimumDistance, CheckBoxNearOperatorEnabled->isChecked());
    SetOptionsControlEnabled(SpinEditNearOperatorMaximumDistance, CheckBoxNearOperatorEnabled->isChecked());
}

// Shared by the three "Enabled" boxes. It needs no sender, because UpdateControls goes through all
// the dependent fields anyway.
void TOptionsEditorSearchFrame::CheckBoxEnabledClick()
{
    UpdateControls();
}

TOptionsEditorSearchFrame *OptionsEditorSearchFrame(QWidget *AOwner)
{
    // One pointer for the whole program, whatever owner is passed. It turns null by itself when
    // the page is destroyed.
    static QPointer<TOptionsEditorSearchFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
