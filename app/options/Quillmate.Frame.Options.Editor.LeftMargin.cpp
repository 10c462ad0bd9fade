/*
 * Builds the left margin page and keeps its controls enabled in two steps: Visible governs the
 * page, and the line-state checkbox governs the details of its group. Values travel through the
 * getter and setter pairs given to the builder. Init supplies the entries of the align box, and
 * both checkbox handlers end in UpdateControls, which works out the whole state afresh.
 */
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorLeftMarginFrame::TOptionsEditorLeftMarginFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"),
                              &C::LeftMarginVisible, &C::SetLeftMarginVisible);
    CheckBoxAutosize = b.Check(QStringLiteral("CheckBoxAutosize"), QStringLiteral("Autosize"),
                               &C::LeftMarginAutosize, &C::SetLeftMarginAutosize);
    // Falls back to a width of 57 and accepts values from 1 upwards.
    SpinEditWidth = b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::LeftMarginWidth,
                               &C::SetLeftMarginWidth, 57, 1, INT_MAX, false);
    // Controls created from here to EndGroup belong to this group box.
    GroupBoxLineState = b.Group(QStringLiteral("GroupBoxLineState"), QStringLiteral("Line state"));
    CheckBoxLineStateVisible = b.Check(QStringLiteral("CheckBoxLineStateVisible"), QStringLiteral("Visible"),
                                       &C::LeftMarginShowLineState, &C::SetLeftMarginShowLineState);
    CheckBoxLineStateShowOnlyModified =
        b.Check(QStringLiteral("CheckBoxLineStateShowOnlyModified"), QStringLiteral("Show only modified"),
                &C::LeftMarginLineStateShowOnlyModified, &C::SetLeftMarginLineStateShowOnlyModified);
    ComboBoxLineStateAlign = b.ComboIndex(QStringLiteral("ComboBoxLineStateAlign"), QStringLiteral("Align"),
                                          &C::LeftMarginLineStateAlign, &C::SetLeftMarginLineStateAlign);
    b.EndGroup();
    b.Finish();
    connect(CheckBoxVisible, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
    connect(CheckBoxLineStateVisible, &QCheckBox::clicked, this, [this] { CheckBoxLineStateVisibleClick(); });
}

// The align setting is bound by index, so the order of the entries carries meaning: Left is 0 and
// Right is 1. Swapping them would change what a saved value selects.
void TOptionsEditorLeftMarginFrame::Init()
{
    ComboBoxLineStateAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                                      OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

void TOptionsEditorLeftMarginFrame::UpdateControls()
{
    const bool visible = CheckBoxVisible->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{CheckBoxAutosize, CheckBoxLineStateVisible,
                                                             GroupBoxLineState, SpinEditWidth})
        SetOptionsControlEnabled(control, visible);
    // These two need both boxes checked. With Visible on and the line state off, the width and the
    // line-state checkbox stay usable while this box and the align box are disabled; with Visible
    // off, all of them are.
    SetOptionsControlEnabled(CheckBoxLineStateShowOnlyModified,
                             visible && CheckBoxLineStateVisible->isChecked());
    SetOptionsControlEnabled(ComboBoxLineStateAlign, visible && CheckBoxLineStateVisible->isChecked());
}

void TOptionsEditorLeftMarginFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

void TOptionsEditorLeftMarginFrame::CheckBoxLineStateVisibleClick()
{
    UpdateControls();
}

TOptionsEditorLeftMarginFrame *OptionsEditorLeftMarginFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorLeftMarginFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
