/*
 * Ties a check box and a combo box to the word wrap settings of the options container. The
 * constructor creates and binds the controls, and Init later supplies the list's entries.
 */
#include "app/options/Quillmate.Frame.Options.Editor.WordWrap.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorWordWrapFrame::TOptionsEditorWordWrapFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"), &C::WordWrapActive,
            &C::SetWordWrapActive);
    ComboBoxWidth = b.ComboIndex(QStringLiteral("ComboBoxWidth"), QStringLiteral("Width"), &C::WordWrapWidth,
                                 &C::SetWordWrapWidth);
    b.Finish();
}

void TOptionsEditorWordWrapFrame::Init()
{
    // The order of the entries counts: "Page" is item 0 and "Right margin" item 1, and the box is
    // bound through ComboIndex, by position and not by text.
    ComboBoxWidth->addItem(OptionsConstant(QStringLiteral("Page"), QStringLiteral("Page")));
    ComboBoxWidth->addItem(OptionsConstant(QStringLiteral("RightMargin"), QStringLiteral("Right margin")));
}

TOptionsEditorWordWrapFrame *OptionsEditorWordWrapFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorWordWrapFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
