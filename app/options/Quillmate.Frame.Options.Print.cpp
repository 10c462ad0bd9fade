/*
 * Builds the print options page with two tabs and converts the positions of the printed items
 * between stored codes and controls. Most controls are bound to one option each and are loaded and
 * stored by the base class. An item's position is a single integer shown by a check box and two
 * pairs of radio buttons, so GetData decodes it and PutData encodes it again. Between the two,
 * FLoadedCodes and FShownCodes remember what was stored and what the controls made of it, so that
 * an untouched position is written back unchanged. UpdateControls derives the enabled states from
 * the ticked boxes and radio buttons.
 */
#include "app/options/Quillmate.Frame.Options.Print.h"

#include "app/documents/Quillmate.Editor.PrintPosition.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab of the page: a scroll box whose contents the builder fills.
QWidget *AddPrintTab(QTabWidget *ATabs, const QString &AName, const QString &ACaption)
{
    auto *scroll = new QScrollArea(ATabs);
    scroll->setObjectName(QStringLiteral("ScrollBox") + AName);
    // Lets the contents follow the size of the scroll area; otherwise they would keep their own
    // size when the dialog is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below makes the scroll area its owner.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("TabSheet") + AName);
    scroll->setWidget(contents);
    ATabs->addTab(scroll, ACaption);
    // The inner widget is returned, not the scroll area that became the tab, since the builder has
    // to put its controls inside the scrolled part.
    return contents;
}

} // namespace

TOptionsPrintFrame::TOptionsPrintFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // The frame's own layout holds just the tab control, without margins, so that the tabs fill
    // the page.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    // Each tab has its own builder, but both are given the same FBindings, so one pass of the base
    // class over the bindings covers the two tabs.
    TOptionsPageBuilder o(AddPrintTab(PageControl, QStringLiteral("Options"), QStringLiteral("Options")),
                          FBindings);
    o.Check(QStringLiteral("CheckBoxWordWrap"), QStringLiteral("Word wrap"), &C::PrintWordWrapLine,
            &C::SetPrintWordWrapLine);
    o.Group(QStringLiteral("GroupBoxColors"), QStringLiteral(" Colors "));
    FColors = o.Check(QStringLiteral("CheckBoxColorsEnabled"), QStringLiteral("Enabled"), &C::PrintColors,
                      &C::SetPrintColors);
    // Bound by text, unlike the index-bound lists of other pages, so the order of the themes
    // filled in by Init does not matter to the stored value.
    FColorTheme = o.ComboText(QStringLiteral("ComboBoxColorTheme"), QStringLiteral("Editor theme"),
                              &C::PrintColorTheme, &C::SetPrintColorTheme);
    FColorTheme->setMaxVisibleItems(20);
    o.EndGroup();
    o.Group(QStringLiteral("GroupBoxLineNumbers"), QStringLiteral(" Line numbers "));
    FLineNumbers = o.Check(QStringLiteral("CheckBoxLineNumbersVisible"), QStringLiteral("Visible"),
                           &C::PrintShowLineNumbers, &C::SetPrintShowLineNumbers);
    o.Check(QStringLiteral("CheckBoxLineNumbersInMargin"), QStringLiteral("In margin"),
            &C::PrintLineNumbersInMargin, &C::SetPrintLineNumbersInMargin);
    o.EndGroup();
    o.Group(QStringLiteral("GroupBoxMargins"), QStringLiteral(" Margins "));
    o.SpinValue(QStringLiteral("SpinEditMarginLeft"), QStringLiteral("Left"), &C::PrintMarginLeft,
                &C::SetPrintMarginLeft, 1);
    o.SpinValue(QStringLiteral("SpinEditMarginTop"), QStringLiteral("Top"), &C::PrintMarginTop,
                &C::SetPrintMarginTop, 1);
    o.SpinValue(QStringLiteral("SpinEditMarginRight"), QStringLiteral("Right"), &C::PrintMarginRight,
                &C::SetPrintMarginRight, 1);
    o.SpinValue(QStringLiteral("SpinEditMarginBottom"), QStringLiteral("Bottom"), &C::PrintMarginBottom,
                &C::SetPrintMarginBottom, 1);
    o.EndGroup();
    o.Group(QStringLiteral("GroupBoxFont"), QStringLiteral(" Font "));
    // Both buttons are bound to the same flag: Editor stands for true and Custom for false. Only
    // Custom is kept in a member, because UpdateControls asks whether it is checked; the Editor
    // button is needed here just for its connection below. The font size pair works the same way.
    QRadioButton *fontEditor = o.RadioWhen(QStringLiteral("RadioButtonFontEditor"), QStringLiteral(" Editor"),
                                           &C::PrintUseEditorFont, &C::SetPrintUseEditorFont, true);
    FFontCustom = o.RadioWhen(QStringLiteral("RadioButtonFontCustom"), QStringLiteral(" Custom"),
                              &C::PrintUseEditorFont, &C::SetPrintUseEditorFont, false);
    o.Font(QStringLiteral("FontComboBoxFont"), QString(), &C::PrintFontName, &C::SetPrintFontName);
    o.EndGroup();
    o.Group(QStringLiteral("GroupBoxFontSize"), QStringLiteral(" Font size "));
    QRadioButton *sizeEditor =
        o.RadioWhen(QStringLiteral("RadioButtonFontSizeEditor"), QStringLiteral(" Editor"),
                    &C::PrintUseEditorFontSize, &C::SetPrintUseEditorFontSize, true);
    FFontSizeCustom = o.RadioWhen(QStringLiteral("RadioButtonFontSizeCustom"), QStringLiteral(" Custom"),
                                  &C::PrintUseEditorFontSize, &C::SetPrintUseEditorFontSize, false);
    o.SpinValue(QStringLiteral("SpinEditFontSize"), QString(), &C::PrintFontSize, &C::SetPrintFontSize, 1);
    o.EndGroup();
    o.Finish();

    TOptionsPageBuilder h(
        AddPrintTab(PageControl, QStringLiteral("HeaderAndFooter"), QStringLiteral("Header and footer")),
        FBindings);
    h.Check(QStringLiteral("CheckBoxShowHeaderLine"), QStringLiteral("Show header line"),
            &C::PrintShowHeaderLine, &C::SetPrintShowHeaderLine);
    h.Check(QStringLiteral("CheckBoxShowFooterLine"), QStringLiteral("Show footer line"),
            &C::PrintShowFooterLine, &C::SetPrintShowFooterLine);
    h.Group(QStringLiteral("GroupBoxFilename"), QStringLiteral(" Filename "));
    // Called while the item's group is open. It opens and closes two inner groups and leaves the
    // outer one to the caller, which is why the page number's extra boxes can still be added after
    // it.
    AddPositionControls(h, piFilename, QStringLiteral("Filename"));
    h.EndGroup();
    h.Group(QStringLiteral("GroupBoxPageNumber"), QStringLiteral(" Page number"));
    AddPositionControls(h, piPageNumber, QStringLiteral("PageNumber"));
    h.Check(QStringLiteral("CheckBoxShowOnlyPageNumber"), QStringLiteral("Show only page number"),
            &C::PrintShowOnlyPageNumber, &C::SetPrintShowOnlyPageNumber);
    h.Check(QStringLiteral("CheckBoxUseRomanNumerals"), QStringLiteral("Use Roman numerals"),
            &C::PrintUseRomanNumbers, &C::SetPrintUseRomanNumbers);
    h.EndGroup();
    h.Group(QStringLiteral("GroupBoxDateTime"), QStringLiteral(" Date time "));
    AddPositionControls(h, piDateTime, QStringLiteral("DateTime"));
    h.EndGroup();
    h.Group(QStringLiteral("GroupBoxPrintedBy"), QStringLiteral(" Printed by "));
    AddPositionControls(h, piPrintedBy, QStringLiteral("PrintedBy"));
    h.EndGroup();
    h.Finish();

    // These connections react to the user's clicks and not to setChecked, so GetData does not
    // trigger them while it fills the controls.
    for (QCheckBox *check : {FColors, FLineNumbers})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    for (QRadioButton *radio : {fontEditor, FFontCustom, sizeEditor, FFontSizeCustom})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateControls(); });
}

