/*
 * Lets the user edit the compare settings through one modal run started by ClassShowModal. The
 * values travel from the shared options object into the controls in ReadSettings and back in
 * WriteSettings, and the second step is taken only after OK, so Cancel leaves the options as they
 * were. The constructor just builds empty controls, which is why ReadSettings must run before the
 * dialog is shown.
 */
#include "app/files/Quillmate.Dialog.Compare.Options.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCompareOptionsDialog::TCompareOptionsDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("CompareOptionsDialog"));
    setWindowTitle(QStringLiteral("Text compare options"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ComboBoxEditorTheme = new QComboBox(this);
    ComboBoxEditorTheme->setObjectName(QStringLiteral("ComboBoxEditorTheme"));
    ComboBoxEditorTheme->setMaxVisibleItems(20);
    auto *themeLabel = new QLabel(QStringLiteral("Editor theme"), this);
    themeLabel->setObjectName(QStringLiteral("LabelEditorTheme"));
    form->addRow(themeLabel, ComboBoxEditorTheme);
    layout->addLayout(form);
    // Each call appends its box below the previous one, so the order of the calls is the order on
    // screen. The object name lets a box be found by name.
    const auto check = [&](const char *AName, const QString &ACaption) {
        auto *box = new QCheckBox(ACaption, this);
        box->setObjectName(QLatin1String(AName));
        layout->addWidget(box);
        return box;
    };
    CheckBoxIgnoreCase = check("CheckBoxIgnoreCase", QStringLiteral("Ignore case"));
    CheckBoxIgnoreBlanks = check("CheckBoxIgnoreBlanks", QStringLiteral("Ignore blanks"));
    CheckBoxShowSpecialChars = check("CheckBoxShowSpecialChars", QStringLiteral("Show special chars"));
    // Takes up spare height when the dialog is enlarged, so the buttons stay at the bottom.
    layout->addStretch();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(QDialog::Accepted); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(QDialog::Rejected); });
    layout->addWidget(buttons);
    Loaded();
    // The height is asked for last, when the layout holds every control.
    resize(360, sizeHint().height());
}

void TCompareOptionsDialog::ReadSettings()
{
    TOptionsContainer *options = OptionsContainer();
    // Emptied first, so that a second call does not list the themes twice.
    ComboBoxEditorTheme->clear();
    ComboBoxEditorTheme->addItems(options->HighlighterColorStrings());
    // A stored theme that is not in the list gives index -1, and the box then shows no selection.
    ComboBoxEditorTheme->setCurrentIndex(ComboBoxEditorTheme->findText(options->CompareColor(), Qt::MatchExactly));
    CheckBoxIgnoreCase->setChecked(options->CompareIgnoreCase());
    CheckBoxIgnoreBlanks->setChecked(options->CompareIgnoreBlanks());
    CheckBoxShowSpecialChars->setChecked(options->CompareShowSpecialChars());
}

void TCompareOptionsDialog::WriteSettings()
{
    TOptionsContainer *options = OptionsContainer();
    // With nothing selected the stored theme is kept; otherwise an unknown theme would be
    // overwritten with an empty name just by pressing OK.
    if (ComboBoxEditorTheme->currentIndex() >= 0)
        options->SetCompareColor(ComboBoxEditorTheme->currentText());
    options->SetCompareIgnoreCase(CheckBoxIgnoreCase->isChecked());
    options->SetCompareIgnoreBlanks(CheckBoxIgnoreBlanks->isChecked());
    options->SetCompareShowSpecialChars(CheckBoxShowSpecialChars->isChecked());
}

bool TCompareOptionsDialog::ClassShowModal(QWidget *AOwner)
{
    // Lives on the stack: closing only hides it, so its controls can still be read below, and it
    // is destroyed on return.
    TCompareOptionsDialog dialog(AOwner);
    dialog.ReadSettings();
    bool accepted;
    if (OnShowModal)
        accepted = OnShowModal(dialog);
    else
        accepted = dialog.ShowModal() == mrOk;
    if (accepted)
        dialog.WriteSettings();
    return accepted;
}
