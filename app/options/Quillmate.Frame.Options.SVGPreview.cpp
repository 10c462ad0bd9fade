/*
 * Builds the SVG preview page by hand instead of with the page builder. Four of its values are
 * described in FBindings and copied by the base class; the width and the fixed colour are copied
 * by this class in GetData and PutData. Init fills the list of sides, which has to happen before
 * an index can be selected in it. Clicks on the check boxes lead to UpdateControls, which derives
 * the enabled state of the other controls from them.
 */
#include "app/options/Quillmate.Frame.Options.SVGPreview.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TOptionsSVGPreviewFrame::TOptionsSVGPreviewFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CheckBoxVisible = new QCheckBox(QStringLiteral(" Visible"), this);
    CheckBoxVisible->setObjectName(QStringLiteral("CheckBoxVisible"));
    CheckBoxAutoSize = new QCheckBox(QStringLiteral(" Auto size"), this);
    CheckBoxAutoSize->setObjectName(QStringLiteral("CheckBoxAutoSize"));
    auto *labelWidth = new QLabel(QStringLiteral("Width"), this);
    labelWidth->setObjectName(QStringLiteral("LabelWidth"));
    SpinEditWidth = new QSpinBox(this);
    SpinEditWidth->setObjectName(QStringLiteral("SpinEditWidth"));
    // The lowest width the box can hold is 1, so neither 0 nor a negative number can be shown or
    // typed as a valid value.
    SpinEditWidth->setRange(1, std::numeric_limits<int>::max());
    auto *labelAlign = new QLabel(QStringLiteral("Align"), this);
    labelAlign->setObjectName(QStringLiteral("LabelAlign"));
    ComboBoxAlign = new QComboBox(this);
    ComboBoxAlign->setObjectName(QStringLiteral("ComboBoxAlign"));
    auto *group = new QGroupBox(QStringLiteral(" Fixed color "), this);
    group->setObjectName(QStringLiteral("GroupBoxFixedColor"));
    auto *groupLayout = new QVBoxLayout(group);
    // The check box and the colour list have the group box as parent and sit in its own layout, so
    // the group moves and shows as one control.
    CheckBoxFixedColorEnabled = new QCheckBox(QStringLiteral(" Enabled"), group);
    CheckBoxFixedColorEnabled->setObjectName(QStringLiteral("CheckBoxFixedColorEnabled"));
    ColorComboBoxFixedColor = new TMyColorComboBox(group);
    ColorComboBoxFixedColor->setObjectName(QStringLiteral("ColorComboBoxFixedColor"));
    ColorComboBoxFixedColor->SetStyle({TColorBoxStyles::cbStandardColors, TColorBoxStyles::cbExtendedColors,
                                       TColorBoxStyles::cbSystemColors, TColorBoxStyles::cbCustomColor,
                                       TColorBoxStyles::cbPrettyNames});
    ColorComboBoxFixedColor->BoundLabel()->setText(QStringLiteral("Color"));
    groupLayout->addWidget(CheckBoxFixedColorEnabled);
    groupLayout->addWidget(ColorComboBoxFixedColor);
    // The order of this list is the order on the page from top to bottom. Each label stands
    // directly before the control it names.
    for (QWidget *control : std::initializer_list<QWidget *>{CheckBoxVisible, CheckBoxAutoSize, labelWidth,
                                                             SpinEditWidth, labelAlign, ComboBoxAlign, group})
        layout->addWidget(control);
    layout->addStretch(1);
    // The clicked signal comes from the user and not from setChecked, so boxes filled from the
    // options do not trigger an update here.
    for (QCheckBox *check : {CheckBoxVisible, CheckBoxAutoSize, CheckBoxFixedColorEnabled})
        connect(check, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });

    // A binding names its control by object name, so these strings must match the setObjectName
    // calls above; renaming one side alone breaks the link. The width and the colour are left out
    // on purpose of this list, as GetData and PutData handle them.
    FBindings << TOptionBinding::Bind(QStringLiteral("CheckBoxVisible"), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::SVGPreviewVisible,
                                      &TOptionsContainer::SetSVGPreviewVisible)
              << TOptionBinding::Bind(QStringLiteral("CheckBoxAutoSize"), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::SVGPreviewAutoSize,
                                      &TOptionsContainer::SetSVGPreviewAutoSize)
              << TOptionBinding::Bind(QStringLiteral("ComboBoxAlign"), TOptionBindingKind::bkIndex,
                                      &TOptionsContainer::SVGPreviewAlign,
                                      &TOptionsContainer::SetSVGPreviewAlign)
              << TOptionBinding::Bind(QStringLiteral("CheckBoxFixedColorEnabled"),
                                      TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::SVGPreviewUseFixedColor,
                                      &TOptionsContainer::SetSVGPreviewUseFixedColor);
}

void TOptionsSVGPreviewFrame::Init()
{
    // Clearing makes a repeated call harmless to the item count but also drops the selection, so
    // the stored index has to be set afterwards. Left is index 0 and right is index 1, and that
    // number is what the option holds.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItems({LanguageDataModule->GetConstant(QStringLiteral("Left")),
                             LanguageDataModule->GetConstant(QStringLiteral("Right"))});
}

void TOptionsSVGPreviewFrame::GetData()
{
    // The base class copies the bound controls; leaving this call out would load just the width
    // and the colour.
    TMyOptionsBaseFrame::GetData();
    const TOptionsContainer *options = OptionsContainer();
    // QSpinBox moves a value outside its range to the nearest limit. A stored width of 0 is
    // therefore shown as 1, and PutData then saves 1.
    SpinEditWidth->setValue(options->SVGPreviewWidth());
    ColorComboBoxFixedColor->SetColorText(options->SVGPreviewFixedColor());
}

void TOptionsSVGPreviewFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    TOptionsContainer *options = OptionsContainer();
    bool ok = false;
    // The width is parsed from the text in the box, not taken from value(), so that text which is
    // no whole number can be noticed. An entry of 250 is stored as 250, while an empty box fails
    // to parse and stores 400.
    const int width = SpinEditWidth->cleanText().trimmed().toInt(&ok);
    options->SetSVGPreviewWidth(ok ? width : 400);
    // The colour is saved as text even when the fixed colour is switched off, so the choice is
    // still there when it is switched on again.
    options->SetSVGPreviewFixedColor(ColorComboBoxFixedColor->ColorText());
}

void TOptionsSVGPreviewFrame::UpdateControls()
{
    // Disabling a control leaves its value alone, and PutData saves the width and the colour
    // whatever the state here. With Visible and Auto size both checked, for example, the width is
    // greyed but keeps its number.
    const bool visible = CheckBoxVisible->isChecked();
    CheckBoxAutoSize->setEnabled(visible);
    SpinEditWidth->setEnabled(visible && !CheckBoxAutoSize->isChecked());
    ComboBoxAlign->setEnabled(visible);
    CheckBoxFixedColorEnabled->setEnabled(visible);
    ColorComboBoxFixedColor->setEnabled(visible && CheckBoxFixedColorEnabled->isChecked());
}

void TOptionsSVGPreviewFrame::CheckBoxClick()
{
    UpdateControls();
}

TOptionsSVGPreviewFrame *OptionsSVGPreviewFrame(QWidget *AOwner)
{
    // The QPointer becomes null when the page is destroyed, so the static does not keep a dangling
    // address after the owner window deletes its children.
    static QPointer<TOptionsSVGPreviewFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
