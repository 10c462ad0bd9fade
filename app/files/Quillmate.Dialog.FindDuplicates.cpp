/*
 * Builds a modal form for a duplicate search and carries its choices between the controls and the
 * settings file. The accessor at the end keeps one instance and has it load the settings on each
 * call; the user then changes the controls, and an accepted close writes them back before the base
 * class ends the dialog. A cancelled close writes nothing. The caller takes the result from
 * Options and the text getters. The radio buttons of the search mode drive three actions, from
 * which the folder controls take their enabled state.
 */
#include "app/files/Quillmate.Dialog.FindDuplicates.h"

#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString FindDuplicatesSectionOptions = QStringLiteral("FindDuplicatesOptions");
const QString FindDuplicatesSectionMasks = QStringLiteral("FindDuplicatesFileMasks");
const QString FindDuplicatesSectionFolders = QStringLiteral("FindDuplicatesDirectories");

TMyComboBox *FindDuplicatesHistoryBox(QWidget *AParent, const QString &AName)
{
    auto *box = new TMyComboBox(AParent);
    box->setObjectName(AName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    return box;
}

QSpinBox *FindDuplicatesSpinEdit(QWidget *AParent, const QString &AName)
{
    auto *spin = new QSpinBox(AParent);
    spin->setObjectName(AName);
    // The range has to be set before a value, because a new QSpinBox clamps to 0 to 99. It also
    // limits what comes from the settings file: a stored 0 becomes 1 and a stored 2000000 becomes
    // 1000000.
    spin->setRange(1, 1000000);
    return spin;
}

// Reads the list that WriteFindDuplicatesHistory stored under the keys 0, 1, 2 and so on. The
// choice of the current item is left to ReadIniFile, which has the mask and folder from entries of
// their own.
void ReadFindDuplicatesHistory(TIniFile &AIni, const QString &ASection, QComboBox *ABox)
{
    QStringList values;
    AIni.ReadSectionValues(ASection, values);
    FillComboBoxFromValueList(values, ABox);
}

void WriteFindDuplicatesHistory(TIniFile &AIni, const QString &ASection, QComboBox *ABox)
{
    // The old section has to go first, because the new list may be shorter. With five stored
    // entries and three in the box, keys 3 and 4 would otherwise stay and come back at the next
    // read.
    AIni.EraseSection(ASection);
    InsertComboBoxTextFirst(ABox);
    for (int i = 0; i < ABox->count(); ++i)
        AIni.WriteString(ASection, QString::number(i), ABox->itemText(i));
}

// The pointer turns null by itself when the dialog is destroyed, for example together with the
// main form that owns it, so the accessor knows when to make a new one.
QPointer<TFindDuplicatesDialog> FindDuplicatesDialogInstance;

} // namespace

