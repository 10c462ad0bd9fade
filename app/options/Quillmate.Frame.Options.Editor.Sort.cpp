/*
 * Builds the small sort page of the options dialog: two independent check boxes, each tied to a
 * getter and setter pair of TOptionsContainer. The constructor does all the work of the class.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Sort.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorSortFrame::TOptionsEditorSortFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxCaseSensitive"), QStringLiteral(" Case sensitive"), &C::SortCaseSensitive,
            &C::SetSortCaseSensitive);
    b.Check(QStringLiteral("CheckBoxNaturalSortOrder"), QStringLiteral(" Natural sort order"),
            &C::SortNaturalSortOrder, &C::SetSortNaturalSortOrder);
    b.Finish();
}

TOptionsEditorSortFrame *OptionsEditorSortFrame(QWidget *AOwner)
{
    // Null until a page exists, and null again after that page is destroyed.
    static QPointer<TOptionsEditorSortFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
