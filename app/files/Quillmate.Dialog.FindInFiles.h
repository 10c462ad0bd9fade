#pragma once
// The modal dialog of a find-in-files search: the text, its options, how results are shown, where to
// search (all open files, folders, or the current file) and the search engine, with the histories and
// choices kept in the Unicode settings file.

#include "app/framework/Vimbrel.Dialog.Base.h"
#include "editor/model/Wrenpad.Types.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFormPopupMenu;
class TMyComboBox;
class TMyPopupSearchEngineDialog;

class TFindInFilesDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFindInFilesDialog(QWidget *AOwner = nullptr);
    ~TFindInFilesDialog() override;

    QString FindWhat() const;
    void SetFindWhat(const QString &AValue);
    // The mask as typed, "*.*" when it is blank.
    QString FileType() const;
    QString Directories() const;
    void SetDirectories(const QString &AValue);
    bool SearchInCurrentFile() const;
    bool SearchInDirectories() const;
    bool SearchIgnoreComments() const;
    bool SearchMatchCase() const;
    bool WholeWords() const;
    bool IncludeSubdirectories() const;
    bool ShowOnlyResult() const;
    TWrenpadSearchEngine SearchEngine() const { return FSearchEngine; }
    void SetSearchEngine(TWrenpadSearchEngine AValue);

    // Loads the controls from the settings.
    void ReadIniFile();
    // The OK check: every ";"-separated piece of the folder text must be a folder. False (after the
    // error message) keeps the dialog open.
    bool CheckDirectories();
    // Stores the choices and histories (OK).
    void WriteIniFile();
    void FormShow(QObject *ASender) override;

    TMyComboBox *ComboBoxTextToFind = nullptr;
    QCheckBox *CheckBoxMatchCase = nullptr;
    QCheckBox *CheckBoxWholeWords = nullptr;
    QCheckBox *CheckBoxIgnoreComments = nullptr;
    QCheckBox *CheckBoxDisplayResultsInSeparateTab = nullptr;
    QCheckBox *CheckBoxGroupResultsByFile = nullptr;
    QCheckBox *CheckBoxShowOnlyResult = nullptr;
    QCheckBox *CheckBoxShowResultCount = nullptr;
    TMyComboBox *ComboBoxDirectories = nullptr;
    QToolButton *SpeedButtonDirectory = nullptr;
    TMyComboBox *ComboBoxFileMask = nullptr;
    QCheckBox *CheckBoxIncludeSubdirectories = nullptr;
    QRadioButton *RadioButtonSearchAllOpenFiles = nullptr;
    QRadioButton *RadioButtonSearchInDirectories = nullptr;
    QRadioButton *RadioButtonSearchInCurrentFile = nullptr;
    // Shows the engine and drops down the engine list.
    QToolButton *TitleBarItemSearchEngine = nullptr;
    TMyPopupSearchEngineDialog *FPopupSearchEngineDialog = nullptr;
    TFormPopupMenu *FSearchEngineMenu = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

    // Shows the error of a missing folder; the message box unless replaced.
    std::function<void(const QString &AText)> OnError;

    // OK runs the folder check and stores the choices; a failed check keeps the dialog open.
    void done(int AResult) override;
    // The history editor of a box's menu: the box's items in the item list dialog; on OK they replace
    // the items and are written to ASection of the Unicode settings at once.
    void EditItems(TMyComboBox *AComboBox, const QString &ACaptionConstant, const QString &ASection);

private:
    void UpdateState();
    void UpdateTitle();
    void DirectoryButtonClick();

    TWrenpadSearchEngine FSearchEngine = TWrenpadSearchEngine::seNormal;
};

// The one dialog, made at its first use; every call loads it from the settings again.
TFindInFilesDialog *FindInFilesDialog();