TFindDuplicatesDialog::TFindDuplicatesDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("FindDuplicatesDialog"));
    setWindowTitle(QStringLiteral("Find duplicates"));
    auto *layout = new QVBoxLayout(this);

    auto *scope = new QGroupBox(QStringLiteral(" Search "), this);
    scope->setObjectName(QStringLiteral("GroupBoxSearch"));
    auto *scopeLayout = new QHBoxLayout(scope);
    RadioButtonSearchAllOpenFiles = new QRadioButton(QStringLiteral("All open files"), scope);
    RadioButtonSearchAllOpenFiles->setObjectName(QStringLiteral("RadioButtonSearchAllOpenFiles"));
    RadioButtonSearchInDirectories = new QRadioButton(QStringLiteral("In directories"), scope);
    RadioButtonSearchInDirectories->setObjectName(QStringLiteral("RadioButtonSearchInDirectories"));
    // Checked before the toggled signals are connected, so UpdateActions does not run yet; it uses
    // the three actions, which are made further down.
    RadioButtonSearchAllOpenFiles->setChecked(true);
    scopeLayout->addWidget(RadioButtonSearchAllOpenFiles);
    scopeLayout->addWidget(RadioButtonSearchInDirectories);
    layout->addWidget(scope);

    auto *folders = new QGroupBox(QStringLiteral(" Search directory options "), this);
    folders->setObjectName(QStringLiteral("GroupBoxSearchDirectoryOptions"));
    auto *grid = new QGridLayout(folders);
    grid->addWidget(new QLabel(QStringLiteral("Directories"), folders), 0, 0);
    ComboBoxDirectories = FindDuplicatesHistoryBox(folders, QStringLiteral("ComboBoxDirectories"));
    ComboBoxDirectories->setToolTip(QStringLiteral("Multiple directories are separated by semicolon"));
    grid->addWidget(ComboBoxDirectories, 0, 1);
    SpeedButtonDirectory = new QToolButton(folders);
    SpeedButtonDirectory->setObjectName(QStringLiteral("SpeedButtonDirectory"));
    SpeedButtonDirectory->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(SpeedButtonDirectory, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("File mask"), folders), 1, 0);
    ComboBoxFileMask = FindDuplicatesHistoryBox(folders, QStringLiteral("ComboBoxFileMask"));
    grid->addWidget(ComboBoxFileMask, 1, 1);
    CheckBoxIncludeSubdirectories = new QCheckBox(QStringLiteral("Include subdirectories"), folders);
    CheckBoxIncludeSubdirectories->setObjectName(QStringLiteral("CheckBoxIncludeSubdirectories"));
    CheckBoxIncludeSubdirectories->setChecked(true);
    grid->addWidget(CheckBoxIncludeSubdirectories, 2, 1);
    layout->addWidget(folders);

    auto *options = new QGroupBox(QStringLiteral(" Options "), this);
    options->setObjectName(QStringLiteral("GroupBoxOptions"));
    auto *optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Minimum characters"), options), 0, 0);
    SpinEditMinimumCharacters = FindDuplicatesSpinEdit(options, QStringLiteral("SpinEditMinimumCharacters"));
    SpinEditMinimumCharacters->setValue(5);
    optionsGrid->addWidget(SpinEditMinimumCharacters, 0, 1);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Minimum block size"), options), 1, 0);
    SpinEditMinimumBlockSize = FindDuplicatesSpinEdit(options, QStringLiteral("SpinEditMinimumBlockSize"));
    SpinEditMinimumBlockSize->setValue(3);
    optionsGrid->addWidget(SpinEditMinimumBlockSize, 1, 1);
    // The starting states passed below equal the defaults in ReadIniFile, so these boxes look the
    // same with the settings switched off as with an empty settings file. Change both places
    // together.
    const auto check = [options](const QString &AName, const QString &ACaption, bool AChecked) {
        auto *box = new QCheckBox(ACaption, options);
        box->setObjectName(AName);
        box->setChecked(AChecked);
        return box;
    };
    CheckBoxIgnoreCase = check(QStringLiteral("CheckBoxIgnoreCase"), QStringLiteral("Ignore case"), true);
    CheckBoxIgnoreBlanks = check(QStringLiteral("CheckBoxIgnoreBlanks"), QStringLiteral("Ignore blanks"), true);
    CheckBoxScanHorizontally =
        check(QStringLiteral("CheckBoxScanHorizontally"), QStringLiteral("Scan horizontally"), true);
    CheckBoxScanVertically =
        check(QStringLiteral("CheckBoxScanVertically"), QStringLiteral("Scan vertically"), false);
    optionsGrid->addWidget(CheckBoxIgnoreCase, 0, 2);
    optionsGrid->addWidget(CheckBoxIgnoreBlanks, 1, 2);
    optionsGrid->addWidget(CheckBoxScanHorizontally, 0, 3);
    optionsGrid->addWidget(CheckBoxScanVertically, 1, 3);
    layout->addWidget(options);

    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);

    ActionDirectory = new QAction(this);
    ActionDirectory->setObjectName(QStringLiteral("ActionDirectory"));
    ActionFileMask = new QAction(this);
    ActionFileMask->setObjectName(QStringLiteral("ActionFileMask"));
    ActionIncludeSubdirectories = new QAction(this);
    ActionIncludeSubdirectories->setObjectName(QStringLiteral("ActionIncludeSubdirectories"));

    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Switching the mode fires toggled twice, once for each button. UpdateActions works everything
    // out from the checked state, so the run after the last change decides the result.
    for (QRadioButton *button : {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories})
        connect(button, &QRadioButton::toggled, this, [this] { UpdateActions(); });
    connect(SpeedButtonDirectory, &QToolButton::clicked, this, [this] { DirectoryButtonClick(); });
    const auto itemsMenu = [this](TMyComboBox *ABox, const QString &AConstant, const QString &ASection,
                                  const QString &ACaption) {
        AddComboBoxItemsMenu(this, ABox, ACaption, AConstant, ASection);
    };
    itemsMenu(ComboBoxDirectories, QStringLiteral("DirectoryItems"), FindDuplicatesSectionFolders,
              QStringLiteral("Directory items..."));
    itemsMenu(ComboBoxFileMask, QStringLiteral("FileMaskItems"), FindDuplicatesSectionMasks,
              QStringLiteral("File mask items..."));
    Loaded();
    // No signal has reported the starting mode, so this call disables the folder controls to match
    // All open files.
    UpdateActions();
}

TFindDuplicatesDialog::~TFindDuplicatesDialog() = default;

QString TFindDuplicatesDialog::DirectoriesText() const
{
    return ComboBoxDirectories->currentText().trimmed();
}

