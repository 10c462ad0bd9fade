/*
 * Turns two container flags of a tabbed pane, highlight and simple, into one list of three items
 * and back. A table of member pointers for each of the four panes lets one pair of functions serve
 * them all. Init fills the lists, GetData turns flags into an index and PutData turns the index
 * into flags, while the highlight colours are bound and travel through the base class.
 */
#include "app/options/Quillmate.Frame.Options.Skin.PageControls.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

namespace {

using C = TOptionsContainer;

// A list's two settings: "Highlight" and "Simple".
struct TTabStyleSettings
{
    // These are pointers to member functions, called on whichever container is passed in, so a
    // table holds no object and can be constant.
    bool (C::*Highlight)() const;
    void (C::*SetHighlight)(bool);
    bool (C::*Simple)() const;
    void (C::*SetSimple)(bool);
};

// The order follows the fields of the struct. Both getters have the same type and so do both
// setters, so the compiler would not notice highlight and simple being swapped.
const TTabStyleSettings DirectoryStyle{&C::HighlightActiveTabDirectory, &C::SetHighlightActiveTabDirectory,
                                       &C::SimplePageControlDirectory, &C::SetSimplePageControlDirectory};
const TTabStyleSettings FilesStyle{&C::HighlightActiveTabFiles, &C::SetHighlightActiveTabFiles,
                                   &C::SimplePageControlFiles, &C::SetSimplePageControlFiles};
const TTabStyleSettings MenuBarStyle{&C::HighlightActiveTabMenuBar, &C::SetHighlightActiveTabMenuBar,
                                     &C::SimplePageControlMenuBar, &C::SetSimplePageControlMenuBar};
const TTabStyleSettings OutputStyle{&C::HighlightActiveTabOutput, &C::SetHighlightActiveTabOutput,
                                    &C::SimplePageControlOutput, &C::SetSimplePageControlOutput};

// Gives 1 for highlight, 2 for simple and 0 for neither. Highlight is tested first, so a container
// with both flags set shows as 1, and the next PutData then clears its simple flag.
int TabStyleIndex(const C &AOptions, const TTabStyleSettings &AStyle)
{
    if ((AOptions.*AStyle.Highlight)())
        return 1;
    return (AOptions.*AStyle.Simple)() ? 2 : 0;
}

// Writes both flags each time, so at most one is set afterwards: index 2 stores highlight false
// and simple true. Index 0 stores false twice, and so does the -1 of a list without a selection.
void SetTabStyleIndex(C &AOptions, const TTabStyleSettings &AStyle, int AIndex)
{
    (AOptions.*AStyle.SetHighlight)(AIndex == 1);
    (AOptions.*AStyle.SetSimple)(AIndex == 2);
}

} // namespace

TOptionsSkinPageControlsFrame::TOptionsSkinPageControlsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TOptionsPageBuilder b(this, FBindings);
    ComboBoxDirectory =
        b.ComboIndex(QStringLiteral("ComboBoxDirectory"), QStringLiteral("Directory"), nullptr, nullptr);
    ComboBoxFiles = b.ComboIndex(QStringLiteral("ComboBoxFiles"), QStringLiteral("Files"), nullptr, nullptr);
    ComboBoxMenuBar =
        b.ComboIndex(QStringLiteral("ComboBoxMenuBar"), QStringLiteral("Menu bar"), nullptr, nullptr);
    ComboBoxOutput =
        b.ComboIndex(QStringLiteral("ComboBoxOutput"), QStringLiteral("Output"), nullptr, nullptr);
    b.Group(QStringLiteral("GroupBoxHighlightColors"), QStringLiteral("Highlight colors"));
    CheckBoxUseSkinColors =
        b.Check(QStringLiteral("CheckBoxUseSkinColors"), QStringLiteral(" Use skin colors"),
                &C::HighlightActiveTabUseSkinColors, &C::SetHighlightActiveTabUseSkinColors);
    ColorComboBoxBackground =
        b.Color(QStringLiteral("ColorComboBoxBackground"), QStringLiteral("Background"),
                &C::HighlightActiveTabBackgroundColor, &C::SetHighlightActiveTabBackgroundColor);
    ColorComboBoxForeground =
        b.Color(QStringLiteral("ColorComboBoxForeground"), QStringLiteral("Foreground"),
                &C::HighlightActiveTabForegroundColor, &C::SetHighlightActiveTabForegroundColor);
    b.EndGroup();
    b.Finish();
    connect(CheckBoxUseSkinColors, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsSkinPageControlsFrame::Init()
{
    // The order is fixed by TabStyleIndex and SetTabStyleIndex, which use the positions 0, 1 and
    // 2; the texts are for display only.
    const QStringList items = {OptionsConstant(QStringLiteral("Default"), QStringLiteral("Default")),
                               OptionsConstant(QStringLiteral("Highlight"), QStringLiteral("Highlight")),
                               OptionsConstant(QStringLiteral("Simple"), QStringLiteral("Simple"))};
    for (TMyComboBox *combo : {ComboBoxDirectory, ComboBoxFiles, ComboBoxMenuBar, ComboBoxOutput}) {
        // Clearing first keeps a repeated Init from doubling the items.
        combo->clear();
        combo->addItems(items);
    }
}

void TOptionsSkinPageControlsFrame::GetData()
{
    // Init must have filled the lists by now, since an index into an empty list selects nothing.
    const C &options = *OptionsContainer();
    ComboBoxDirectory->setCurrentIndex(TabStyleIndex(options, DirectoryStyle));
    ComboBoxFiles->setCurrentIndex(TabStyleIndex(options, FilesStyle));
    ComboBoxMenuBar->setCurrentIndex(TabStyleIndex(options, MenuBarStyle));
    ComboBoxOutput->setCurrentIndex(TabStyleIndex(options, OutputStyle));
    TMyOptionsBaseFrame::GetData();
}

void TOptionsSkinPageControlsFrame::PutData()
{
    C &options = *OptionsContainer();
    SetTabStyleIndex(options, DirectoryStyle, ComboBoxDirectory->currentIndex());
    SetTabStyleIndex(options, FilesStyle, ComboBoxFiles->currentIndex());
    SetTabStyleIndex(options, MenuBarStyle, ComboBoxMenuBar->currentIndex());
    SetTabStyleIndex(options, OutputStyle, ComboBoxOutput->currentIndex());
    TMyOptionsBaseFrame::PutData();
}

void TOptionsSkinPageControlsFrame::UpdateControls()
{
    // The two colour lists can be edited only while the skin's colours are not in use.
    const bool own = !CheckBoxUseSkinColors->isChecked();
    SetOptionsControlEnabled(ColorComboBoxBackground, own);
    SetOptionsControlEnabled(ColorComboBoxForeground, own);
}

TOptionsSkinPageControlsFrame *OptionsSkinPageControlsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinPageControlsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
