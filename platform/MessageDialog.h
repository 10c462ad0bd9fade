#pragma once
// The application's modal message dialog, seen from the lower layers. The editor component only asks
// for a dialog form and shows it; the application framework installs the factory that builds its own
// (skinned, translated) form. Until it does, a headless form answers with the default button, so code
// that asks a question in a test or a tool without windows goes on as if Enter had been pressed.

#include "platform/Rtl.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Modal results, with the values the stored settings and callers compare against.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// The modal result a button gives when it is pressed.
TModalResult ModalResultOfButton(TMsgDlgBtn AButton);

// A message dialog form that has been made but not shown yet; the caller owns it.
class TMessageDialogForm
{
public:
    virtual ~TMessageDialogForm() = default;
    virtual void SetHelpContext(int AHelpContext) = 0;
    virtual void SetHelpFile(const QString &AHelpFile) = 0;
    // Centres the form on the application's main form (on the screen when there is none).
    virtual void CentreOnMainForm() = 0;
    // Shows the form modally and returns the modal result of the button that closed it.
    virtual TModalResult ShowModal() = 0;
};

using TMessageDialogFactory = std::function<std::unique_ptr<TMessageDialogForm>(
    const QString &AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefaultButton)>;

// Makes, without showing it, the message dialog form for the text, dialog type, buttons and default
// button, through the installed factory (the headless form when none is installed).
std::unique_ptr<TMessageDialogForm> CreateMessageDialogDefaultButton(const QString &AMessage,
                                                                     TMsgDlgType ADialogType,
                                                                     TMsgDlgButtons AButtons,
                                                                     TMsgDlgBtn ADefaultButton);

// Installs the factory of the application's dialog form; an empty one restores the headless form.
// Returns the factory that was installed before.
TMessageDialogFactory SetMessageDialogFactory(TMessageDialogFactory AFactory);

// The message box: a modal box with the type's icon, a title and one of the fixed button layouts.
// Until InstallMessageBoxes is called (the program does it at start-up) no window is shown: a box
// answers with its first button and a dialog form with its default button, so that code which asks
// a question in a test or a tool without windows goes on.

// The buttons a box shows for a button set, first rule that applies: OK (with Cancel when the set has
// it); Abort, Retry, Ignore when the set has Abort or Ignore; Yes, No (with Cancel when the set has
// it); Retry and Cancel; else OK. Help in the set adds Help at the end.
std::vector<TMsgDlgBtn> MessageBoxButtons(TMsgDlgButtons AButtons);

// Shows the message box and returns the modal result of its button; a close request (title-bar close,
// Alt+F4) ends it with mrCancel whatever its buttons. An empty title takes the type's English caption
// ("Warning", "Error", "Information", "Confirm"; none for custom). The button captions are the
// replaceable dialog texts. With ALeft, ATop other than -1, -1 the box is placed there; otherwise it is
// centred on its owner, the active window. A right-to-left application gets a right-to-left box.
TModalResult ShowMessageBox(const QString &ATitle, const QString &AText, TMsgDlgType ADialogType,
                            TMsgDlgButtons AButtons, int AHelpContext, int ALeft, int ATop);
// The size the box for these arguments asks for, to place it before it is shown.
QSize MessageBoxSize(const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons);

// The application's main window: its first visible top-level main window, or nullptr.
class QWidget;
QWidget *FindMainWindow();

// Windows for message boxes and dialog forms from now on.
void InstallMessageBoxes();
bool MessageBoxesInstalled();
// Where a non-zero help context of a box goes when its Help button is pressed.
extern std::function<void(int AHelpContext)> OnMessageBoxHelp;
