#pragma once
// The translate window: two text panes with a language picker above each and two buttons between
// them that translate the text of one pane into the other through the web translation service.

#include "app/framework/Vimbrel.Types.h"

#include <QPointer>

#include <functional>

class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class TWrenpad;

// The item indices of the left and the right picker, -1 for none.
using TTranslateLanguageChange = std::function<void(int ATranslateLeftIndex, int TranslateRightIndex)>;

class TTranslateForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TTranslateForm(QWidget *AOwner = nullptr);
    ~TTranslateForm() override;

    // Fills both pickers, restores the settings and shows the window (not modal).
    void Open();
    // A translation is being waited for.
    bool Translating() const { return FRequest != nullptr; }

    TTranslateLanguageChange OnLanguageChange() const { return FOnLanguageChange; }
    void SetOnLanguageChange(TTranslateLanguageChange AValue) { FOnLanguageChange = std::move(AValue); }

    void ActionTranslateLeftToRightExecute();
    void ActionTranslateRightToLeftExecute();
    void ActionListUpdate();
    void ActionListEditorUpdate();
    void ComboBoxLanguageChange();

    QFrame *PanelLeft = nullptr;
    QFrame *PanelMiddle = nullptr;
    QFrame *PanelRight = nullptr;
    QComboBox *ComboBoxLanguageLeft = nullptr;
    QComboBox *ComboBoxLanguageRight = nullptr;
    TWrenpad *WrenpadLeft = nullptr;
    TWrenpad *WrenpadRight = nullptr;
    QToolBar *Quorrel = nullptr;
    QToolButton *TranslateLeftToRight = nullptr;
    QToolButton *TranslateRightToLeft = nullptr;
    QMenu *PopupMenuEditor = nullptr;
    QAction *ActionTranslateLeftToRight = nullptr;
    QAction *ActionTranslateRightToLeft = nullptr;
    QAction *ActionCut = nullptr;
    QAction *ActionCopy = nullptr;
    QAction *ActionPaste = nullptr;
    QAction *ActionSelectAll = nullptr;
    QAction *ActionUndo = nullptr;
    QAction *ActionRedo = nullptr;

    // Esc and the other ways a dialog is dismissed close the window as its close button does.
    void reject() override { close(); }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillLanguages();
    TWrenpad *GetFocusedEditor() const;
    void ReadIniFile();
    void WriteIniFile();
    // One direction: the source pane's whole text into the target pane. The service is asked on a
    // worker thread; the window stays usable meanwhile, its translate buttons off and its cursor
    // busy. A failed translation leaves the target pane as it is and is reported.
    void Translate(QComboBox *AFromBox, TWrenpad *AFrom, QComboBox *AToBox, TWrenpad *ATo);
    void StopTranslation();

    TTranslateLanguageChange FOnLanguageChange;
    // The translation being waited for, or null.
    QPointer<QObject> FRequest;
};

// The one translate window, made on first use with AOwner; at every call its language-change event
// becomes AOnLanguageChange and the language files are applied to it again.
TTranslateForm *TranslateForm(QWidget *AOwner, TTranslateLanguageChange AOnLanguageChange);
// The window when one exists.
TTranslateForm *ExistingTranslateForm();
// The error box of a failed translation, with its reason.
void ShowTranslationFailure(const QString &AReason);