// Creates the controls of one printed item and records them in FPositions. No getter or setter is
// passed to the builder here, because no single control corresponds to the stored option; GetData
// and PutData move the values instead. AName becomes part of the object names: "PageNumber" gives
// "CheckBoxPageNumberVisible" and "RadioButtonPageNumberLeft".
void TOptionsPrintFrame::AddPositionControls(TOptionsPageBuilder &ABuilder, TPositionItem AItem,
                                             const QString &AName)
{
    TPositionControls &c = FPositions[AItem];
    c.Visible = ABuilder.Check(QStringLiteral("CheckBox%1Visible").arg(AName), QStringLiteral("Visible"));
    // Qt makes radio buttons under one parent exclude each other. Separate boxes for the two pairs
    // allow Header or Footer to be chosen independently of Left or Right.
    c.VerticalGroup =
        ABuilder.Group(QStringLiteral("GroupBox%1VerticalAlignment").arg(AName), QStringLiteral(" Vertical alignment "));
    c.Header = ABuilder.Radio(QStringLiteral("RadioButton%1Header").arg(AName), QStringLiteral("Header"));
    c.Footer = ABuilder.Radio(QStringLiteral("RadioButton%1Footer").arg(AName), QStringLiteral("Footer"));
    ABuilder.EndGroup();
    c.AlignmentGroup =
        ABuilder.Group(QStringLiteral("GroupBox%1Alignment").arg(AName), QStringLiteral(" Alignment "));
    c.Left = ABuilder.Radio(QStringLiteral("RadioButton%1Left").arg(AName), QStringLiteral("Left"));
    c.Right = ABuilder.Radio(QStringLiteral("RadioButton%1Right").arg(AName), QStringLiteral("Right"));
    ABuilder.EndGroup();
    connect(c.Visible, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

// The default branch serves the printed-by item, so an item added to the enumeration without a
// case here would silently read that option.
int TOptionsPrintFrame::StoredPositionCode(const TOptionsContainer &AOptions, TPositionItem AItem)
{
    switch (AItem) {
    case piFilename:
        return AOptions.PrintFilename();
    case piPageNumber:
        return AOptions.PrintPageNumber();
    case piDateTime:
        return AOptions.PrintDateTime();
    default:
        return AOptions.PrintPrintedBy();
    }
}

// The counterpart of StoredPositionCode. Both switches must map an item to the same option, or a
// position would be loaded from one place and saved to another.
void TOptionsPrintFrame::SetStoredPositionCode(TOptionsContainer &AOptions, TPositionItem AItem, int ACode)
{
    switch (AItem) {
    case piFilename:
        AOptions.SetPrintFilename(ACode);
        break;
    case piPageNumber:
        AOptions.SetPrintPageNumber(ACode);
        break;
    case piDateTime:
        AOptions.SetPrintDateTime(ACode);
        break;
    default:
        AOptions.SetPrintPrintedBy(ACode);
        break;
    }
}

// Only Footer and Left are read from the pairs; Header and Right are implied when those are
// unchecked. A visible item at the header's right is therefore encoded from true, false, false,
// and so is a visible item with no radio button checked at all.
int TOptionsPrintFrame::PositionCode(TPositionItem AItem) const
{
    const TPositionControls &c = FPositions[AItem];
    return EncodePrintPosition(c.Visible->isChecked(), c.Footer->isChecked(), c.Left->isChecked());
}

void TOptionsPrintFrame::Init()
{
    // Emptied first so that a repeated call does not list the themes twice.
    FColorTheme->clear();
    FColorTheme->addItems(OptionsContainer()->HighlighterColorStrings());
}

void TOptionsPrintFrame::GetData()
{
    // The base class call comes first and deals with the bound controls; the loop then adds the
    // positions, which have no binding.
    TMyOptionsBaseFrame::GetData();
    const TOptionsContainer *options = OptionsContainer();
    for (int item = 0; item < PositionItemCount; ++item) {
        const auto which = static_cast<TPositionItem>(item);
        TPositionControls &c = FPositions[which];
        const TPrintPosition position = DecodePrintPosition(StoredPositionCode(*options, which));
        c.Visible->setChecked(position.Visible);
        // Qt ignores setChecked(false) on the checked button of an exclusive set. Without clearing
        // first, a position that sets neither button of a pair would keep showing the choice from
        // an earlier load.
        ClearOptionsRadios({c.Header, c.Footer, c.Left, c.Right});
        c.Header->setChecked(position.Header);
        c.Footer->setChecked(position.Footer);
        c.Left->setChecked(position.Left);
        c.Right->setChecked(position.Right);
        // Remembers the stored code next to the code the controls now give. The two can differ
        // when a stored code holds something the controls cannot express. The second must be taken
        // after the buttons are set, since PositionCode reads them.
        FLoadedCodes[which] = StoredPositionCode(*options, which);
        FShownCodes[which] = PositionCode(which);
    }
}

void TOptionsPrintFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    TOptionsContainer *options = OptionsContainer();
    for (int item = 0; item < PositionItemCount; ++item) {
        const auto which = static_cast<TPositionItem>(item);
        const int code = PositionCode(which);
        // Suppose 12 was loaded and the controls encoded it as 4. If they still give 4, the
        // original 12 is written back; if the user's change makes them give 5, then 5 is stored.
        // Changing a position and changing it back therefore also restores the loaded code. This
        // relies on GetData having filled both arrays before.
        SetStoredPositionCode(*options, which, code == FShownCodes[which] ? FLoadedCodes[which] : code);
    }
}

void TOptionsPrintFrame::UpdateControls()
{
    // An item that is not printed has its two group boxes and four radio buttons disabled, but
    // their choices stay and are still encoded by PositionCode.
    for (const TPositionControls &c : FPositions) {
        const bool visible = c.Visible->isChecked();
        // The element type is spelled out because the list mixes group boxes and radio buttons,
        // from which no common type would be deduced.
        for (QWidget *control : std::initializer_list<QWidget *>{c.VerticalGroup, c.Header, c.Footer,
                                                                 c.AlignmentGroup, c.Left, c.Right})
            SetOptionsControlEnabled(control, visible);
    }
    // These two boxes are created outside AddPositionControls, so the loop above does not reach
    // them, yet they depend on the page number being visible.
    const bool pageNumber = FPositions[piPageNumber].Visible->isChecked();
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxShowOnlyPageNumber")), pageNumber);
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxUseRomanNumerals")), pageNumber);
    SetOptionsControlEnabled(FColorTheme, FColors->isChecked());
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxLineNumbersInMargin")),
                             FLineNumbers->isChecked());
    // The font and size fields are usable only with their Custom button checked; with Editor
    // chosen they are disabled.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("FontComboBoxFont")), FFontCustom->isChecked());
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("SpinEditFontSize")),
                             FFontSizeCustom->isChecked());
    PageControl->updateGeometry();
}

TOptionsPrintFrame *OptionsPrintFrame(QWidget *AOwner)
{
    // Set to null by Qt when the page is deleted, so the static pointer does not outlive the
    // object.
    static QPointer<TOptionsPrintFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
