#pragma once
// The "Theme" page: a colour theme shown on a preview editor with a chosen highlighter, edited colour
// by colour, font by font and style by style in the theme inspector, and saved as a theme file of
// the "Themes" folder.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <functional>

class QAction;
class QPushButton;
class QSplitter;
class TMyComboBox;
class TThemeInspector;
class TWrenpad;

class TOptionsEditorThemeFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorThemeFrame(QWidget *AOwner);
    ~TOptionsEditorThemeFrame() override;

    TMyComboBox *ComboBoxTheme;
    QAction *ActionNew;
    QAction *ActionSaveAs;
    QAction *ActionReset;
    QPushButton *ButtonNew;
    QPushButton *ButtonSaveAs;
    QPushButton *ButtonReset;
    QSplitter *Splitter;
    TThemeInspector *ThemeInspector;
    TMyComboBox *ComboBoxHighlighter;
    TWrenpad *Editor;

    // The save dialog of New and Save as: the chosen file, empty when cancelled. Without an answer of
    // its own the page shows the platform's save dialog.
    std::function<QString(QWidget *AParent, const QString &AFileName)> OnChooseSaveFile;

    void ComboBoxThemeChange();
    void ComboBoxHighlighterChange();
    void ActionNewExecute();
    void ActionSaveAsExecute();
    void ActionResetExecute();

    // The "Themes" folder exists or was made; otherwise an error box, and false.
    bool CheckThemeDirectory();
    void ReadLanguage();
    void SaveTheme();
    void LoadTheme(bool AForce);
    void LoadHighlighter();

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;

private:
    void ReadFrameSettings();
    void WriteFrameSettings();
    QString ChooseThemeFile(const QString &AFileName);
    void SelectTheme(const QString &AName);
    void AddTheme(const QString &AName);

    bool FIniFileRead = false;
};

TOptionsEditorThemeFrame *OptionsEditorThemeFrame(QWidget *AOwner);
