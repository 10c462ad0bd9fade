/*
 * Builds the page with a font and a size for six parts of the editor, one collapsible panel for
 * each. A local function in the constructor makes a panel, sets the two members that point to its
 * controls and binds them to TOptionsContainer. FontBoxes and SpinEdits gather those members
 * again, so that Init and UpdateControls can treat the panels alike. One check box decides whether
 * the twelve controls are enabled.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Font.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>

TOptionsEditorFontFrame::TOptionsEditorFontFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxUseSameSettingsForAllEditorThemes =
        b.Check(QStringLiteral("CheckBoxUseSameSettingsForAllEditorThemes"),
                QStringLiteral(" Use same settings for all editor themes"),
                &C::UseSameFontSettingsForAllColorThemes, &C::SetUseSameFontSettingsForAllColorThemes);

    // One roll-out panel per font: a header button opens and closes it; "Text" starts open.
    const auto panel = [&](const QString &AName, const QString &ACaption, bool AOpen, TMyFontComboBox *&AFont,
                           const QString &AFontName, TOptionsPageBuilder::TGetter<QString> AFontGetter,
                           TOptionsPageBuilder::TSetter<QString> AFontSetter, TOptionsSpinEdit *&ASpin,
                           const QString &ASpinName, TOptionsPageBuilder::TGetter<int> ASizeGetter,
                           TOptionsPageBuilder::TSetter<int> ASizeSetter) {
        auto *header = new QToolButton;
        // The name is the common stem of a panel's parts: "Text" gives "RollOutButtonText" here
        // and "RollOutPanelText" for the group.
        header->setObjectName(QStringLiteral("RollOutButton") + AName);
        header->setText(ACaption);
        header->setCheckable(true);
        // The start state is set before the signal is connected, so toggled does not do the rest.
        // The arrow and the group's visibility are therefore set by hand from AOpen as well.
        header->setChecked(AOpen);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(AOpen ? Qt::DownArrow : Qt::RightArrow);
        header->setAutoRaise(true);
        b.Add(header);
        QGroupBox *group = b.Group(QStringLiteral("RollOutPanel") + AName, QString());
        // AFont and ASpin are references to the caller's member pointers, so these assignments are
        // what gives the frame's fields their values. FontBoxes and SpinEdits must not be used
        // before the panels are made.
        AFont = b.Font(AFontName, QStringLiteral("Font"), AFontGetter, AFontSetter);
        // The lower bound of 1 keeps the size positive, as a Qt font size has to be.
        ASpin = b.SpinValue(ASpinName, QStringLiteral("Font size"), ASizeGetter, ASizeSetter, 1);
        b.EndGroup();
        group->setVisible(AOpen);
        // The pointers are captured by value because the locals of the panel function are gone
        // when a click arrives. With the group as context object, Qt drops the connection when the
        // group is destroyed.
        connect(header, &QToolButton::toggled, group, [header, group](bool AChecked) {
            header->setArrowType(AChecked ? Qt::DownArrow : Qt::RightArrow);
            group->setVisible(AChecked);
        });
    };
    // The members go in by reference and are still unset at this point; the call fills them.
    panel(QStringLiteral("Text"), QStringLiteral("Text"), true, FontComboBoxText,
          QStringLiteral("FontComboBoxText"), &C::TextFontName, &C::SetTextFontName, SpinEditText,
          QStringLiteral("SpinEditText"), &C::TextFontSize, &C::SetTextFontSize);
    panel(QStringLiteral("Ruler"), QStringLiteral("Ruler"), false, FontComboBoxRuler,
          QStringLiteral("FontComboBoxRuler"), &C::RulerFontName, &C::SetRulerFontName, SpinEditRuler,
          QStringLiteral("SpinEditRuler"), &C::RulerFontSize, &C::SetRulerFontSize);
    panel(QStringLiteral("Minimap"), QStringLiteral("Minimap"), false, FontComboBoxMinimap,
          QStringLiteral("FontComboBoxMinimap"), &C::MinimapFontName, &C::SetMinimapFontName, SpinEditMinimap,
          QStringLiteral("SpinEditMinimap"), &C::MinimapFontSize, &C::SetMinimapFontSize);
    panel(QStringLiteral("LineNumbers"), QStringLiteral("Line numbers"), false, FontComboBoxLineNumbers,
          QStringLiteral("FontComboBoxLineNumbers"), &C::LineNumbersFontName, &C::SetLineNumbersFontName,
          SpinEditLineNumbers, QStringLiteral("SpinEditLineNumbers"), &C::LineNumbersFontSize,
          &C::SetLineNumbersFontSize);
    panel(QStringLiteral("CompletionProposal"), QStringLiteral("Completion proposal"), false,
          FontComboBoxCompletionProposal, QStringLiteral("FontComboBoxCompletionProposal"),
          &C::CompletionProposalFontName, &C::SetCompletionProposalFontName, SpinEditCompletionProposal,
          QStringLiteral("SpinEditCompletionProposal"), &C::CompletionProposalFontSize,
          &C::SetCompletionProposalFontSize);
    panel(QStringLiteral("CodeFoldingHint"), QStringLiteral("Code folding hint"), false,
          FontComboBoxCodeFoldingHint, QStringLiteral("FontComboBoxCodeFoldingHint"),
          &C::CodeFoldingHintFontName, &C::SetCodeFoldingHintFontName, SpinEditCodeFoldingHint,
          QStringLiteral("SpinEditCodeFoldingHint"), &C::CodeFoldingHintFontSize,
          &C::SetCodeFoldingHintFontSize);
    b.Finish();

    connect(CheckBoxUseSameSettingsForAllEditorThemes, &QCheckBox::clicked, this,
            [this] { CheckBoxUseSameSettingsForAllEditorThemesClick(); });
}

// A new panel has to be entered here and in SpinEdits. If it is missing, its font box gets no
// filter from Init and its controls no longer follow the check box.
QList<TMyFontComboBox *> TOptionsEditorFontFrame::FontBoxes() const
{
    return {FontComboBoxText,
            FontComboBoxRuler,
            FontComboBoxMinimap,
            FontComboBoxLineNumbers,
            FontComboBoxCompletionProposal,
            FontComboBoxCodeFoldingHint};
}

// Keeps the same panel order as FontBoxes, though the callers walk the two lists separately and do
// not pair them.
QList<TOptionsSpinEdit *> TOptionsEditorFontFrame::SpinEdits() const
{
    return {SpinEditText,
            SpinEditRuler,
            SpinEditMinimap,
            SpinEditLineNumbers,
            SpinEditCompletionProposal,
            SpinEditCodeFoldingHint};
}

void TOptionsEditorFontFrame::Init()
{
    // Scalable fonts only.
    for (TMyFontComboBox *box : FontBoxes())
        box->setFontFilters(QFontComboBox::ScalableFonts);
}

void TOptionsEditorFontFrame::UpdateControls()
{
    // The fonts can be edited just while the same settings apply to all themes. The header buttons
    // are not touched, so a panel can still be opened to read its disabled values.
    const bool enabled = CheckBoxUseSameSettingsForAllEditorThemes->isChecked();
    for (TMyFontComboBox *box : FontBoxes())
        SetOptionsControlEnabled(box, enabled);
    for (TOptionsSpinEdit *spin : SpinEdits())
        SetOptionsControlEnabled(spin, enabled);
}

void TOptionsEditorFontFrame::CheckBoxUseSameSettingsForAllEditorThemesClick()
{
    UpdateControls();
}

TOptionsEditorFontFrame *OptionsEditorFontFrame(QWidget *AOwner)
{
    // QPointer becomes null when the frame is deleted, so a later call does not start from a stale
    // pointer.
    static QPointer<TOptionsEditorFontFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
