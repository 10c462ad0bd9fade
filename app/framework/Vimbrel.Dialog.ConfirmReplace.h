#pragma once
// The question asked for each hit of a replace with prompt: Yes, No, Cancel or Yes to all. It stays
// on top and comes back where the user left it, as far as a settings file is in use.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QLabel;
class QPushButton;

class TConfirmReplaceDialog : public TBaseDialog
{
    Q_OBJECT

public:
    // The stored layout: caption "Confirm Replace", fixed size, client area 331 x 77, the question
    // icon and the word-wrapped question above a row of four buttons.
    explicit TConfirmReplaceDialog(QWidget *AOwner = nullptr);
    // Keeps the position in the settings file.
    ~TConfirmReplaceDialog() override;

    // Asks AConfirmText: mrYes (6), mrNo (7), mrCancel (2, also Esc and the title-bar button) or
    // mrYesToAll (14).
    static int ClassShowModal(QWidget *AOwner, const QString &AConfirmText);

    void FormShow(QObject *ASender) override;

    QLabel *Image = nullptr;
    QLabel *LabelConfirmation = nullptr;
    QPushButton *ButtonYes = nullptr;
    QPushButton *ButtonNo = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonYesToAll = nullptr;

private:
    bool FPositioned = false;
};
