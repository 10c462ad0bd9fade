/*
 * Asks the user a question in a message box and returns the answer as a modal result. There are
 * two ways in: the dialog form, created through a replaceable factory, and ShowMessageBox, which
 * runs a box directly. Both use the same QMessageBox subclass once InstallMessageBoxes has set the
 * flag and the factory. Before that no window appears: the form answers with its default button
 * and ShowMessageBox with its first. The form shows every button of the set, while ShowMessageBox
 * first reduces the set to a fixed combination.
 */
#include "platform/MessageDialog.h"

#include "platform/ResourceStrings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace {

// Stands in for the dialog where no window system is wired up: nothing is shown and the default
// button is taken.
class THeadlessMessageDialogForm final : public TMessageDialogForm
{
public:
    explicit THeadlessMessageDialogForm(TMsgDlgBtn ADefaultButton) : FDefaultButton(ADefaultButton) {}
    void SetHelpContext(int) override {}
    void SetHelpFile(const QString &) override {}
    void CentreOnMainForm() override {}
    // The answer comes at once, without an event loop, so callers also run where there is no
    // QApplication.
    TModalResult ShowModal() override { return ModalResultOfButton(FDefaultButton); }

private:
    TMsgDlgBtn FDefaultButton;
};

TMessageDialogFactory &Factory()
{
    // A local static is built on first use, so the factory can be set during the start-up of other
    // files. The reference lets SetMessageDialogFactory replace it in place.
    static TMessageDialogFactory factory;
    return factory;
}

} // namespace

TModalResult ModalResultOfButton(TMsgDlgBtn AButton)
{
    switch (AButton) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    case TMsgDlgBtn::mbAll:
        return mrAll;
    case TMsgDlgBtn::mbNoToAll:
        return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return mrYesToAll;
    case TMsgDlgBtn::mbHelp:
        return mrHelp;
    case TMsgDlgBtn::mbClose:
        return mrClose;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new button lacks a case.
    return mrNone;
}

std::unique_ptr<TMessageDialogForm> CreateMessageDialogDefaultButton(const QString &AMessage,
                                                                     TMsgDlgType ADialogType,
                                                                     TMsgDlgButtons AButtons,
                                                                     TMsgDlgBtn ADefaultButton)
{
    // An empty factory and one that returns null both lead to the headless form, so the caller
    // gets a form either way.
    if (Factory())
        if (auto form = Factory()(AMessage, ADialogType, AButtons, ADefaultButton))
            return form;
    return std::make_unique<THeadlessMessageDialogForm>(ADefaultButton);
}

TMessageDialogFactory SetMessageDialogFactory(TMessageDialogFactory AFactory)
{
    // The former factory is handed back, so a caller can put it back later.
    return std::exchange(Factory(), std::move(AFactory));
}

// The windowed boxes.

std::function<void(int)> OnMessageBoxHelp;

