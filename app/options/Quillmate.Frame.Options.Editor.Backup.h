#pragma once
// The "Backup" page: whether a save keeps a copy of the file as it was, where the copy goes and how
// it is named (extension, suffix, counter style), and how many counted copies are kept.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>

class QAction;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorBackupFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorBackupFrame(QWidget *AOwner);

    QCheckBox *CheckBoxActive;
    QCheckBox *CheckBoxIncludeFileExtension;
    TMyEdit *EditBackupFileExtension;
    QGroupBox *GroupBoxPath;
    QRadioButton *RadioButtonPathFile;
    QRadioButton *RadioButtonPathCustom;
    TMyEdit *EditPath;
    QAction *ActionPathCustomClick;
    QGroupBox *GroupBoxSuffix;
    QRadioButton *RadioButtonSuffixNone;
    QRadioButton *RadioButtonSuffixCounter;
    QRadioButton *RadioButtonSuffixDateAndTime;
    QGroupBox *GroupBoxCounterOptions;
    TMyComboBox *ComboBoxExtensionStyle;
    QCheckBox *CheckBoxAutomaticallyDeleteOldBackups;
    TOptionsSpinEdit *SpinEditNumberOfRecentBackupsToKeep;

    void ActionPathCustomClickExecute();
    // Whether a typed character may come into the extension: the letters a to z and Backspace.
    static bool EditBackupFileExtensionKeyPress(QChar AKey);
    void ExecuteSetFields();

protected:
    void GetData() override;
    void Init() override;
    void PutData() override;
    void UpdateControls() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QList<QRadioButton *> PathButtons() const { return {RadioButtonPathFile, RadioButtonPathCustom}; }
    QList<QRadioButton *> SuffixButtons() const
    {
        return {RadioButtonSuffixNone, RadioButtonSuffixCounter, RadioButtonSuffixDateAndTime};
    }
};

TOptionsEditorBackupFrame *OptionsEditorBackupFrame(QWidget *AOwner);
