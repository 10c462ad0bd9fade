#pragma once
// The base of the application's dialogs: translated from the language files once its controls exist,
// closed by Esc (with mrCancel) unless the focused control takes the key, and a modal run that answers
// the message-dialog results.

#include "app/framework/Vimbrel.Types.h"
#include "platform/MessageDialog.h"

class QBoxLayout;
class QPushButton;

// The mode of a dialog that opens a new item or edits an existing one.
enum class TDialogType { dtOpen, dtEdit };

class TBaseDialog : public TMyForm
{
    Q_OBJECT

public:
    // The stored layout: caption "Dialog", client area 533 x 440, system menu only. A derived dialog
    // names itself and builds its controls in its constructor, then calls Loaded.
    explicit TBaseDialog(QWidget *AOwner = nullptr);

    // Remembers the designed size, applies the language files (".lng", then ".override"; components,
    // then actions) and the caption; runs once.
    void Loaded();
    // Esc (character 27) is consumed and the dialog closes.
    void FormKeyPress(QObject *ASender, QChar &AKey);
    // Derived dialogs call it first from their own show handling.
    virtual void FormShow(QObject *) {}

    // Runs the dialog modally: mrOk when accepted, mrCancel when closed otherwise (Esc, the title bar),
    // or the result given to done().
    TModalResult ShowModal();

    QString FOrigCaption;
    int FOrigHeight = 0;
    int FOrigWidth = 0;

protected:
    // The dialog's foot: OK (the default button) and Cancel at the right of a row added to ALayout.
    // The caller connects them.
    void AddOKCancelButtons(QBoxLayout *ALayout, QPushButton *&AButtonOK, QPushButton *&AButtonCancel);
    // Every other way of closing gives the result of a closed window.
    void reject() override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    bool FLoaded = false;
};