namespace {

bool &Installed()
{
    static bool installed = false;
    return installed;
}

const TResourceString &ButtonCaption(TMsgDlgBtn AButton)
{
    switch (AButton) {
    case TMsgDlgBtn::mbYes:
        return SMsgDlgYes;
    case TMsgDlgBtn::mbNo:
        return SMsgDlgNo;
    case TMsgDlgBtn::mbOK:
        return SMsgDlgOK;
    case TMsgDlgBtn::mbCancel:
        return SMsgDlgCancel;
    case TMsgDlgBtn::mbAbort:
        return SMsgDlgAbort;
    case TMsgDlgBtn::mbRetry:
        return SMsgDlgRetry;
    case TMsgDlgBtn::mbIgnore:
        return SMsgDlgIgnore;
    case TMsgDlgBtn::mbAll:
        return SMsgDlgAll;
    case TMsgDlgBtn::mbNoToAll:
        return SMsgDlgNoToAll;
    case TMsgDlgBtn::mbYesToAll:
        return SMsgDlgYesToAll;
    case TMsgDlgBtn::mbHelp:
        return SMsgDlgHelp;
    case TMsgDlgBtn::mbClose:
        return SMsgDlgClose;
    }
    return SMsgDlgOK;
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn AButton)
{
    // The role affects where the button box places a button, not the answer, which Run finds by
    // the button itself. Retry, Ignore and Help fall to ActionRole.
    switch (AButton) {
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbYesToAll:
        return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll:
        return QMessageBox::NoRole;
    case TMsgDlgBtn::mbOK:
    case TMsgDlgBtn::mbAll:
        return QMessageBox::AcceptRole;
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbAbort:
    case TMsgDlgBtn::mbClose:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon IconOf(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message box whose buttons answer with modal results. Closing it without a button answers
// mrCancel; Escape presses the box's escape button and does nothing when it has none. The Help
// button does not end the box.
class TMessageBoxWindow final : public QMessageBox
{
public:
    TMessageBoxWindow(QWidget *AParent, const QString &ATitle, const QString &AText, TMsgDlgType AType,
                      const std::vector<TMsgDlgBtn> &AButtons, TMsgDlgBtn ADefault, int AHelpContext)
        : QMessageBox(AParent), FHelpContext(AHelpContext)
    {
        setObjectName(QStringLiteral("MessageBox"));
        setWindowTitle(ATitle);
        setText(AText);
        // Plain text keeps Qt from reading a message with angle brackets, such as a file name or a
        // piece of HTML, as rich text.
        setTextFormat(Qt::PlainText);
        setIcon(IconOf(AType));
        if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
            setLayoutDirection(Qt::RightToLeft);
        bool hasDefault = false;
        for (TMsgDlgBtn b : AButtons) {
            QPushButton *button = addButton(LoadResString(ButtonCaption(b)), RoleOf(b));
            button->setObjectName(QStringLiteral("Button%1").arg(static_cast<int>(b)));
            // The list keeps the order of AButtons, which the default choice and the copied text
            // rely on. The box owns the buttons; the list only points at them.
            FResults.push_back({button, b});
            if (b == TMsgDlgBtn::mbHelp) {
                // Help answers in place: its click goes to the help, not to the box's button box,
                // which would end the box.
                if (auto *buttons = findChild<QDialogButtonBox *>())
                    QObject::disconnect(button, &QAbstractButton::clicked, buttons, nullptr);
                QObject::connect(button, &QAbstractButton::clicked, this, [this] {
                    if (FHelpContext != 0 && OnMessageBoxHelp)
                        OnMessageBoxHelp(FHelpContext);
                });
            }
            // Only the first match counts, should the list name a button twice.
            if (b == ADefault && !hasDefault) {
                setDefaultButton(button);
                hasDefault = true;
            }
            if (b == TMsgDlgBtn::mbCancel)
                setEscapeButton(button);
        }
        // A default that is not among the buttons gives way to the first one: mbYes asked of OK
        // and Cancel selects OK.
        if (!hasDefault && !FResults.empty())
            setDefaultButton(FResults.front().first);
        // In a box with OK alone, Escape presses OK and Run returns mrOk, whereas closing the
        // window still gives mrCancel.
        if (!escapeButton() && AButtons.size() == 1 && AButtons.front() == TMsgDlgBtn::mbOK)
            setEscapeButton(FResults.front().first);
    }

    TModalResult Run()
    {
        // The return value of exec is not used, since for custom buttons it is not a documented
        // code; the clicked button is looked up instead. A closed box has none and falls through
        // to mrCancel. Help never shows up here, as its click does not reach the button box.
        exec();
        if (QAbstractButton *clicked = clickedButton())
            for (const auto &[button, kind] : FResults)
                if (button == clicked)
                    return ModalResultOfButton(kind);
        return mrCancel;
    }

protected:
    void closeEvent(QCloseEvent *AEvent) override
    {
        // QMessageBox refuses a close without an escape button; every box here may be closed.
        QDialog::closeEvent(AEvent);
    }
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        // Left to itself, QMessageBox would pick an escape button, for example the No of a Yes and
        // No box, and Escape would then answer No. Swallowing the key makes the user choose.
        if (AEvent->key() == Qt::Key_Escape && !escapeButton()) {
            AEvent->accept();
            return;
        }
        // Ctrl+C copies the box as a message box of the desktop the program was made for does:
        // title, text and buttons between dashed lines, for a user to paste into a report.
        if (AEvent->matches(QKeySequence::Copy)) {
            const QString line = QStringLiteral("---------------------------\n");
            QStringList captions;
            // The ampersand marks the shortcut letter, so "&Yes" is copied as "Yes".
            for (const auto &entry : FResults)
                captions << entry.first->text().remove(QLatin1Char('&'));
            QGuiApplication::clipboard()->setText(
                line + windowTitle() + QLatin1Char('\n') + line + text() + QLatin1Char('\n') + line +
                captions.join(QStringLiteral("   ")) + QLatin1Char('\n') + line);
            AEvent->accept();
            return;
        }
        QMessageBox::keyPressEvent(AEvent);
    }

private:
    std::vector<std::pair<QPushButton *, TMsgDlgBtn>> FResults;
    int FHelpContext;
};

QWidget *ActiveWindow()
{
    return QApplication::activeWindow();
}

QString CaptionOfType(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning:
        return SMsgDlgWarning;
    case TMsgDlgType::mtError:
        return SMsgDlgError;
    case TMsgDlgType::mtInformation:
        return SMsgDlgInformation;
    case TMsgDlgType::mtConfirmation:
        return SMsgDlgConfirm;
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom box has no caption of its own and shows the application's name.
    return QCoreApplication::applicationName();
}

std::vector<TMsgDlgBtn> FormButtons(TMsgDlgButtons AButtons)
{
    std::vector<TMsgDlgBtn> buttons;
    // Buttons come out in the enum's order, not the order in which the caller named them. The loop
    // ends at mbClose, so a button declared after it would be left out.
    for (int i = 0; i <= static_cast<int>(TMsgDlgBtn::mbClose); ++i)
        if (AButtons.Contains(static_cast<TMsgDlgBtn>(i)))
            buttons.push_back(static_cast<TMsgDlgBtn>(i));
    // An empty set would give a box with nothing to press, so it gets OK.
    if (buttons.empty())
        buttons.push_back(TMsgDlgBtn::mbOK);
    return buttons;
}

// The dialog form of the lower layers over the same box: the type's translated caption and every
// button of the set.
class TWindowedMessageDialogForm final : public TMessageDialogForm
{
public:
    TWindowedMessageDialogForm(const QString &AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                               TMsgDlgBtn ADefault)
        : FBox(new TMessageBoxWindow(ActiveWindow(), CaptionOfType(AType), AMessage, AType, FormButtons(AButtons),
                                     ADefault, 0))
    {}
    // The box is a child of the window active at its creation, which may delete it first. The
    // QPointer is then null and deleting null does nothing.
    ~TWindowedMessageDialogForm() override { delete FBox.data(); }
    void SetHelpContext(int) override {}
    void SetHelpFile(const QString &) override {}
    void CentreOnMainForm() override
    {
        // The box has not been shown yet and has no final size, so the size hint serves for
        // centring.
        QWidget *anchor = FindMainWindow();
        const QPoint centre = anchor ? anchor->frameGeometry().center()
                                     : QGuiApplication::primaryScreen()->geometry().center();
        const QSize size = FBox->sizeHint();
        FBox->move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    }
    // A box destroyed together with its parent window answers as if it had been cancelled.
    TModalResult ShowModal() override { return FBox ? FBox->Run() : mrCancel; }

private:
    QPointer<TMessageBoxWindow> FBox;
};

} // namespace

std::vector<TMsgDlgBtn> MessageBoxButtons(TMsgDlgButtons AButtons)
{
    using B = TMsgDlgBtn;
    std::vector<B> buttons;
    // The set is matched to fixed combinations, and the order of the tests decides: OK wins over
    // Yes. Missing partners are added, so Yes with Cancel becomes Yes, No and Cancel, and Retry
    // alone becomes Retry and Cancel. Buttons outside these groups, such as mbAll, are dropped,
    // and a set without a match gets OK. The result is never empty, so callers may use front().
    if (AButtons.Contains(B::mbOK)) {
        buttons = {B::mbOK};
        if (AButtons.Contains(B::mbCancel))
            buttons.push_back(B::mbCancel);
    } else if (AButtons.Contains(B::mbAbort) || AButtons.Contains(B::mbIgnore)) {
        buttons = {B::mbAbort, B::mbRetry, B::mbIgnore};
    } else if (AButtons.Contains(B::mbYes) || AButtons.Contains(B::mbNo)) {
        buttons = {B::mbYes, B::mbNo};
        if (AButtons.Contains(B::mbCancel))
            buttons.push_back(B::mbCancel);
    } else if (AButtons.Contains(B::mbRetry)) {
        buttons = {B::mbRetry, B::mbCancel};
    } else {
        buttons = {B::mbOK};
    }
    if (AButtons.Contains(B::mbHelp))
        buttons.push_back(B::mbHelp);
    return buttons;
}

QSize MessageBoxSize(const QString &AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons)
{
    if (!Installed())
        return {};
    const auto buttons = MessageBoxButtons(AButtons);
    TMessageBoxWindow box(nullptr, QString(), AText, ADialogType, buttons, buttons.front(), 0);
    // The box is never shown, so the style has to be applied by hand before the hint reflects its
    // fonts and margins.
    box.ensurePolished();
    return box.sizeHint();
}

TModalResult ShowMessageBox(const QString &ATitle, const QString &AText, TMsgDlgType ADialogType,
                            TMsgDlgButtons AButtons, int AHelpContext, int ALeft, int ATop)
{
    const auto buttons = MessageBoxButtons(AButtons);
    // Without windows the first button answers: Yes and No gives mrYes, OK and Cancel gives mrOk.
    if (!Installed())
        return ModalResultOfButton(buttons.front());
    // The entries are indexed by the numeric value of the dialog type, so they must keep the
    // enum's order.
    static const char16_t *const fallback[] = {u"Warning", u"Error", u"Information", u"Confirm", u""};
    const QString title = ATitle.isEmpty() ? QString::fromUtf16(fallback[static_cast<int>(ADialogType)]) : ATitle;
    // The box runs its own event loop, in which this window may be destroyed; the QPointer then
    // reads null and the steps after Run are skipped.
    QPointer<QWidget> previous = ActiveWindow();
    TMessageBoxWindow box(previous, title, AText, ADialogType, buttons, buttons.front(), AHelpContext);
    // Only -1 for both leaves the placing to Qt; with 100 and -1 the box moves to x 100, y -1.
    if (ALeft != -1 || ATop != -1)
        box.move(ALeft, ATop);
    const TModalResult result = box.Run();
    if (previous) {
        // Activation and focus go back to where the user was, so typing continues in the same
        // widget.
        previous->activateWindow();
        if (QWidget *focus = previous->focusWidget())
            focus->setFocus();
    }
    return result;
}

QWidget *FindMainWindow()
{
    // With several visible main windows the first in Qt's list is taken, and that list has no
    // promised order.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

void InstallMessageBoxes()
{
    // The flag opens ShowMessageBox and MessageBoxSize, the factory the dialog form; both are set
    // here so that the two ways agree. A factory set earlier is dropped.
    Installed() = true;
    SetMessageDialogFactory([](const QString &AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                               TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm> {
        return std::make_unique<TWindowedMessageDialogForm>(AMessage, AType, AButtons, ADefault);
    });
}

bool MessageBoxesInstalled()
{
    return Installed();
}
