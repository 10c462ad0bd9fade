#pragma once
// The one-value question: a text (optionally masked, optionally with the " Admin" box that marks a
// command to run with administrator rights) or a whole number within bounds.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QWidget;
class TMyEdit;

class TInputQueryDialog : public TBaseDialog
{
    Q_OBJECT

public:
    // The stored layout: caption "Caption", client area 168 x 86, OK and Cancel at the bottom right,
    // the edit, the number box and the admin box hidden until a form of the question shows one.
    explicit TInputQueryDialog(QWidget *AOwner = nullptr);

    // Text form. With AShowAdmin the box is ticked when AValue holds "(admin)", and the first marker
    // is left out of the edit with the blanks before it; on OK a ticked box puts " (admin)" back at
    // the end. AMasked hides the typed characters (passwords). AValue changes only on OK.
    static int ClassShowModal(QWidget *AOwner, const QString &ACaption, QString &AValue, int AWidth,
                              bool AShowAdmin, bool AMasked = false);
    // Number form. The caption gets " min-max" only when both bounds are non-zero; only non-zero
    // bounds limit the value. AValue changes only on OK.
    static int ClassShowModal(QWidget *AOwner, const QString &ACaption, int &AValue, int AMinValue,
                              int AMaxValue);

    // The text the edit shows for AValue when the admin box is ticked: the first "(admin)" taken out
    // together with the blanks right before it.
    static QString WithoutAdminMarker(const QString &AValue);

    QWidget *PanelTop = nullptr;
    QWidget *PanelButtons = nullptr;
    TMyEdit *EditValue = nullptr;
    QSpinBox *SpinEdit = nullptr;
    QCheckBox *CheckBoxAdmin = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
};
