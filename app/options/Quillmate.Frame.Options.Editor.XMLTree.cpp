/*
 * Sets up the page for the XML tree's visibility, look, width and side. The constructor binds each
 * control to a getter and setter of the options container, and Init fills the alignment list,
 * whose box the constructor has kept in ComboBoxAlign.
 */
#include "app/options/Quillmate.Frame.Options.Editor.XMLTree.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorXMLTreeFrame::TOptionsEditorXMLTreeFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::XMLTreeVisible,
            &C::SetXMLTreeVisible);
    b.Check(QStringLiteral("CheckBoxShowNodeChildCount"), QStringLiteral("Show node child count"),
            &C::XMLTreeShowNodeChildCount, &C::SetXMLTreeShowNodeChildCount);
    // Check returns the box it made, so it can go straight to ShowWithoutEffect. The box is still
    // bound to its option like the others.
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxUseExplorerTheme"),
                              QStringLiteral("Use explorer theme"), &C::XMLTreeUseExplorerTheme,
                              &C::SetXMLTreeUseExplorerTheme));
    b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::XMLTreeWidth,
               &C::SetXMLTreeWidth, 300, 1);
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::XMLTreeAlign,
                                 &C::SetXMLTreeAlign);
    b.Finish();
}

void TOptionsEditorXMLTreeFrame::Init()
{
    // Left is item 0 and Right item 1. Swapping them would change what a position bound through
    // ComboIndex stands for.
    ComboBoxAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                             OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

TOptionsEditorXMLTreeFrame *OptionsEditorXMLTreeFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorXMLTreeFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
