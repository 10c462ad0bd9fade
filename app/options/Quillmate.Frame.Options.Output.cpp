/*
 * Builds the output pane's options page by pairing each control with a getter and a setter of
 * TOptionsContainer. The constructor creates the controls through a builder that is given
 * FBindings, and Init supplies the entries of the alignment list. Loading and storing are left to
 * the base class, as neither GetData nor PutData is overridden here.
 */
#include "app/options/Quillmate.Frame.Options.Output.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsOutputFrame::TOptionsOutputFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxShowCheckBox"), QStringLiteral("Show check box"), &C::OutputShowCheckBox,
            &C::SetOutputShowCheckBox);
    b.Check(QStringLiteral("CheckBoxShowOnlyLineNumbers"), QStringLiteral("Show only line numbers"),
            &C::OutputShowOnlyLineNumbers, &C::SetOutputShowOnlyLineNumbers);
    b.Check(QStringLiteral("CheckBoxShowTreeLines"), QStringLiteral("Show tree lines"), &C::OutputShowTreeLines,
            &C::SetOutputShowTreeLines);
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxUseExplorerTheme"),
                              QStringLiteral("Use explorer theme"), &C::OutputUseExplorerTheme,
                              &C::SetOutputUseExplorerTheme));
    b.Check(QStringLiteral("CheckBoxFollowResults"),
            QStringLiteral("Use up and down arrow keys to follow results in editor"), &C::OutputFollowResults,
            &C::SetOutputFollowResults);
    // Kept in a member because Init fills it later. It is bound by index, so the order of the
    // entries there is part of the option's meaning.
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::OutputAlign,
                                 &C::SetOutputAlign);
    b.SpinText(QStringLiteral("SpinEditIndent"), QStringLiteral("Indent"), &C::OutputIndent, &C::SetOutputIndent, 20,
               0);
    b.SpinText(QStringLiteral("SpinEditMargin"), QStringLiteral("Margin"), &C::OutputMargin, &C::SetOutputMargin, 2,
               0, 9);
    b.Finish();
}

void TOptionsOutputFrame::Init()
{
    // Clearing first keeps a repeated call from listing the sides twice. Bottom becomes index 0
    // and Right index 1; clearing also drops the current choice, so the option's value has to be
    // set after this.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItems({OptionsConstant(QStringLiteral("Bottom"), QStringLiteral("Bottom")),
                             OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

TOptionsOutputFrame *OptionsOutputFrame(QWidget *AOwner)
{
    static QPointer<TOptionsOutputFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
