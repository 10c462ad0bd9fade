#pragma once
// A small modal editor in which the user composes a text with a right margin, an optional line break
// at that margin and an optional maximum length; on OK the text goes in at the caret of a document's
// editor as one typed input. Size, position, margin, length and line-break choice are remembered in
// the settings file.

#include "app/framework/Vimbrel.Types.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class TCustomWrenpad;
class TWrenpad;

class TTextInsertForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TTextInsertForm(QWidget *AOwner = nullptr);
    ~TTextInsertForm() override;

    // Prepares the form for AWrenpad (settings, highlighter and colour theme of the document), shows it
    // modally and on OK inserts the whole text at AWrenpad's caret. True when text was inserted. The
    // form frees itself afterwards.
    bool Open(TCustomWrenpad *AWrenpad);

    // Restores the stored placement and options, focuses the editor.
    void FormShow();
    // Stores placement and options (only in the normal window state).
    void FormClose();
    void SpinEditMaxLengthChange();
    void CheckBoxAutoLineBreakClick();

    QWidget *PanelTop = nullptr;
    QLabel *LabelMaxLength = nullptr;
    QSpinBox *SpinEditMaxLength = nullptr;
    QCheckBox *CheckBoxAutoLineBreak = nullptr;
    TWrenpad *Wrenpad = nullptr;
    QWidget *PanelButtons = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QStatusBar *StatusBar = nullptr;

    // The designed client size.
    static constexpr int DesignedWidth = 645;
    static constexpr int DesignedHeight = 390;

    // Called once the form is shown (modally); tests answer it through this.
    static std::function<void(TTextInsertForm &)> OnShown;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void done(int AResult) override;

private:
    bool FShownOnce = false;
    bool FClosed = false;
};

// The one form; created on first use, cleared when the form is freed.
TTextInsertForm *TextInsertForm();
