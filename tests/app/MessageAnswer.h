#pragma once
// Message boxes that answer at once, for the window and document tests' dialog factory.
#include "platform/MessageDialog.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class TAnswer : public TMessageDialogForm
{
public:
    explicit TAnswer(int AResult = mrOk) : FResult(AResult) {}
    void SetHelpContext(int) override {}
    void SetHelpFile(const QString &) override {}
    void CentreOnMainForm() override {}
    TModalResult ShowModal() override { return FResult; }

private:
    int FResult;
};

// A factory that records every message in AAsked and answers with the front of AAnswers, or with the
// box's default button once the queue is empty. Both must outlive the factory.
inline TMessageDialogFactory AnswerFromQueue(QStringList &AAsked, std::deque<int> &AAnswers)
{
    return [&AAsked, &AAnswers](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm> {
        AAsked << AMessage;
        int answer = ModalResultOfButton(ADefault);
        if (!AAnswers.empty()) {
            answer = AAnswers.front();
            AAnswers.pop_front();
        }
        return std::make_unique<TAnswer>(answer);
    };
}
