/*
 * Binds the matching-pair settings to checkboxes and a pair of radio buttons, all of which depend
 * on Active. The builder receives each control with its container getter and setter, and the
 * groups nest the controls created between Group and EndGroup. Clicking Active runs
 * UpdateControls, which enables or disables the rest by name.
 */
#include "app/options/Quillmate.Frame.Options.Editor.MatchingPair.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorMatchingPairFrame::TOptionsEditorMatchingPairFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxActive = b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"),
                             &C::MatchingPairActive, &C::SetMatchingPairActive);
    b.Check(QStringLiteral("CheckBoxAutoComplete"), QStringLiteral("Auto complete"),
            &C::MatchingPairAutoComplete, &C::SetMatchingPairAutoComplete);
    b.Group(QStringLiteral("GroupBoxHighlight"), QStringLiteral(" Highlight "));
    b.Check(QStringLiteral("CheckBoxHighlightAfterToken"), QStringLiteral("After token"),
            &C::MatchingPairHighlightAfterToken, &C::SetMatchingPairHighlightAfterToken);
    b.Check(QStringLiteral("CheckBoxHighlightUnmatched"), QStringLiteral("Unmatched"),
            &C::MatchingPairHighlightUnmatched, &C::SetMatchingPairHighlightUnmatched);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxDisplay"), QStringLiteral(" Display "));
    // Both radio buttons share one boolean setting, and the last argument is the value each stands
    // for: true selects Highlight, false selects Underline. Adding a third choice would therefore
    // need a different setting type, not just another button.
    b.RadioWhen(QStringLiteral("RadioButtonHighlight"), QStringLiteral("Highlight"),
                &C::MatchingPairHighlight, &C::SetMatchingPairHighlight, true);
    b.RadioWhen(QStringLiteral("RadioButtonUnderline"), QStringLiteral("Underline"),
                &C::MatchingPairHighlight, &C::SetMatchingPairHighlight, false);
    b.EndGroup();
    b.Finish();
    connect(CheckBoxActive, &QCheckBox::clicked, this, [this] { CheckBoxActiveClick(); });
}

// Lists the group boxes as well as the controls inside them, so the frames and titles follow
// Active too. The names have to stay equal to those in the constructor.
void TOptionsEditorMatchingPairFrame::UpdateControls()
{
    for (const char *name :
         {"CheckBoxAutoComplete", "CheckBoxHighlightAfterToken", "CheckBoxHighlightUnmatched",
          "GroupBoxHighlight", "GroupBoxDisplay", "RadioButtonHighlight", "RadioButtonUnderline"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)),
                                 CheckBoxActive->isChecked());
}

void TOptionsEditorMatchingPairFrame::CheckBoxActiveClick()
{
    UpdateControls();
}

TOptionsEditorMatchingPairFrame *OptionsEditorMatchingPairFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorMatchingPairFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
