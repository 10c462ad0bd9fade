/*
 * Builds a column of four check boxes and a caret style list, each tied to the options container
 * by an entry in FBindings. The constructor creates the list empty, and Init fills it with texts
 * from the language module. The list is bound by index, so the order of the entries in Init
 * belongs to the meaning of the stored setting.
 */
#include "app/options/Quillmate.Frame.Options.HexEditor.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

TOptionsHexEditorFrame::TOptionsHexEditorFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *checkAutosize = new QCheckBox(QStringLiteral("Autosize"), this);
    checkAutosize->setObjectName(QStringLiteral("CheckBoxAutosize"));
    layout->addWidget(checkAutosize);
    // The object name is what links the binding to its control; it must be set before this line
    // and be unique on the page.
    FBindings << TOptionBinding::Bind(checkAutosize->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::HexEditorAutosize,
                                      &TOptionsContainer::SetHexEditorAutosize);
    auto *checkHexLowerCase = new QCheckBox(QStringLiteral("Hex lower case"), this);
    checkHexLowerCase->setObjectName(QStringLiteral("CheckBoxHexLowerCase"));
    layout->addWidget(checkHexLowerCase);
    FBindings << TOptionBinding::Bind(checkHexLowerCase->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::HexEditorHexLowerCase,
                                      &TOptionsContainer::SetHexEditorHexLowerCase);
    auto *checkInsertMode = new QCheckBox(QStringLiteral("Insert mode"), this);
    checkInsertMode->setObjectName(QStringLiteral("CheckBoxInsertMode"));
    layout->addWidget(checkInsertMode);
    FBindings << TOptionBinding::Bind(checkInsertMode->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::HexEditorInsertMode,
                                      &TOptionsContainer::SetHexEditorInsertMode);
    auto *checkShowRuler = new QCheckBox(QStringLiteral("Show ruler"), this);
    checkShowRuler->setObjectName(QStringLiteral("CheckBoxShowRuler"));
    layout->addWidget(checkShowRuler);
    FBindings << TOptionBinding::Bind(checkShowRuler->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::HexEditorShowRuler,
                                      &TOptionsContainer::SetHexEditorShowRuler);
    auto *labelCaretStyle = new QLabel(QStringLiteral("Caret style"), this);
    labelCaretStyle->setObjectName(QStringLiteral("LabelCaretStyle"));
    layout->addWidget(labelCaretStyle);
    auto *comboCaretStyle = new QComboBox(this);
    comboCaretStyle->setObjectName(QStringLiteral("ComboBoxCaretStyle"));
    layout->addWidget(comboCaretStyle);
    // Bound by position rather than by text, so a change of language does not alter the stored
    // caret style.
    FBindings << TOptionBinding::Bind(comboCaretStyle->objectName(), TOptionBindingKind::bkIndex,
                                      &TOptionsContainer::HexEditorCaretStyle,
                                      &TOptionsContainer::SetHexEditorCaretStyle);
    // The stretch takes up the spare height and keeps the controls together at the top.
    layout->addStretch(1);
}

void TOptionsHexEditorFrame::Init()
{
    // The constructor keeps no member for this list, so it is found by its object name; a rename
    // there has to be repeated here, or the list stays empty.
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("ComboBoxCaretStyle"))) {
        // Clearing first keeps a second call from adding the entries twice.
        combo->clear();
        // The position is the value: 0 is the vertical line, 1 the horizontal line, 2 the block.
        // New styles belong at the end, or stored indexes would point to other entries.
        combo->addItems({LanguageDataModule->GetConstant(QStringLiteral("VerticalLine")),
                         LanguageDataModule->GetConstant(QStringLiteral("HorizontalLine")),
                         LanguageDataModule->GetConstant(QStringLiteral("Block"))});
    }
}

TOptionsHexEditorFrame *OptionsHexEditorFrame(QWidget *AOwner)
{
    // When the page is destroyed the QPointer becomes null, so a stale address does not survive in
    // the static.
    static QPointer<TOptionsHexEditorFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