// Trimming serves just the blank test: three spaces give "*.*", while " *.cpp" comes back with its
// leading space.
QString TFindDuplicatesDialog::FileTypeText() const
{
    const QString mask = ComboBoxFileMask->currentText();
    return mask.trimmed().isEmpty() ? QStringLiteral("*.*") : mask;
}

bool TFindDuplicatesDialog::IncludeSubdirectories() const
{
    return CheckBoxIncludeSubdirectories->isChecked();
}

bool TFindDuplicatesDialog::IgnoreBlanks() const
{
    return CheckBoxIgnoreBlanks->isChecked();
}

bool TFindDuplicatesDialog::IgnoreCase() const
{
    return CheckBoxIgnoreCase->isChecked();
}

bool TFindDuplicatesDialog::ScanHorizontally() const
{
    return CheckBoxScanHorizontally->isChecked();
}

bool TFindDuplicatesDialog::ScanVertically() const
{
    return CheckBoxScanVertically->isChecked();
}

// Returns a snapshot that later changes to the controls do not reach. The search mode and the
// folder and mask texts are not set here; a caller gets them from the radio buttons,
// DirectoriesText and FileTypeText.
TFindDuplicatesOptions TFindDuplicatesDialog::Options() const
{
    TFindDuplicatesOptions options;
    options.IgnoreCase = IgnoreCase();
    options.IgnoreBlanks = IgnoreBlanks();
    options.IncludeSubdirectories = IncludeSubdirectories();
    options.ScanHorizontally = ScanHorizontally();
    options.ScanVertically = ScanVertically();
    options.MinimumBlockSize = SpinEditMinimumBlockSize->value();
    options.MinimumCharacters = SpinEditMinimumCharacters->value();
    return options;
}

// The actions hold the enabled state and the controls copy it, so an action must be set before its
// control. Disabled controls keep their contents, and switching back to the folder search brings
// the same folders and mask into use again.
void TFindDuplicatesDialog::UpdateActions()
{
    const bool inFolders = RadioButtonSearchInDirectories->isChecked();
    for (QAction *action : {ActionDirectory, ActionFileMask, ActionIncludeSubdirectories})
        action->setEnabled(inFolders);
    ComboBoxDirectories->setEnabled(ActionDirectory->isEnabled());
    SpeedButtonDirectory->setEnabled(ActionDirectory->isEnabled());
    ComboBoxFileMask->setEnabled(ActionFileMask->isEnabled());
    CheckBoxIncludeSubdirectories->setEnabled(ActionIncludeSubdirectories->isEnabled());
}

