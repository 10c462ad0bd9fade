/*
 * Asks for a directory tab's root folder, name and display options. A caller presets the controls
 * through the setters, runs Open and reads the getters when it returns true; the values are held
 * in the controls alone. The two position boxes exchange plain indexes with the caller, so their
 * texts can be replaced by translated ones in Open without touching the choice. Root paths get a
 * closing slash on the way in and on the way out.
 */
#include "app/files/Quillmate.Dialog.DirectoryTab.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QCheckBox>
#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ends a path with exactly the slash it lacks: "/srv/www" becomes "/srv/www/", and "/srv/www/"
// stays. Empty text stays empty, since adding a slash would turn "no folder" into the file
// system's root.
QString DirectoryTabWithSeparator(QString AText)
{
    if (!AText.isEmpty() && !AText.endsWith(QLatin1Char('/')))
        AText += QLatin1Char('/');
    return AText;
}

} // namespace

TDirectoryTabDialog::TDirectoryTabDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("DirectoryTabDialog"));
    setWindowTitle(QStringLiteral("Open Directory"));
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Maps 0 to 255 onto 0 to 1, so 51 gives 0.2; out-of-range values are clamped, and an opaque
    // window is left as it is.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    GroupBoxOptions = new QGroupBox(QStringLiteral(" Options "), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    auto *options = new QFormLayout(GroupBoxOptions);
    ComboBoxDrives = new TMyComboBox(GroupBoxOptions);
    ComboBoxDrives->setObjectName(QStringLiteral("ComboBoxDrives"));
    ComboBoxFileMask = new TMyComboBox(GroupBoxOptions);
    ComboBoxFileMask->setObjectName(QStringLiteral("ComboBoxFileMask"));
    // The order fixes the meaning of the indexes handed to callers: 0 hide, 1 bottom, 2 top.
    // SetPositionItems has to list them in the same order. These texts serve until Open puts in
    // those of the language module, and having items this early lets the setters select one before
    // Open.
    for (TMyComboBox *box : {ComboBoxDrives, ComboBoxFileMask})
        box->addItems({QStringLiteral("Hide"), QStringLiteral("Bottom"), QStringLiteral("Top")});
    // A new dialog starts with the drives at the bottom and the file mask hidden.
    ComboBoxDrives->setCurrentIndex(1);
    ComboBoxFileMask->setCurrentIndex(0);
    options->addRow(QStringLiteral("Drives"), ComboBoxDrives);
    options->addRow(QStringLiteral("File mask"), ComboBoxFileMask);
    CheckBoxExcludeOtherBranches = new QCheckBox(QStringLiteral("Exclude other directory branches"), GroupBoxOptions);
    CheckBoxExcludeOtherBranches->setObjectName(QStringLiteral("CheckBoxExcludeOtherBranches"));
    options->addRow(CheckBoxExcludeOtherBranches);
    layout->addWidget(GroupBoxOptions);

    auto *fields = new QFormLayout;
    auto *root = new QHBoxLayout;
    EditRootDirectory = new TMyEdit(this);
    EditRootDirectory->setObjectName(QStringLiteral("EditRootDirectory"));
    ButtonRootDirectory = new QPushButton(QStringLiteral("..."), this);
    ButtonRootDirectory->setObjectName(QStringLiteral("ButtonRootDirectory"));
    root->addWidget(EditRootDirectory, 1);
    root->addWidget(ButtonRootDirectory);
    fields->addRow(QStringLiteral("Root directory"), root);
    EditTabName = new TMyEdit(this);
    EditTabName->setObjectName(QStringLiteral("EditTabName"));
    fields->addRow(QStringLiteral("Tab name"), EditTabName);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setAutoDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    // Keeps Enter for OK: a button with auto default on would become the default one whenever it
    // has the focus.
    ButtonRootDirectory->setAutoDefault(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    // Each call places its second control right after its first, so the chain is built from front
    // to back and a new control must be linked in at its place.
    setTabOrder(ComboBoxDrives, ComboBoxFileMask);
    setTabOrder(ComboBoxFileMask, CheckBoxExcludeOtherBranches);
    setTabOrder(CheckBoxExcludeOtherBranches, EditRootDirectory);
    setTabOrder(EditRootDirectory, ButtonRootDirectory);
    setTabOrder(ButtonRootDirectory, EditTabName);
    setTabOrder(EditTabName, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ButtonRootDirectory, &QPushButton::clicked, this, [this] { ActionRootDirectoryClick(); });
    resize(420, 250);
    Loaded();
}

