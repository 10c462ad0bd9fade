/*
 * Builds the folding page, loads and saves its values and keeps dependent controls enabled or
 * disabled. The constructor creates the controls and binds nearly all of them to
 * TOptionsContainer; Init supplies the combo box items. The outline character has no binding, so
 * GetData and PutData copy it themselves after the base class has done the rest. UpdateControls
 * holds the dependency rules in one place, and the click handlers do nothing but call it. It finds
 * many controls by object name, so the names given in the constructor and those in its lists must
 * stay the same.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Folding.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorFoldingFrame::TOptionsEditorFoldingFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    // The top switch of the page: UpdateControls disables the other controls while it is
    // unchecked.
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"),
                              &C::ShowCodeFolding, &C::SetShowCodeFolding);
    // The returned pointer is dropped here and for several controls below. UpdateControls reaches
    // them later with findChild, so renaming one means changing its name there too.
    b.Check(QStringLiteral("CheckBoxShowCollapsedCodeHint"), QStringLiteral("Show collapsed code hint"),
            &C::ShowCollapsedCodeHint, &C::SetShowCollapsedCodeHint);
    b.Check(QStringLiteral("CheckBoxShowCollapsedLine"), QStringLiteral("Show collapsed line"),
            &C::ShowCollapsedLine, &C::SetShowCollapsedLine);
    b.Check(QStringLiteral("CheckBoxShowCollapseMarkAtTheEnd"),
            QStringLiteral("Show collapse mark at the end"), &C::ShowCollapseMarkAtTheEnd,
            &C::SetShowCollapseMarkAtTheEnd);
    b.Check(QStringLiteral("CheckBoxShowTreeLine"), QStringLiteral("Show tree line"), &C::ShowTreeLine,
            &C::SetShowTreeLine);
    b.Check(QStringLiteral("CheckBoxExpandByHintClick"), QStringLiteral("Expand by hint click"),
            &C::ExpandByHintClick, &C::SetExpandByHintClick);
    ComboBoxMarkStyle = b.ComboIndex(QStringLiteral("ComboBoxMarkStyle"), QStringLiteral("Mark style"),
                                     &C::CodeFoldingMarkStyle, &C::SetCodeFoldingMarkStyle);
    b.SpinText(QStringLiteral("SpinEditHintRowCount"), QStringLiteral("Hint row count"),
               &C::CodeFoldingHintRowCount, &C::SetCodeFoldingHintRowCount, 40, 1, INT_MAX, false);
    b.SpinText(QStringLiteral("SpinEditDelayInterval"), QStringLiteral("Delay interval (ms)"),
               &C::CodeFoldingDelayInterval, &C::SetCodeFoldingDelayInterval, 300, 1, INT_MAX, false);
    GroupBoxGuideLines = b.Group(QStringLiteral("GroupBoxGuideLines"), QStringLiteral(" Guide lines "));
    // The Visible box of the guide lines is bound to ShowIndentGuides, so look for that name when
    // following the option through the container.
    CheckBoxGuideLinesVisible =
        b.Check(QStringLiteral("CheckBoxGuideLinesVisible"), QStringLiteral(" Visible"), &C::ShowIndentGuides,
                &C::SetShowIndentGuides);
    b.Check(QStringLiteral("CheckBoxGuideLinesHideInActiveRow"), QStringLiteral(" Hide in active row"),
            &C::FoldingHideGuideLinesInActiveRow, &C::SetFoldingHideGuideLinesInActiveRow);
    CheckBoxGuideLinesHighlight =
        b.Check(QStringLiteral("CheckBoxGuideLinesHighlight"), QStringLiteral(" Highlight"),
                &C::FoldingHighlightIndentGuides, &C::SetFoldingHighlightIndentGuides);
    ComboBoxGuideLinesHideAtFirstColumn = b.ComboIndex(
        QStringLiteral("ComboBoxGuideLinesHideAtFirstColumn"), QStringLiteral("Hide at first column"),
        &C::FoldingGuideLineHideAtFirstColumn, &C::SetFoldingGuideLineHideAtFirstColumn);
    ComboBoxGuideLinesHighlightStyle =
        b.ComboIndex(QStringLiteral("ComboBoxGuideLinesHighlightStyle"), QStringLiteral("Highlight style"),
                     &C::FoldingGuideLineHighlightStyle, &C::SetFoldingGuideLineHighlightStyle);
    ComboBoxGuideLinesStyle = b.ComboIndex(QStringLiteral("ComboBoxGuideLinesStyle"), QStringLiteral("Style"),
                                           &C::FoldingGuideLineStyle, &C::SetFoldingGuideLineStyle);
    b.SpinText(QStringLiteral("SpinEditGuideLinesPadding"), QStringLiteral("Padding"),
               &C::FoldingGuideLinesPadding, &C::SetFoldingGuideLinesPadding, 3, 1, INT_MAX, false);
    b.EndGroup();
    GroupBoxCodeFolding = b.Group(QStringLiteral("GroupBoxCodeFolding"), QStringLiteral(" Code folding "));
    b.Check(QStringLiteral("CheckBoxHighlightMatchingPair"), QStringLiteral("Highlight matching pair"),
            &C::HighlightMatchingPair, &C::SetHighlightMatchingPair);
    b.Check(QStringLiteral("CheckBoxFoldMultilineComments"), QStringLiteral("Fold multiline comments"),
            &C::FoldMultilineComments, &C::SetFoldMultilineComments);
    b.Check(QStringLiteral("CheckBoxShowCodeFoldingForBython"),
            QStringLiteral("Show code folding for Bython"), &C::ShowCodeFoldingForBython,
            &C::SetShowCodeFoldingForBython);
    b.EndGroup();
    GroupBoxTextFolding = b.Group(QStringLiteral("GroupBoxTextFolding"), QStringLiteral(" Text folding "));
    CheckBoxTextFoldingActive = b.Check(QStringLiteral("CheckBoxTextFoldingActive"), QStringLiteral("Active"),
                                        &C::ShowTextFolding, &C::SetShowTextFolding);
    b.SpinText(QStringLiteral("SpinEditCollapsedRowCharacterCount"),
               QStringLiteral("Collapsed row character count"), &C::CodeFoldingCollapsedRowCharacterCount,
               &C::SetCodeFoldingCollapsedRowCharacterCount, 20, 1, INT_MAX, false);
    // Both radio buttons are bound to the same Boolean, and the last argument says which value a
    // button stands for: True is spaces and tabs, False is a character. No second option exists
    // that could contradict the first.
    RadioButtonOutlinedBySpacesAndTabs = b.RadioWhen(
        QStringLiteral("RadioButtonOutlinedBySpacesAndTabs"), QStringLiteral(" Outlined by spaces and tabs"),
        &C::TextFoldingOutlinedBySpacesAndTabs, &C::SetTextFoldingOutlinedBySpacesAndTabs, true);
    RadioButtonOutlinedByACharacter = b.RadioWhen(
        QStringLiteral("RadioButtonOutlinedByACharacter"), QStringLiteral(" Outlined by a character"),
        &C::TextFoldingOutlinedBySpacesAndTabs, &C::SetTextFoldingOutlinedBySpacesAndTabs, false);
    // Made without a getter and setter because the option is a single QChar, not a string. GetData
    // and PutData do the conversion.
    EditOutlinedByACharacter = b.Edit(QStringLiteral("EditOutlinedByACharacter"), QString());
    // PutData stores just the character at index 0, so a longer text would lose its rest without
    // notice.
    EditOutlinedByACharacter->setMaxLength(1);
    EditOutlinedByACharacter->setMaximumWidth(40);
    b.EndGroup();
    b.Finish();

    // The clicked signals report user clicks and stay silent when code calls setChecked. Loading
    // values therefore does not reach these handlers, and the enabled states need a separate
    // UpdateControls call afterwards.
    connect(CheckBoxVisible, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
    connect(CheckBoxGuideLinesVisible, &QCheckBox::clicked, this,
            [this] { CheckBoxGuideLinesVisibleClick(); });
    connect(CheckBoxGuideLinesHighlight, &QCheckBox::clicked, this,
            [this] { CheckBoxGuideLinesHighlightClick(); });
    connect(CheckBoxTextFoldingActive, &QCheckBox::clicked, this,
            [this] { CheckBoxTextFoldingActiveClick(); });
    connect(RadioButtonOutlinedBySpacesAndTabs, &QRadioButton::clicked, this,
            [this] { RadioButtonOutlinedBySpacesAndTabsClick(); });
    connect(RadioButtonOutlinedByACharacter, &QRadioButton::clicked, this,
            [this] { RadioButtonOutlinedByACharacterClick(); });
}

void TOptionsEditorFoldingFrame::Init()
{
    // The one word serves as both arguments of OptionsConstant, so an item is spelled once in the
    // lists below.
    const auto text = [](const char *AName) {
        return OptionsConstant(QString::fromLatin1(AName), QString::fromLatin1(AName));
    };
    // The lists are cleared before filling, so a second Init does not double the items. The boxes
    // are bound by index, which makes the order matter: Default is 0, No is 1 and Yes is 2. Moving
    // an item would change what a stored number selects.
    ComboBoxGuideLinesHideAtFirstColumn->clear();
    ComboBoxGuideLinesHideAtFirstColumn->addItems({text("Default"), text("No"), text("Yes")});
    // The two style boxes take the same items in the same order: Dash 0, Dot 1, Solid 2.
    for (TMyComboBox *combo : {ComboBoxGuideLinesStyle, ComboBoxGuideLinesHighlightStyle}) {
        combo->clear();
        combo->addItems({text("Dash"), text("Dot"), text("Solid")});
    }
    ComboBoxMarkStyle->clear();
    ComboBoxMarkStyle->addItems({text("Circle"), text("Square"), text("Triangle")});
}

void TOptionsEditorFoldingFrame::GetData()
{
    TMyOptionsBaseFrame::GetData();
    const QChar outline = OptionsContainer()->TextFoldingOutlineCharacter();
    // A null character has to become an empty string by hand, because QString(QChar()) is a string
    // of length one that holds U+0000, not an empty one.
    EditOutlinedByACharacter->setText(outline.isNull() ? QString() : QString(outline));
}

void TOptionsEditorFoldingFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    // An empty or blank edit keeps the character stored.
    const QString text = EditOutlinedByACharacter->text();
    // A character counts as text when its code is above the space, 32. An empty edit never enters
    // the loop and stays blank, a space or a tab (9) fails the test, and "#" (35) passes it.
    bool blank = true;
    for (const QChar character : text)
        if (character > QLatin1Char(' '))
            blank = false;
    // Not being blank also proves that the text has at least one character, which at(0) requires.
    // It follows that the stored character can be replaced from this page but not removed.
    if (!blank)
        OptionsContainer()->SetTextFoldingOutlineCharacter(text.at(0));
}

void TOptionsEditorFoldingFrame::UpdateControls()
{
    const bool visible = CheckBoxVisible->isChecked();
    // Both flags already include the top switch, so the tests below need not repeat it. With
    // Visible off, guides and text are False even if their own boxes are still checked.
    const bool guides = visible && CheckBoxGuideLinesVisible->isChecked();
    const bool text = visible && CheckBoxTextFoldingActive->isChecked();
    // These follow the top switch alone. CheckBoxVisible is left out on purpose of use: once
    // disabled, it could not be clicked to turn the page on again. For the same reason the guide
    // lines and text folding switches are in this list and not in the narrower ones below.
    for (const char *name :
         {"CheckBoxShowCollapsedCodeHint", "CheckBoxShowCollapsedLine", "CheckBoxShowCollapseMarkAtTheEnd",
          "CheckBoxShowTreeLine", "CheckBoxExpandByHintClick", "ComboBoxMarkStyle", "SpinEditHintRowCount",
          "SpinEditDelayInterval", "GroupBoxGuideLines", "GroupBoxCodeFolding", "GroupBoxTextFolding",
          "CheckBoxGuideLinesVisible", "CheckBoxHighlightMatchingPair", "CheckBoxFoldMultilineComments",
          "CheckBoxShowCodeFoldingForBython", "CheckBoxTextFoldingActive"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)), visible);
    // The controls are set one by one although they sit in a group box, because the box must stay
    // enabled for its own Visible switch to work.
    for (const char *name :
         {"CheckBoxGuideLinesHideInActiveRow", "CheckBoxGuideLinesHighlight",
          "ComboBoxGuideLinesHideAtFirstColumn", "ComboBoxGuideLinesStyle", "SpinEditGuideLinesPadding"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)), guides);
    // One level deeper than the rest of the group: the style needs the top switch, visible guide
    // lines and Highlight together.
    SetOptionsControlEnabled(ComboBoxGuideLinesHighlightStyle,
                             guides && CheckBoxGuideLinesHighlight->isChecked());
    for (const char *name : {"RadioButtonOutlinedBySpacesAndTabs", "RadioButtonOutlinedByACharacter",
                             "SpinEditCollapsedRowCharacterCount"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)), text);
    // With text folding active but spaces and tabs chosen, the edit is disabled and keeps its
    // text.
    SetOptionsControlEnabled(EditOutlinedByACharacter, text && RadioButtonOutlinedByACharacter->isChecked());
}

void TOptionsEditorFoldingFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

void TOptionsEditorFoldingFrame::CheckBoxGuideLinesVisibleClick()
{
    UpdateControls();
}

// Of the controls on the page, just the highlight style depends on this box; the full update gives
// the others the states they already had.
void TOptionsEditorFoldingFrame::CheckBoxGuideLinesHighlightClick()
{
    UpdateControls();
}

void TOptionsEditorFoldingFrame::CheckBoxTextFoldingActiveClick()
{
    UpdateControls();
}

// Clicking one radio button unchecks the other, so either handler finds both in their new state
// and enables or disables the outline edit accordingly.
void TOptionsEditorFoldingFrame::RadioButtonOutlinedBySpacesAndTabsClick()
{
    UpdateControls();
}

void TOptionsEditorFoldingFrame::RadioButtonOutlinedByACharacterClick()
{
    UpdateControls();
}

TOptionsEditorFoldingFrame *OptionsEditorFoldingFrame(QWidget *AOwner)
{
    // QPointer resets itself when the frame is destroyed, so the static holds either a live frame
    // or null.
    static QPointer<TOptionsEditorFoldingFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
