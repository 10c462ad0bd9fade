/*
 * Funnels the application's questions and reports into MessageDialogCentered, which picks the
 * thread, the hook or the real box, and the position. The confirm, ask and show helpers only
 * choose title, text and buttons and interpret the result. Their titles come from
 * LanguageDataModule on the calling thread, so that module must exist before they are used.
 * ShowMessageBoxDefaultCaption and CreateMessageDialogForm bypass this route and go straight to
 * the lower layer.
 */
#include "app/framework/Vimbrel.Messages.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "platform/Format.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace {

using B = TMsgDlgBtn;

// The one shared hook, created on first use, so it can be set at any point of start-up. An empty
// function means that no hook is set.
TMessageBoxHook &MessageBoxHook()
{
    static TMessageBoxHook hook;
    return hook;
}

} // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook AHook)
{
    // The old hook is moved out before the new one goes in, so a caller can put it back later by
    // passing the returned value to this function.
    TMessageBoxHook old = std::move(MessageBoxHook());
    MessageBoxHook() = std::move(AHook);
    return old;
}

TModalResult MessageDialogCentered(const QString &ATitle, const QString &AText, TMsgDlgType ADialogType,
                                   TMsgDlgButtons AButtons, bool AUseMainWindow)
{
    // Work that runs on a worker thread while the windows go on painting reports through the
    // user-interface thread, which shows the box and keeps processing events while it waits.
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        // Once the application object is being destroyed, a queued call may never be run, and the
        // blocking wait below would not end.
        if (QCoreApplication::closingDown())
            return mrNone;
        TModalResult result = mrNone;
        // The call re-enters this function on the user-interface thread, where the thread test
        // fails and the box is shown. Capturing by reference is sound because this thread waits
        // until the lambda has finished. The user-interface thread must not itself be waiting for
        // this worker, or neither can go on.
        QMetaObject::invokeMethod(
            application,
            [&] { result = MessageDialogCentered(ATitle, AText, ADialogType, AButtons, AUseMainWindow); },
            Qt::BlockingQueuedConnection);
        return result;
    }
    // Checked before any window is measured or looked up, so a hook also works without windows. It
    // runs on the application's thread when the request came from a worker.
    if (MessageBoxHook())
        return MessageBoxHook()(ATitle, AText, ADialogType, AButtons);
    if (!MessageBoxesInstalled())
        return ShowMessageBox(ATitle, AText, ADialogType, AButtons, 0, -1, -1);
    const QSize size = MessageBoxSize(AText, ADialogType, AButtons);
    QWidget *anchor = AUseMainWindow ? nullptr : QApplication::activeWindow();
    if (!anchor)
        anchor = FindMainWindow();
    QPoint centre;
    if (anchor) {
        const QRect frame = anchor->frameGeometry();
        // Half the width is added to the left edge. A frame at 100 that is 800 wide gives 500, and
        // a box 300 wide then starts at 500 - 150 = 350.
        centre = QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        centre = QPoint(area.left() + area.width() / 2, area.top() + area.height() / 2);
    }
    const int left = centre.x() - size.width() / 2;
    const int top = centre.y() - size.height() / 2;
    return ShowMessageBox(ATitle, AText, ADialogType, AButtons, 0, left, top);
}

bool ConfirmYesNo(const QString &AText, bool AUseMainWindow)
{
    // Only mrYes counts as consent; No, a cancelled box and the mrNone returned during shutdown
    // all give false.
    return MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Confirmation")), AText,
                                 TMsgDlgType::mtConfirmation, {B::mbYes, B::mbNo}, AUseMainWindow) == mrYes;
}

bool ConfirmYesNoFormat(const QString &APattern, const QVariantList &AArgs, TMsgDlgType ADialogType)
{
    return MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Confirmation")),
                                 Format(APattern, AArgs), ADialogType, {B::mbYes, B::mbNo}) == mrYes;
}

TModalResult AskSaveChanges(bool AShowCancel, const QString &AText)
{
    TMsgDlgButtons buttons{B::mbYes, B::mbNo};
    if (AShowCancel)
        buttons.Include(B::mbCancel);
    // The language module's message is looked up only when the caller brings no text.
    const QString text = AText.isEmpty() ? LanguageDataModule->GetYesOrNoMessage(QStringLiteral("SaveChanges")) : AText;
    return MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Confirmation")), text,
                                 TMsgDlgType::mtConfirmation, buttons);
}

void ShowInformation(const QString &AText)
{
    MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Information")), AText,
                          TMsgDlgType::mtInformation, {B::mbOK});
}

void ShowError(const QString &AText)
{
    MessageDialogCentered(LanguageDataModule->GetConstant(QStringLiteral("Error")), AText, TMsgDlgType::mtError,
                          {B::mbOK});
}

void ShowErrorFormat(const QString &APattern, const QVariantList &AArgs)
{
    ShowError(Format(APattern, AArgs));
}

std::unique_ptr<TMessageDialogForm> CreateMessageDialogForm(const QString &, const QString &AText,
                                                            TMsgDlgType ADialogType, TMsgDlgButtons AButtons)
{
    // The default button of the platform's dialog: OK, else Yes, else the first of the set.
    TMsgDlgBtn defaultButton = B::mbOK;
    // Without OK or Yes, the set is scanned in enumerator order, so the button declared first
    // wins, whatever order the caller listed them in. An empty set leaves the default at OK.
    if (!AButtons.Contains(B::mbOK)) {
        if (AButtons.Contains(B::mbYes))
            defaultButton = B::mbYes;
        else
            for (int i = 0; i <= static_cast<int>(B::mbClose); ++i)
                if (AButtons.Contains(static_cast<B>(i))) {
                    defaultButton = static_cast<B>(i);
                    break;
                }
    }
    return CreateMessageDialogDefaultButton(AText, ADialogType, AButtons, defaultButton);
}

TModalResult ShowMessageBoxDefaultCaption(const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                          int AHelpContext)
{
    // Calls the box directly, so neither the hook nor the switch to the user-interface thread
    // applies; call it on that thread.
    return ShowMessageBox(QString(), AText, ADialogType, AButtons, AHelpContext, -1, -1);
}
