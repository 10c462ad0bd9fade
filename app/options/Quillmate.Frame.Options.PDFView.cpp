/*
 * Builds the PDF view's options page and keeps its controls enabled or disabled according to the
 * boxes they depend on. The constructor creates the controls with their option getters and
 * setters, and Init fills the four combo boxes. UpdateControls applies two levels of dependency:
 * the page's main box governs everything else, and each group's visible box governs the controls
 * listed for that group in PDFViewGroups. The table refers to controls by object name, so it has
 * to agree with the names given in the constructor.
 */
#include "app/options/Quillmate.Frame.Options.PDFView.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

// A group's controls: the group, its " Visible" box and the controls that need that box ticked.
struct TPDFViewGroupControls
{
    // Object names as passed to the builder. A control renamed there but not here is no longer
    // found by findChild, which then returns null.
    const char *Group;
    const char *Visible;
    // The list does not own its elements. The array behind it lives as long as the table only
    // because the table is initialized in place at namespace scope; assigning a temporary list to
    // this member later would leave it dangling.
    std::initializer_list<const char *> Dependents;
};

// A new control that should follow a group's visible box needs its name added here, besides being
// created in the constructor. The zoom list and the form field box belong to no group and are
// handled directly in UpdateControls.
const TPDFViewGroupControls PDFViewGroups[] = {
    {"GroupBoxControlBar", "CheckBoxControlBarVisible", {"ComboBoxControlBarAlign"}},
    {"GroupBoxSearchBar",
     "CheckBoxSearchBarVisible",
     {"ComboBoxSearchBarAlign", "CheckBoxSearchHighlightAll", "CheckBoxSearchMatchCase",
      "CheckBoxSearchToggleSearchBar", "CheckBoxSearchWholeWords"}},
    {"GroupBoxThumbnails", "CheckBoxThumbnailsVisible", {"ComboBoxThumbnailsAlign", "SpinEditThumbnailsWidth"}},
};

// AFirst gets index 0 and ASecond index 1. The align boxes are bound by index, so swapping the
// arguments would swap the meaning of a stored side.
QStringList PDFViewSides(const char *AFirst, const char *ASecond)
{
    return {OptionsConstant(QLatin1String(AFirst), QLatin1String(AFirst)),
            OptionsConstant(QLatin1String(ASecond), QLatin1String(ASecond))};
}

} // namespace

