/*
 * Ties the shared tab page TOptionsTabSheetFrame to the output pane's options. The constructor
 * hands the base class a table of TOptionsContainer getters and setters and adds no controls or
 * behaviour of its own.
 */
#include "app/options/Quillmate.Frame.Options.Output.TabSheet.h"

#include "app/framework/Quillmate.Options.Container.h"

namespace {

TOptionsTabSheetSettings OutputTabSheetSettings()
{
    using C = TOptionsContainer;
    // Entries are matched by position, getter before setter, so two swapped pairs of the same type
    // would still compile and edit each other's option. The four nulls keep the places of two
    // pairs without an output option, so that the font entries after them land in their own
    // members.
    return {&C::OutputBoldActiveTab,
            &C::SetOutputBoldActiveTab,
            &C::OutputCloseTabByDblClick,
            &C::SetOutputCloseTabByDblClick,
            &C::OutputCloseTabByMiddleClick,
            &C::SetOutputCloseTabByMiddleClick,
            &C::OutputEnlargeActiveTab,
            &C::SetOutputEnlargeActiveTab,
            &C::OutputMultiLine,
            &C::SetOutputMultiLine,
            &C::OutputRightClickSelect,
            &C::SetOutputRightClickSelect,
            &C::OutputSaveTabs,
            &C::SetOutputSaveTabs,
            &C::OutputShowFindInFilesButton,
            &C::SetOutputShowFindInFilesButton,
            &C::OutputShowImage,
            &C::SetOutputShowImage,
            &C::OutputTabHeight,
            &C::SetOutputTabHeight,
            &C::OutputTabMargin,
            &C::SetOutputTabMargin,
            &C::OutputTabSpacing,
            &C::SetOutputTabSpacing,
            &C::OutputShowCloseButton,
            &C::SetOutputShowCloseButton,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            &C::OutputUseSystemFont,
            &C::SetOutputUseSystemFont,
            &C::OutputFontName,
            &C::SetOutputFontName,
            &C::OutputUseSystemFontSize,
            &C::SetOutputUseSystemFontSize,
            &C::OutputFontSize,
            &C::SetOutputFontSize};
}

} // namespace

TOptionsOutputTabsFrame::TOptionsOutputTabsFrame(QWidget *AOwner)
    : TOptionsTabSheetFrame(AOwner, OutputTabSheetSettings())
{
}

TOptionsOutputTabsFrame *OptionsOutputTabsFrame(QWidget *AOwner)
{
    // QPointer turns null when the page is destroyed, so the static is never left dangling.
    static QPointer<TOptionsOutputTabsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
