/*
 * Edits one highlight-line rule in a modal dialog. ClassShowModal fills the controls from the
 * caller's record, runs the dialog and copies the values back after OK. The OK button goes through
 * ButtonOKClick, which refuses an empty pattern, while Cancel ends the dialog directly. When
 * AppParams.UseIni is set, showEvent restores the size and position that done stored under the
 * same section and key names, so the two must be changed together.
 */
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label is not put in the layout; a gap is left above the control for it instead. The caption
// is set first because the gap is measured from it: a label 16 pixels high gives a gap of 18.
void AddHighlightLineRow(QVBoxLayout *ALayout, QWidget *AControl, QLabel *ALabel, const QString &ACaption)
{
    ALabel->setText(ACaption);
    ALayout->addSpacing(ALabel->sizeHint().height() + 2);
    ALayout->addWidget(AControl);
}

// Shared by the background and foreground boxes, so both offer the same kinds of colour.
TColorBoxStyle HighlightLineColorStyle()
{
    return {TColorBoxStyles::cbStandardColors, TColorBoxStyles::cbExtendedColors,
            TColorBoxStyles::cbSystemColors, TColorBoxStyles::cbCustomColor, TColorBoxStyles::cbPrettyNames};
}

} // namespace

THighlightLineEditDialog::THighlightLineEditDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("HighlightLineEditDialog"));
    setWindowTitle(QStringLiteral("Highlight line"));
    resize(360, 250);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    ComboBoxHighlighter = new TMyComboBox(this);
    ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
    // Lets the user type a name that isn't in the list or leave the field empty. ClassShowModal
    // also needs it, since a combo box has a line edit only when editable.
    ComboBoxHighlighter->setEditable(true);
    ComboBoxHighlighter->setMaxVisibleItems(20);
    AddHighlightLineRow(layout, ComboBoxHighlighter, ComboBoxHighlighter->BoundLabel(),
                        QStringLiteral("Highlighter"));
    EditPattern = new TMyEdit(this);
    EditPattern->setObjectName(QStringLiteral("EditPattern"));
    AddHighlightLineRow(layout, EditPattern, EditPattern->BoundLabel(), QStringLiteral("Pattern"));
    ColorComboBoxBackground = new TMyColorComboBox(this);
    ColorComboBoxBackground->setObjectName(QStringLiteral("ColorComboBoxBackground"));
    ColorComboBoxBackground->SetStyle(HighlightLineColorStyle());
    AddHighlightLineRow(layout, ColorComboBoxBackground, ColorComboBoxBackground->BoundLabel(),
                        QStringLiteral("Background color"));
    ColorComboBoxForeground = new TMyColorComboBox(this);
    ColorComboBoxForeground->setObjectName(QStringLiteral("ColorComboBoxForeground"));
    ColorComboBoxForeground->SetStyle(HighlightLineColorStyle());
    AddHighlightLineRow(layout, ColorComboBoxForeground, ColorComboBoxForeground->BoundLabel(),
                        QStringLiteral("Foreground color"));
    CheckBoxIgnoreCase = new QCheckBox(QStringLiteral("Ignore case"), this);
    CheckBoxIgnoreCase->setObjectName(QStringLiteral("CheckBoxIgnoreCase"));
    layout->addWidget(CheckBoxIgnoreCase);
    layout->addStretch(1);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    // Connected to the check and not straight to done, so a click on OK can leave the dialog open.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

bool THighlightLineEditDialog::ClassShowModal(QWidget *AOwner, THighlightLineRecord &ARecord)
{
    THighlightLineEditDialog dialog(AOwner);
    QString hint = LanguageDataModule->GetConstant(QStringLiteral("UseOnAllHighlighters"));
    // The placeholder appears only while the field is empty, which is how an empty highlighter
    // name is explained to the user. The English text is used when the language data gives none.
    dialog.ComboBoxHighlighter->lineEdit()->setPlaceholderText(
        hint.isEmpty() ? QStringLiteral("Use on all highlighters") : hint);
    dialog.ComboBoxHighlighter->addItems(OptionsContainer()->HighlighterStrings());
    // Must follow addItems: filling an empty combo box selects its first entry and would put that
    // name in the edit field, even for a record with an empty name.
    dialog.ComboBoxHighlighter->setEditText(ARecord.HighlighterName);
    dialog.EditPattern->setText(ARecord.Pattern);
    dialog.ColorComboBoxBackground->SetColorText(ARecord.Background);
    dialog.ColorComboBoxForeground->SetColorText(ARecord.Foreground);
    dialog.CheckBoxIgnoreCase->setChecked(ARecord.IgnoreCase);
    if (dialog.ShowModal() != mrOk)
        return false;
    // In an editable combo box currentText is the text in the field, so a typed name is kept even
    // if no list entry matches it.
    ARecord.HighlighterName = dialog.ComboBoxHighlighter->currentText();
    ARecord.Pattern = dialog.EditPattern->text();
    ARecord.Background = dialog.ColorComboBoxBackground->ColorText();
    ARecord.Foreground = dialog.ColorComboBoxForeground->ColorText();
    ARecord.IgnoreCase = dialog.CheckBoxIgnoreCase->isChecked();
    return true;
}

void THighlightLineEditDialog::ButtonOKClick()
{
    if (EditPattern->IsEmpty()) {
        QString message = LanguageDataModule->GetErrorMessage(QStringLiteral("EnterPattern"));
        // Returning without done keeps the dialog open with everything the user has entered.
        ShowError(message.isEmpty() ? QStringLiteral("Enter pattern.") : message);
        return;
    }
    done(mrOk);
}

void THighlightLineEditDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // The current width and height are the defaults, so a missing entry leaves that dimension
        // alone. Size comes before position, so PositionForm meets the dialog at its restored
        // size.
        resize(ini.ReadInteger(QStringLiteral("HighlightLineSize"), QStringLiteral("Width"), width()),
               ini.ReadInteger(QStringLiteral("HighlightLineSize"), QStringLiteral("Height"), height()));
        PositionForm(this,
                     ini.ReadInteger(QStringLiteral("HighlightLinePosition"), QStringLiteral("Left"), 0),
                     ini.ReadInteger(QStringLiteral("HighlightLinePosition"), QStringLiteral("Top"), 0));
    } else {
        PositionForm(this, 0, 0);
    }
    if (EditPattern->isEnabled()) {
        EditPattern->setFocus(Qt::OtherFocusReason);
        // Puts the cursor after the last character with nothing selected, so typing extends an
        // existing pattern and doesn't replace it.
        EditPattern->deselect();
        EditPattern->setCursorPosition(static_cast<int>(EditPattern->text().size()));
    }
}

// QDialog also sends Escape and the window's close button here through reject, so the geometry is
// saved on Cancel as well as on OK. It is read before the base call, while the dialog is still
// open.
void THighlightLineEditDialog::done(int AResult)
{
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(QStringLiteral("HighlightLineSize"), QStringLiteral("Width"), width());
        ini.WriteInteger(QStringLiteral("HighlightLineSize"), QStringLiteral("Height"), height());
        ini.WriteInteger(QStringLiteral("HighlightLinePosition"), QStringLiteral("Left"), x());
        ini.WriteInteger(QStringLiteral("HighlightLinePosition"), QStringLiteral("Top"), y());
        ini.UpdateFile();
    }
    TBaseDialog::done(AResult);
}