// Swaps the texts of a position box for those of the current language and keeps the selection.
void TDirectoryTabDialog::SetPositionItems(TMyComboBox *ABox)
{
    // Must be read before clear, which drops the selection; refilling then selects the first item.
    // With "Top" chosen, index 2 would turn into 0, "Hide", and a value set by the caller before
    // Open would be lost.
    const int index = ABox->currentIndex();
    ABox->clear();
    ABox->addItems({LanguageDataModule->GetConstant(QStringLiteral("Hide")),
                    LanguageDataModule->GetConstant(QStringLiteral("Bottom")),
                    LanguageDataModule->GetConstant(QStringLiteral("Top"))});
    ABox->setCurrentIndex(index);
}

bool TDirectoryTabDialog::Open(TDialogType ADialogType)
{
    // Any type other than dtEdit gets the caption for opening a directory.
    SetFormCaption(this, LanguageDataModule->GetConstant(ADialogType == TDialogType::dtEdit
                                                             ? QStringLiteral("EditDirectory")
                                                             : QStringLiteral("OpenDirectory")));
    SetPositionItems(ComboBoxDrives);
    SetPositionItems(ComboBoxFileMask);
    return ShowModal() == mrOk;
}

// Checks the name first and the folder second, and stops at the first failure, so one error is
// shown at a time. On failure the dialog stays open with all entries intact; true means it was
// closed with mrOk.
bool TDirectoryTabDialog::ActionOKExecute()
{
    if (EditTabName->text().trimmed().isEmpty()) {
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("EnterTabName")));
        if (EditTabName->isEnabled())
            EditTabName->setFocus();
        return false;
    }
    // Fails for blank text, a missing path and a path that names a file. The text is tested as
    // typed, since a closing slash makes no difference here.
    if (!QFileInfo(EditRootDirectory->text()).isDir()) {
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("RootDirectoryNotExist")));
        if (EditRootDirectory->isEnabled())
            EditRootDirectory->setFocus();
        return false;
    }
    done(mrOk);
    return true;
}

void TDirectoryTabDialog::ActionRootDirectoryClick()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, LanguageDataModule->GetConstant(QStringLiteral("SelectRootDirectory")), EditRootDirectory->text());
    // An empty result means the picker was cancelled, and the old path stays.
    if (!folder.isEmpty())
        EditRootDirectory->setText(DirectoryTabWithSeparator(folder));
}

// Returns the position as an index, 0 hide, 1 bottom, 2 top, or -1 when nothing is selected.
int TDirectoryTabDialog::ShowDrives() const
{
    return ComboBoxDrives->currentIndex();
}

void TDirectoryTabDialog::SetShowDrives(int AValue)
{
    // An index without an item clears the selection, and ShowDrives then returns -1.
    ComboBoxDrives->setCurrentIndex(AValue);
}

// The position of the file mask box, with the same indexes as ShowDrives.
int TDirectoryTabDialog::ShowFileType() const
{
    return ComboBoxFileMask->currentIndex();
}

void TDirectoryTabDialog::SetShowFileType(int AValue)
{
    ComboBoxFileMask->setCurrentIndex(AValue);
}

bool TDirectoryTabDialog::ExcludeOtherBranches() const
{
    return CheckBoxExcludeOtherBranches->isChecked();
}

void TDirectoryTabDialog::SetExcludeOtherBranches(bool AValue)
{
    CheckBoxExcludeOtherBranches->setChecked(AValue);
}

QString TDirectoryTabDialog::RootDirectory() const
{
    // The slash is added here too, because the user may have typed the path by hand without one.
    // Callers can append a file name directly, but must expect an empty string for a blank field.
    return DirectoryTabWithSeparator(EditRootDirectory->text());
}

void TDirectoryTabDialog::SetRootDirectory(const QString &AValue)
{
    EditRootDirectory->setText(DirectoryTabWithSeparator(AValue));
}

QString TDirectoryTabDialog::TabName() const
{
    // Spaces around the name are kept; ActionOKExecute trims only for its test.
    return EditTabName->text();
}

void TDirectoryTabDialog::SetTabName(const QString &AValue)
{
    EditTabName->setText(AValue);
}
