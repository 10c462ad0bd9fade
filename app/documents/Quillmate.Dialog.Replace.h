#pragma once
// The modeless search-and-replace dialog. It holds the user's choices, pushes them into an editor's
// search and replace settings when the document manager asks, remembers each editor's own search
// settings the first time it touches that editor and puts them back when it closes. Editors are held
// by guarded pointers: an editor whose tab was closed meanwhile is skipped, never touched.

#include "app/framework/Vimbrel.Dialog.Base.h"
#include "editor/model/Wrenpad.Types.h"

#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TCustomWrenpad;
class TMyComboBox;
class TMyPopupSearchEngineDialog;

// One editor's own search settings, as they were before the dialog first changed them.
struct TOriginalSearchOptions
{
    bool BeepIfStringNotFound = false;
    TWrenpadSearchEngine Engine = TWrenpadSearchEngine::seNormal;
    bool IgnoreComments = false;
    bool InSelectionActive = false;
    bool MatchCase = false;
    QString SearchText;
    bool ShowSearchMatchNotFound = false;
    bool ShowStringNotFound = false;
    bool WholeWordsOnly = false;
    bool WrapAround = false;
};

using TReplaceDialogEvent = std::function<void(QObject *ASender)>;

class TReplaceDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TReplaceDialog(QWidget *AOwner = nullptr);
    ~TReplaceDialog() override;

    QString SearchFor() const;
    void SetSearchFor(const QString &AValue);
    QString ReplaceWith() const;
    void SetReplaceWith(const QString &AValue);
    bool ReplaceInActiveFile() const;
    bool DirectionForward() const;
    TWrenpadSearchEngine SearchEngine() const { return FSearchEngine; }
    void SetSearchEngine(TWrenpadSearchEngine AValue);
    // The status line the document manager writes the match counts into.
    QLabel *StatusBar() const { return FStatusBar; }

    // Saves the editor's own search settings on first use, then applies the dialog's search choices.
    void GetSearchOptions(TCustomWrenpad *AEditor);
    // Applies the dialog's replace choices; AReplaceAll comes from the action that runs, so that a
    // "Replace" after a "Replace all" replaces one hit only.
    void GetReplaceOptions(TCustomWrenpad *AEditor, bool AReplaceAll);
    void RemoveEditorFromDictionary(TCustomWrenpad *AEditor);
    int SavedEditorCount() const;

    TReplaceDialogEvent FindNextEvent;
    TReplaceDialogEvent ReplaceEvent;
    TReplaceDialogEvent ReplaceAllEvent;
    TReplaceDialogEvent ReplaceSearchEvent;

    QAction *ActionFindNext = nullptr;
    QAction *ActionReplace = nullptr;
    QAction *ActionReplaceAll = nullptr;
    QAction *ActionClose = nullptr;

    TMyComboBox *ComboBoxSearchFor = nullptr;
    TMyComboBox *ComboBoxReplaceWith = nullptr;
    QRadioButton *RadioButtonReplaceWith = nullptr;
    QRadioButton *RadioButtonAddLineBreak = nullptr;
    QRadioButton *RadioButtonDeleteLine = nullptr;
    QCheckBox *CheckBoxMatchCase = nullptr;
    QCheckBox *CheckBoxPromptOnReplace = nullptr;
    QCheckBox *CheckBoxSelectedOnly = nullptr;
    QCheckBox *CheckBoxWholeWords = nullptr;
    QCheckBox *CheckBoxIgnoreComments = nullptr;
    QRadioButton *RadioButtonDirectionForward = nullptr;
    QRadioButton *RadioButtonDirectionBackward = nullptr;
    QRadioButton *RadioButtonOriginFromCursor = nullptr;
    QRadioButton *RadioButtonEntireScope = nullptr;
    QRadioButton *RadioButtonActiveFile = nullptr;
    QRadioButton *RadioButtonAllOpenFiles = nullptr;
    QToolButton *SpeedButtonSearchEngine = nullptr;
    TMyPopupSearchEngineDialog *FPopupSearchEngineDialog = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void RaiseSearch();
    void UpdateActions();
    void UpdateTitle();
    void ReplaceActionClick();
    void ReadIniFile();
    void WriteIniFile();
    void RestoreEditors();

    struct TSavedEditor
    {
        QPointer<TCustomWrenpad> Editor;
        TOriginalSearchOptions Options;
    };
    std::vector<TSavedEditor> FEditorDictionary;
    TWrenpadSearchEngine FSearchEngine = TWrenpadSearchEngine::seNormal;
    QLabel *FStatusBar = nullptr;
    bool FRestored = false;
};

// The one dialog of the run, made on first use.
TReplaceDialog *ReplaceDialog();
bool IsReplaceDialogVisible();
// Frees the dialog (the run's end; tests).
void FreeReplaceDialog();
