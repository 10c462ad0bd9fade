/*
 * Builds the ruler page of the options dialog. The constructor passes each control's name and
 * caption to a TOptionsPageBuilder, together with the TOptionsContainer getter and setter it
 * stands for. No control depends on another, so the page keeps no pointers to them.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Ruler.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorRulerFrame::TOptionsEditorRulerFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::RulerVisible,
            &C::SetRulerVisible);
    b.Check(QStringLiteral("CheckBoxShowGuideLine"), QStringLiteral("Show guide line"),
            &C::RulerShowGuideLine, &C::SetRulerShowGuideLine);
    b.Check(QStringLiteral("CheckBoxShowSelection"), QStringLiteral("Show selection"), &C::RulerShowSelection,
            &C::SetRulerShowSelection);
    b.SpinText(QStringLiteral("SpinEditHeight"), QStringLiteral("Height"), &C::RulerHeight,
               &C::SetRulerHeight, 18, 1, INT_MAX, false);
    b.Finish();
}

TOptionsEditorRulerFrame *OptionsEditorRulerFrame(QWidget *AOwner)
{
    // QPointer becomes null when the page is destroyed, so a later call does not find a dangling
    // pointer here.
    static QPointer<TOptionsEditorRulerFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
