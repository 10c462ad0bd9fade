#include "platform/MessageDialog.h"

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
    TModalResult ShowModal() override { return ModalResultOfButton(FDefaultButton); }

private:
    TMsgDlgBtn FDefaultButton;
};

TMessageDialogFactory &Factory()
{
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
    return mrNone;
}

std::unique_ptr<TMessageDialogForm> CreateMessageDialogDefaultButton(const QString &AMessage,
                                                                     TMsgDlgType ADialogType,
                                                                     TMsgDlgButtons AButtons,
                                                                     TMsgDlgBtn ADefaultButton)
{
    if (Factory())
        if (auto form = Factory()(AMessage, ADialogType, AButtons, ADefaultButton))
            return form;
    return std::make_unique<THeadlessMessageDialogForm>(ADefaultButton);
}

TMessageDialogFactory SetMessageDialogFactory(TMessageDialogFactory AFactory)
{
    return std::exchange(Factory(), std::move(AFactory));
}
