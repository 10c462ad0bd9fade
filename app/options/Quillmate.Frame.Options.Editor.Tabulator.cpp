/*
 * Builds the page entirely in its constructor: each builder call ties one control to a getter and
 * setter of the options container, recorded through FBindings, so the class has no loading or
 * storing code of its own.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Tabulator.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorTabulatorFrame::TOptionsEditorTabulatorFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxSelectedBlockIndent"), QStringLiteral("Selected block indent"),
            &C::SelectedBlockIndent, &C::SetSelectedBlockIndent);
    b.Check(QStringLiteral("CheckBoxTabsToSpaces"), QStringLiteral("Tabs to spaces"), &C::TabsToSpaces,
            &C::SetTabsToSpaces);
    b.Check(QStringLiteral("CheckBoxColumns"), QStringLiteral("Columns"), &C::TabsColumns,
            &C::SetTabsColumns);
    b.Check(QStringLiteral("CheckBoxPreviousLineIndent"), QStringLiteral("Previous line indent"),
            &C::TabsPreviousLineIndent, &C::SetTabsPreviousLineIndent);
    b.SpinText(QStringLiteral("SpinEditTabWidth"), QStringLiteral("Tab width"), &C::TabWidth, &C::SetTabWidth,
               2, 1, INT_MAX, false);
    b.Finish();
}

TOptionsEditorTabulatorFrame *OptionsEditorTabulatorFrame(QWidget *AOwner)
{
    // The static QPointer is shared by all calls and turns null by itself when the frame is
    // destroyed, so a later call never meets a dangling pointer.
    static QPointer<TOptionsEditorTabulatorFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
