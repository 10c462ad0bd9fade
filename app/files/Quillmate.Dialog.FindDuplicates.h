#pragma once
// The modal dialog of a find-duplicates run: what to search (the open files or folders with a mask),
// the smallest block and line that count, and how lines compare; its choices and the folder and mask
// histories are kept in the Unicode settings file.

#include "app/files/Quillmate.FindDuplicates.h"
#include "app/framework/Vimbrel.Dialog.Base.h"

class QAction;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TMyComboBox;

class TFindDuplicatesDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFindDuplicatesDialog(QWidget *AOwner = nullptr);
    ~TFindDuplicatesDialog() override;

    // The folder text, trimmed.
    QString DirectoriesText() const;
    // The mask as typed, "*.*" when it is blank.
    QString FileTypeText() const;
    bool IncludeSubdirectories() const;
    bool IgnoreBlanks() const;
    bool IgnoreCase() const;
    bool ScanHorizontally() const;
    bool ScanVertically() const;
    // Every choice a run takes.
    TFindDuplicatesOptions Options() const;

    // Loads the controls from the settings (the sections of the former dialog are erased).
    void ReadIniFile();
    // Stores the choices and both histories (OK).
    void WriteIniFile();
    void FormShow(QObject *ASender) override;
    void done(int AResult) override;

    // The history editor of a box's menu: its items in the item list dialog; on OK they replace the
    // items and are written to ASection of the Unicode settings at once.
    // Appends a chosen folder to the folder text, after ";" when it is not empty.
    void AppendDirectory(const QString &AFolder);

    QRadioButton *RadioButtonSearchAllOpenFiles = nullptr;
    QRadioButton *RadioButtonSearchInDirectories = nullptr;
    TMyComboBox *ComboBoxDirectories = nullptr;
    QToolButton *SpeedButtonDirectory = nullptr;
    TMyComboBox *ComboBoxFileMask = nullptr;
    QCheckBox *CheckBoxIncludeSubdirectories = nullptr;
    QSpinBox *SpinEditMinimumCharacters = nullptr;
    QSpinBox *SpinEditMinimumBlockSize = nullptr;
    QCheckBox *CheckBoxIgnoreCase = nullptr;
    QCheckBox *CheckBoxIgnoreBlanks = nullptr;
    QCheckBox *CheckBoxScanHorizontally = nullptr;
    QCheckBox *CheckBoxScanVertically = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    // The three actions of the folder controls, enabled by the search mode.
    QAction *ActionDirectory = nullptr;
    QAction *ActionFileMask = nullptr;
    QAction *ActionIncludeSubdirectories = nullptr;

    // The folder picker; the system's folder dialog unless replaced.
    std::function<QString(const QString &AStart)> OnSelectDirectory;

private:
    void UpdateActions();
    void DirectoryButtonClick();
};

// The one dialog, made at its first use; every call loads it from the settings again.
TFindDuplicatesDialog *FindDuplicatesDialog();
// Frees the dialog (after an OK); the next call of the accessor makes a new one.
void ReleaseFindDuplicatesDialog();
