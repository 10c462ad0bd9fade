#pragma once
// The questions, information and error reports of the application. Titles are the language module's
// constants ("Confirmation", "Information", "Error"), buttons the replaceable dialog texts, so every
// box speaks the loaded language. Each box is centred on the active window (or the main window, or
// the screen).

#include "platform/MessageDialog.h"

#include <QString>
#include <QVariantList>

#include <functional>

#include <memory>

// What MessageDialogCentered shows instead of its box while set (tests, tools without windows): it
// gets the title, text, type and buttons and returns the modal result. An empty hook restores the
// box. Returns the hook that was set before.
using TMessageBoxHook =
    std::function<TModalResult(const QString &ATitle, const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook AHook);

// True when Yes was pressed. With AUseMainWindow the box is centred on the main window.
bool ConfirmYesNo(const QString &AText, bool AUseMainWindow = false);
// The text built from the pattern ("%s", "%d") and the arguments; True when Yes was pressed.
bool ConfirmYesNoFormat(const QString &APattern, const QVariantList &AArgs, TMsgDlgType ADialogType);
// Yes, No and, with AShowCancel, Cancel; an empty text asks the yes/no message "SaveChanges".
// Returns the modal result (mrYes, mrNo, mrCancel).
TModalResult AskSaveChanges(bool AShowCancel, const QString &AText = QString());
void ShowInformation(const QString &AText);
// Shows the text as it stands ("%" included): the application-wide report of an exception's message.
void ShowError(const QString &AText);
void ShowErrorFormat(const QString &APattern, const QVariantList &AArgs);

// Centred on the active form, or on the main form when AUseMainWindow is set or no form is active,
// else on the screen; returns the modal result.
TModalResult MessageDialogCentered(const QString &ATitle, const QString &AText, TMsgDlgType ADialogType,
                                   TMsgDlgButtons AButtons, bool AUseMainWindow = false);

// The dialog form of the lower layers for the text, type and buttons (the title is not used); the
// caller owns it.
std::unique_ptr<TMessageDialogForm> CreateMessageDialogForm(const QString &ATitle, const QString &AText,
                                                            TMsgDlgType ADialogType, TMsgDlgButtons AButtons);
// The box with the type's English caption, placed by the system.
TModalResult ShowMessageBoxDefaultCaption(const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                          int AHelpContext);