TOptionsPDFViewFrame::TOptionsPDFViewFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    FEnabled = b.Check(QStringLiteral("CheckBoxEnabled"), QStringLiteral(" Enabled"), &C::PDFViewControlEnabled,
                       &C::SetPDFViewControlEnabled);
    QCheckBox *formFields =
        b.Check(QStringLiteral("CheckBoxAllowFormFieldEdit"), QStringLiteral(" Allow form field edit"),
                &C::PDFViewAllowFormFieldEdit, &C::SetPDFViewAllowFormFieldEdit);
    FZoom = b.ComboIndex(QStringLiteral("ComboBoxZoom"), QStringLiteral("Zoom"), &C::PDFViewZoom,
                         &C::SetPDFViewZoom);
    // Init adds 11 entries, three named sizes and eight percentages, so this limit leaves room for
    // the whole list without scrolling.
    FZoom->setMaxVisibleItems(30);
    b.Group(QStringLiteral("GroupBoxControlBar"), QStringLiteral("Control bar"));
    QCheckBox *controlBar = b.Check(QStringLiteral("CheckBoxControlBarVisible"), QStringLiteral(" Visible"),
                                    &C::PDFViewControlPanelVisible, &C::SetPDFViewControlPanelVisible);
    FControlBarAlign = b.ComboIndex(QStringLiteral("ComboBoxControlBarAlign"), QStringLiteral("Align"),
                                    &C::PDFViewControlPanelAlign, &C::SetPDFViewControlPanelAlign);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxSearchBar"), QStringLiteral("Search bar"));
    QCheckBox *searchBar = b.Check(QStringLiteral("CheckBoxSearchBarVisible"), QStringLiteral(" Visible"),
                                   &C::PDFViewSearchBarVisible, &C::SetPDFViewSearchBarVisible);
    b.Check(QStringLiteral("CheckBoxSearchHighlightAll"), QStringLiteral(" Highlight all"),
            &C::PDFViewSearchHighlightAll, &C::SetPDFViewSearchHighlightAll);
    b.Check(QStringLiteral("CheckBoxSearchMatchCase"), QStringLiteral(" Match case"), &C::PDFViewSearchMatchCase,
            &C::SetPDFViewSearchMatchCase);
    b.Check(QStringLiteral("CheckBoxSearchToggleSearchBar"), QStringLiteral(" Toggle search bar"),
            &C::PDFViewSearchToggleSearchBar, &C::SetPDFViewSearchToggleSearchBar);
    b.Check(QStringLiteral("CheckBoxSearchWholeWords"), QStringLiteral(" Whole words"),
            &C::PDFViewSearchWholeWords, &C::SetPDFViewSearchWholeWords);
    FSearchBarAlign = b.ComboIndex(QStringLiteral("ComboBoxSearchBarAlign"), QStringLiteral("Align"),
                                   &C::PDFViewSearchBarAlign, &C::SetPDFViewSearchBarAlign);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxThumbnails"), QStringLiteral("Thumbnails"));
    QCheckBox *thumbnails = b.Check(QStringLiteral("CheckBoxThumbnailsVisible"), QStringLiteral(" Visible"),
                                    &C::PDFViewThumbnailsVisible, &C::SetPDFViewThumbnailsVisible);
    FThumbnailsAlign = b.ComboIndex(QStringLiteral("ComboBoxThumbnailsAlign"), QStringLiteral("Align"),
                                    &C::PDFViewThumbnailsAlign, &C::SetPDFViewThumbnailsAlign);
    b.SpinValue(QStringLiteral("SpinEditThumbnailsWidth"), QStringLiteral("Width"), &C::PDFViewThumbnailsWidth,
                &C::SetPDFViewThumbnailsWidth, 1);
    b.EndGroup();
    b.Finish();
    // Qt emits clicked when the user operates a box but not on setChecked, so filling the boxes
    // from the options does not run UpdateControls through these connections.
    for (QCheckBox *check : {FEnabled, formFields, controlBar, searchBar, thumbnails})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsPDFViewFrame::Init()
{
    // The index is what the binding uses: the named sizes take 0 to 2 and the percentages follow,
    // 50 % at 3 up to 400 % at 10. An entry inserted anywhere but at the end shifts the meaning of
    // values already stored.
    FZoom->clear();
    FZoom->addItems({OptionsConstant(QStringLiteral("ActualSize"), QStringLiteral("Actual size")),
                     OptionsConstant(QStringLiteral("FitHeight"), QStringLiteral("Fit height")),
                     OptionsConstant(QStringLiteral("FitWidth"), QStringLiteral("Fit width"))});
    for (int percent : {50, 75, 100, 125, 150, 200, 300, 400})
        FZoom->addItem(QStringLiteral("%1 %").arg(percent));
    FControlBarAlign->clear();
    FControlBarAlign->addItems(PDFViewSides("Bottom", "Top"));
    FSearchBarAlign->clear();
    FSearchBarAlign->addItems(PDFViewSides("Bottom", "Top"));
    FThumbnailsAlign->clear();
    FThumbnailsAlign->addItems(PDFViewSides("Left", "Right"));
}

void TOptionsPDFViewFrame::UpdateControls()
{
    // Without the view every control keeps its value, disabled.
    const bool enabled = FEnabled->isChecked();
    // Looked up by name because the constructor keeps this box only in a local variable.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxAllowFormFieldEdit")), enabled);
    SetOptionsControlEnabled(FZoom, enabled);
    // With the view enabled and the search bar's visible box unticked, the group and that box stay
    // usable while its five dependents are disabled. With the view disabled, the group, the box
    // and the dependents are all disabled, whatever the box says.
    for (const TPDFViewGroupControls &group : PDFViewGroups) {
        SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(group.Group)), enabled);
        auto *visible = findChild<QCheckBox *>(QLatin1String(group.Visible));
        SetOptionsControlEnabled(visible, enabled);
        // The null test on the visible box guards the isChecked call: if the name in the table
        // matches no check box, the dependents are disabled.
        for (const char *name : group.Dependents)
            SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(name)),
                                     enabled && visible && visible->isChecked());
    }
}

TOptionsPDFViewFrame *OptionsPDFViewFrame(QWidget *AOwner)
{
    // Becomes null by itself once the page is destroyed, so a later call does not see a stale
    // pointer.
    static QPointer<TOptionsPDFViewFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
