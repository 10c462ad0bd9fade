#pragma once
// The options of text compare: the editors' colour theme and how lines are compared. Only the settings
// object changes; the settings file is written later with all settings.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QComboBox;

class TCompareOptionsDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TCompareOptionsDialog(QWidget *AOwner = nullptr);

    // Fills the dialog from the settings, shows it modally and writes it back on OK; true on OK.
    static bool ClassShowModal(QWidget *AOwner);

    // Controls from the settings and back.
    void ReadSettings();
    void WriteSettings();

    QComboBox *ComboBoxEditorTheme = nullptr;
    QCheckBox *CheckBoxIgnoreCase = nullptr;
    QCheckBox *CheckBoxIgnoreBlanks = nullptr;
    QCheckBox *CheckBoxShowSpecialChars = nullptr;

    // Stands in for the modal run when set (tests): gets the filled dialog, returns whether OK was
    // pressed after setting its controls.
    static inline std::function<bool(TCompareOptionsDialog &)> OnShowModal;
};
