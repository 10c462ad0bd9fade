#pragma once
// The "Defaults" page: the colour theme, encoding and highlighters a new document starts with, the
// browser that opens web pages, and the folder the file dialogs start in.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>

class QAction;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;

class TOptionsEditorDefaultsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorDefaultsFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxDefaultColor;
    TMyComboBox *ComboBoxDefaultEncoding;
    TMyComboBox *ComboBoxDefaultHighlighter;
    TMyComboBox *ComboBoxDefaultSQLHighlighter;
    TMyEdit *EditBrowser;
    QGroupBox *GroupBoxDirectory;
    QRadioButton *RadioButtonActiveFileFolder;
    QRadioButton *RadioButtonLatestDirectory;
    QRadioButton *RadioButtonCurrentWindowsDirectory;
    QRadioButton *RadioButtonCustomDirectory;
    TMyEdit *EditCustomDirectory;
    QAction *ActionBrowserButtonClick;
    QAction *ActionCustomDirectoryButton;

    void ActionBrowserButtonClickExecute();
    void ActionCustomDirectoryButtonExecute();
    void RadioButtonClick();

protected:
    void GetData() override;
    void Init() override;
    void PutData() override;
    void UpdateControls() override;

private:
    QList<QRadioButton *> DirectoryButtons() const;
};

TOptionsEditorDefaultsFrame *OptionsEditorDefaultsFrame(QWidget *AOwner);
