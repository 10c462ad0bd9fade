/*
 * Binds the minimap settings to controls through the page builder, with a container getter and
 * setter for each. The class adds no click handlers and no dependencies between controls, so
 * changing one box leaves the others as they are. Only the align box is kept as a member, because
 * Init has to fill it after the constructor has created it.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Minimap.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorMinimapFrame::TOptionsEditorMinimapFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::MinimapVisible,
            &C::SetMinimapVisible);
    b.Check(QStringLiteral("CheckBoxMinimapDragsScrollBar"), QStringLiteral("Minimap drags scroll bar"),
            &C::MinimapDragsScrollbar, &C::SetMinimapDragsScrollbar);
    b.Check(QStringLiteral("CheckBoxShowBookmarks"), QStringLiteral("Show bookmarks"),
            &C::MinimapShowBookmarks, &C::SetMinimapShowBookmarks);
    b.Check(QStringLiteral("CheckBoxShowBorder"), QStringLiteral("Show border"), &C::MinimapShowBorder,
            &C::SetMinimapShowBorder);
    b.Check(QStringLiteral("CheckBoxShowSearchResults"), QStringLiteral("Show search results"),
            &C::MinimapShowSearchResults, &C::SetMinimapShowSearchResults);
    b.Check(QStringLiteral("CheckBoxShowSelection"), QStringLiteral("Show selection"),
            &C::MinimapShowSelection, &C::SetMinimapShowSelection);
    b.Check(QStringLiteral("CheckBoxShowShadow"), QStringLiteral("Show shadow"), &C::MinimapShowShadow,
            &C::SetMinimapShowShadow);
    // Falls back to 100, with 1 as the smallest width.
    b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::MinimapWidth,
               &C::SetMinimapWidth, 100, 1, INT_MAX, false);
    // Bound by entry index rather than by text, so translated captions do not affect the stored
    // value.
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::MinimapAlign,
                                 &C::SetMinimapAlign);
    // The blending boxes sit in their own group, which EndGroup closes before Finish ends the
    // page.
    b.Group(QStringLiteral("GroupBoxBlending"), QStringLiteral(" Blending "));
    b.Check(QStringLiteral("CheckBoxBlendingEnabled"), QStringLiteral("Enabled"), &C::MinimapUseBlending,
            &C::SetMinimapUseBlending);
    b.Check(QStringLiteral("CheckBoxBlendingInvert"), QStringLiteral("Invert"), &C::MinimapInvertBlending,
            &C::SetMinimapInvertBlending);
    b.EndGroup();
    b.Finish();
}

// The position of an entry is the value of the align setting: Left gives 0 and Right gives 1. New
// entries belong at the end, or saved settings would point to another side.
void TOptionsEditorMinimapFrame::Init()
{
    ComboBoxAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                             OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

TOptionsEditorMinimapFrame *OptionsEditorMinimapFrame(QWidget *AOwner)
{
    // The pointer lives as long as the program, but QPointer resets it to null once the frame is
    // deleted with its owner.
    static QPointer<TOptionsEditorMinimapFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
