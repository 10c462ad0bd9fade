/*
 * Builds the scrolling page of the options dialog from check boxes alone, each tied to a getter
 * and setter pair of TOptionsContainer. The constructor does all the work of the page class. None
 * of the boxes switches another on or off, so there are no click handlers and no control pointers
 * to keep.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Scroll.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorScrollFrame::TOptionsEditorScrollFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // The builder gets the frame and its FBindings, so it has to be created before the first
    // control and finished after the last one.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxAutoDisableScrollButtons"), QStringLiteral("Auto disable scroll buttons"),
            &C::ScrollAutoDisableScrollButtons, &C::SetScrollAutoDisableScrollButtons);
    b.Check(QStringLiteral("CheckBoxHalfPage"), QStringLiteral("Half page"), &C::ScrollHalfPage,
            &C::SetScrollHalfPage);
    b.Check(QStringLiteral("CheckBoxHintFollows"), QStringLiteral("Hint follows"), &C::ScrollHintFollows,
            &C::SetScrollHintFollows);
    b.Check(QStringLiteral("CheckBoxPastEndOfFile"), QStringLiteral("Past end of file"),
            &C::ScrollPastEndOfFile, &C::SetScrollPastEndOfFile);
    b.Check(QStringLiteral("CheckBoxPastEndOfLineMarker"), QStringLiteral("Past end of line marker"),
            &C::ScrollPastEndOfLineMarker, &C::SetScrollPastEndOfLineMarker);
    b.Check(QStringLiteral("CheckBoxShowHint"), QStringLiteral("Show hint"), &C::ScrollShowHint,
            &C::SetScrollShowHint);
    b.Check(QStringLiteral("CheckBoxShowShadow"), QStringLiteral("Show shadow"), &C::ScrollShowShadow,
            &C::SetScrollShowShadow);
    b.Check(QStringLiteral("CheckBoxShowHorizontalScrollBar"), QStringLiteral("Show horizontal scroll bar"),
            &C::ScrollShowHorizontalScrollBar, &C::SetScrollShowHorizontalScrollBar);
    b.Check(QStringLiteral("CheckBoxShowVerticalScrollBar"), QStringLiteral("Show vertical scroll bar"),
            &C::ScrollShowVerticalScrollBar, &C::SetScrollShowVerticalScrollBar);
    b.Finish();
}

TOptionsEditorScrollFrame *OptionsEditorScrollFrame(QWidget *AOwner)
{
    // The static outlives any page it points to. QPointer clears itself when the page is deleted,
    // for instance along with a parent widget.
    static QPointer<TOptionsEditorScrollFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