void TFindDuplicatesDialog::ReadIniFile()
{
    // With settings switched off the controls keep what they hold: the constructor's values at
    // first, later whatever the last use left.
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    // The sections of the dialog's former name are not read any more.
    ini.EraseSection(QStringLiteral("DuplicateCheckerOptions"));
    const QString &section = FindDuplicatesSectionOptions;
    if (ini.ReadInteger(section, QStringLiteral("SearchMode"), 0) == 0)
        RadioButtonSearchAllOpenFiles->setChecked(true);
    else
        RadioButtonSearchInDirectories->setChecked(true);
    CheckBoxIgnoreCase->setChecked(ini.ReadBool(section, QStringLiteral("IgnoreCase"), true));
    CheckBoxIgnoreBlanks->setChecked(ini.ReadBool(section, QStringLiteral("IgnoreBlanks"), true));
    CheckBoxIncludeSubdirectories->setChecked(ini.ReadBool(section, QStringLiteral("IncludeSubDirectories"), true));
    CheckBoxScanHorizontally->setChecked(ini.ReadBool(section, QStringLiteral("ScanHorizontally"), true));
    CheckBoxScanVertically->setChecked(ini.ReadBool(section, QStringLiteral("ScanVertically"), false));
    SpinEditMinimumBlockSize->setValue(ini.ReadInteger(section, QStringLiteral("MinimumBlockSize"), 3));
    SpinEditMinimumCharacters->setValue(ini.ReadInteger(section, QStringLiteral("MinimumCharacters"), 5));
    // The mask and folder wait in locals because they are looked up among the box items, and the
    // histories are filled in further down.
    const QString mask = ini.ReadString(section, QStringLiteral("FileMask"), QString());
    const QString folder = ini.ReadString(section, QStringLiteral("Directory"), QString());
    ini.EraseSection(QStringLiteral("DuplicateCheckerFileMasks"));
    ReadFindDuplicatesHistory(ini, FindDuplicatesSectionMasks, ComboBoxFileMask);
    ini.EraseSection(QStringLiteral("DuplicateCheckerDirectories"));
    ReadFindDuplicatesHistory(ini, FindDuplicatesSectionFolders, ComboBoxDirectories);
    ini.UpdateFile();
    // findText gives -1 for a mask that is not in the history, and index -1 empties the field of
    // an editable box. The test after it then puts "*.*" there. A folder that is not found leaves
    // its field empty.
    ComboBoxFileMask->setCurrentIndex(ComboBoxFileMask->findText(mask, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (ComboBoxFileMask->currentText().isEmpty())
        ComboBoxFileMask->setEditText(QStringLiteral("*.*"));
    ComboBoxDirectories->setCurrentIndex(
        ComboBoxDirectories->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Checking a button that is already checked sends no toggled signal, so the folder controls
    // are brought in line here in any case.
    UpdateActions();
}

void TFindDuplicatesDialog::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    const QString &section = FindDuplicatesSectionOptions;
    ini.WriteInteger(section, QStringLiteral("SearchMode"), RadioButtonSearchAllOpenFiles->isChecked() ? 0 : 1);
    ini.WriteBool(section, QStringLiteral("IgnoreCase"), IgnoreCase());
    ini.WriteBool(section, QStringLiteral("IgnoreBlanks"), IgnoreBlanks());
    ini.WriteBool(section, QStringLiteral("IncludeSubDirectories"), IncludeSubdirectories());
    ini.WriteBool(section, QStringLiteral("ScanHorizontally"), ScanHorizontally());
    ini.WriteBool(section, QStringLiteral("ScanVertically"), ScanVertically());
    ini.WriteInteger(section, QStringLiteral("MinimumBlockSize"), SpinEditMinimumBlockSize->value());
    ini.WriteInteger(section, QStringLiteral("MinimumCharacters"), SpinEditMinimumCharacters->value());
    // The raw text is stored and not FileTypeText, so an empty mask is saved as empty and turns
    // into "*.*" when it is read.
    ini.WriteString(section, QStringLiteral("FileMask"), ComboBoxFileMask->currentText());
    ini.WriteString(section, QStringLiteral("Directory"), ComboBoxDirectories->currentText());
    WriteFindDuplicatesHistory(ini, FindDuplicatesSectionMasks, ComboBoxFileMask);
    WriteFindDuplicatesHistory(ini, FindDuplicatesSectionFolders, ComboBoxDirectories);
    ini.UpdateFile();
}

void TFindDuplicatesDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 255 is fully opaque and leaves the window untouched. Other values are clamped and scaled to
    // Qt's range of 0 to 1: 204 gives 0.8, and 300 is cut to 255 and gives 1.0.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    UpdateActions();
    if (RadioButtonSearchInDirectories->isChecked())
        RadioButtonSearchInDirectories->setFocus();
    else
        RadioButtonSearchAllOpenFiles->setFocus();
}

void TFindDuplicatesDialog::done(int AResult)
{
    // The settings are written before the base call, so they are up to date when the modal loop
    // ends and the caller goes on.
    if (AResult == QDialog::Accepted)
        WriteIniFile();
    TBaseDialog::done(AResult);
}

void TFindDuplicatesDialog::AppendDirectory(const QString &AFolder)
{
    // A cancelled picker returns an empty folder, which leaves the text as it is. Adding "/lib" to
    // "/src" gives "/src;/lib"; a folder that is already listed is added again.
    if (AFolder.isEmpty())
        return;
    const QString text = ComboBoxDirectories->currentText();
    ComboBoxDirectories->setEditText(text.isEmpty() ? AFolder : text + QLatin1Char(';') + AFolder);
}

void TFindDuplicatesDialog::DirectoryButtonClick()
{
    const QString typed = DirectoriesText();
    // The typed text serves as the start folder if all of it names one existing folder.
    // "/src;/lib" is tested as a single path, so unless a folder has that very name the picker
    // gets an empty start.
    const QString start = QFileInfo(typed).isDir() ? typed : QString();
    const QString folder =
        OnSelectDirectory
            ? OnSelectDirectory(start)
            : QFileDialog::getExistingDirectory(
                  this, LanguageDataModule->GetConstant(QStringLiteral("SelectRootDirectory")), start);
    AppendDirectory(folder);
}

// Each call reloads the controls, so with settings in use any choice that was not saved is lost. A
// caller that wants the user's choices keeps the returned pointer and reads from it instead of
// calling again.
TFindDuplicatesDialog *FindDuplicatesDialog()
{
    if (!FindDuplicatesDialogInstance)
        FindDuplicatesDialogInstance = new TFindDuplicatesDialog(MainForm());
    FindDuplicatesDialogInstance->ReadIniFile();
    return FindDuplicatesDialogInstance;
}

// The dialog is deleted at once and not through the event loop, so pointers returned earlier are
// dead afterwards, and the call must not come from one of the dialog's own methods or signals.
// Without a dialog the delete does nothing.
void ReleaseFindDuplicatesDialog()
{
    delete FindDuplicatesDialogInstance.data();
    FindDuplicatesDialogInstance = nullptr;
}
