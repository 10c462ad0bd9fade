/*
 * Asks for one value, a text or a whole number, in a modal window that serves both cases. The
 * constructor creates the edit, the number box and the admin box hidden; each ClassShowModal
 * overload shows what it needs, fills it from AValue, runs the window and writes the answer back
 * only when the result is mrOk. The admin choice has no variable of its own for the caller: it
 * travels inside the text as a marker, which is taken out before editing and appended again
 * afterwards.
 */
#include "app/framework/Vimbrel.Dialog.InputQuery.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {
// This is part of the value itself and so stays the same in every language, unlike the caption of
// the box.
const QString InputQueryAdminMarker = QStringLiteral("(admin)");
}

TInputQueryDialog::TInputQueryDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("InputQueryDialog"));
    setWindowTitle(QStringLiteral("Caption"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    PanelTop = new QWidget(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto *top = new QVBoxLayout(PanelTop);
    top->setContentsMargins(0, 0, 0, 0);
    EditValue = new TMyEdit(PanelTop);
    EditValue->setObjectName(QStringLiteral("EditValue"));
    EditValue->hide();
    top->addWidget(EditValue);
    // Digits only and no negative numbers; bounds come from the question.
    SpinEdit = new QSpinBox(PanelTop);
    SpinEdit->setObjectName(QStringLiteral("SpinEdit"));
    // A bound of 0 in the question is not applied, so this range is what remains then; Qt's own
    // default would stop at 99.
    SpinEdit->setRange(0, INT_MAX);
    SpinEdit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    SpinEdit->hide();
    top->addWidget(SpinEdit);
    CheckBoxAdmin = new QCheckBox(QStringLiteral(" Admin"), PanelTop);
    CheckBoxAdmin->setObjectName(QStringLiteral("CheckBoxAdmin"));
    CheckBoxAdmin->hide();
    top->addWidget(CheckBoxAdmin);
    layout->addWidget(PanelTop);
    layout->addStretch(1);

    PanelButtons = new QWidget(this);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    auto *buttons = new QHBoxLayout(PanelButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButtons);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    buttons->addWidget(ButtonOK);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonCancel);
    layout->addWidget(PanelButtons);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    resize(168, 86);
    Loaded();
}

// For "cmd  (admin) x" the marker is found at 5, the two blanks before it move the cut back to 3,
// and "cmd" + " x" gives "cmd x". The search is case-sensitive, and later markers stay in the
// text.
QString TInputQueryDialog::WithoutAdminMarker(const QString &AValue)
{
    const qsizetype at = AValue.indexOf(InputQueryAdminMarker);
    if (at < 0)
        return AValue;
    qsizetype from = at;
    while (from > 0 && AValue.at(from - 1) == u' ')
        --from;
    return AValue.left(from) + AValue.mid(at + InputQueryAdminMarker.size());
}

int TInputQueryDialog::ClassShowModal(QWidget *AOwner, const QString &ACaption, QString &AValue, int AWidth,
                                      bool AShowAdmin, bool AMasked)
{
    TInputQueryDialog dialog(AOwner);
    dialog.setSizeGripEnabled(true);
    // Qt keeps widths in device-independent pixels, so the width needs no scaling of its own.
    if (AWidth > 0)
        dialog.resize(AWidth, dialog.height());
    SetFormCaption(&dialog, ACaption);
    dialog.EditValue->show();
    if (AMasked)
        dialog.EditValue->setEchoMode(QLineEdit::Password);
    // Stays false when the box is not offered, so a marker in AValue is then shown and edited like
    // any other text.
    bool admin = false;
    if (AShowAdmin) {
        dialog.CheckBoxAdmin->setText(QLatin1Char(' ') +
                                      LanguageDataModule->GetConstant(QStringLiteral("Admin")));
        admin = AValue.contains(InputQueryAdminMarker);
        dialog.CheckBoxAdmin->setChecked(admin);
        dialog.CheckBoxAdmin->show();
    }
    dialog.EditValue->setText(admin ? WithoutAdminMarker(AValue) : AValue);
    dialog.EditValue->selectAll();
    dialog.EditValue->setFocus();
    const int result = dialog.ShowModal();
    if (result != mrOk)
        return result;
    AValue = dialog.EditValue->text();
    // "dir" with the box ticked comes back as "dir (admin)"; asked again with that value, the edit
    // shows "dir" and the box is ticked.
    if (AShowAdmin && dialog.CheckBoxAdmin->isChecked())
        AValue += QLatin1Char(' ') + InputQueryAdminMarker;
    return result;
}

int TInputQueryDialog::ClassShowModal(QWidget *AOwner, const QString &ACaption, int &AValue, int AMinValue,
                                      int AMaxValue)
{
    TInputQueryDialog dialog(AOwner);
    dialog.setSizeGripEnabled(true);
    QString caption = ACaption;
    // Bounds 1 and 80 add " 1-80" to the caption; 0 and 80 add nothing, though the maximum of 80
    // still holds below.
    if (AMinValue != 0 && AMaxValue != 0)
        caption += QStringLiteral(" %1-%2").arg(AMinValue).arg(AMaxValue);
    SetFormCaption(&dialog, caption);
    QSpinBox *spin = dialog.SpinEdit;
    if (AMaxValue != 0)
        spin->setMaximum(AMaxValue);
    if (AMinValue != 0)
        spin->setMinimum(AMinValue);
    // The box forces the value into its bounds: 100 with bounds 1 and 80 shows 80, and OK then
    // returns 80 even if nothing was typed.
    spin->setValue(AValue);
    spin->show();
    spin->selectAll();
    spin->setFocus();
    const int result = dialog.ShowModal();
    if (result == mrOk) {
        // A half-typed number counts as far as the box accepts it.
        spin->interpretText();
        AValue = spin->value();
    }
    return result;
}
