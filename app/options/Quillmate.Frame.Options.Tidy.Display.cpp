/*
 * Lays out six check boxes, a pick list and a number field from top to bottom and ties each to its
 * TOptionsContainer setting; Init supplies the list's texts, and the function at the end hands out
 * one shared page.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Display.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyDisplayFrame::TOptionsTidyDisplayFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxEmacs", "Emacs", &TOptionsContainer::TidyEmacs, &TOptionsContainer::SetTidyEmacs);
    page.Check("CheckBoxQuiet", "Quiet", &TOptionsContainer::TidyQuiet, &TOptionsContainer::SetTidyQuiet);
    page.Check("CheckBoxShowFilename", "Show filename", &TOptionsContainer::TidyShowFilename,
               &TOptionsContainer::SetTidyShowFilename);
    page.Check("CheckBoxShowInfo", "Show info", &TOptionsContainer::TidyShowInfo,
               &TOptionsContainer::SetTidyShowInfo);
    page.Check("CheckBoxShowMarkup", "Show markup", &TOptionsContainer::TidyShowMarkup,
               &TOptionsContainer::SetTidyShowMarkup);
    page.Check("CheckBoxShowWarnings", "Show warnings", &TOptionsContainer::TidyShowWarnings,
               &TOptionsContainer::SetTidyShowWarnings);
    page.List("ComboBoxShowBodyOnly", "Show body only", &TOptionsContainer::TidyShowBodyOnly,
              &TOptionsContainer::SetTidyShowBodyOnly);
    // Spin sets a minimum of 1, so a stored 0 put into this box would come up as 1.
    page.Spin("SpinEditShowErrors", "Show errors", &TOptionsContainer::TidyShowErrors,
              &TOptionsContainer::SetTidyShowErrors);
    page.Finish();
}

void TOptionsTidyDisplayFrame::Init()
{
    // The setting is an index of three states, not a bool: Auto is 0, No is 1 and Yes is 2.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxShowBodyOnly"), TidyOptionsAutoNoYes());
}

TOptionsTidyDisplayFrame *OptionsTidyDisplayFrame(QWidget *AOwner)
{
    static QPointer<TOptionsTidyDisplayFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
