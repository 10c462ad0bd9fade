#pragma once
// A message box that answers at once with a given result, for the window tests' dialog factory.
#include "platform/MessageDialog.h"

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
