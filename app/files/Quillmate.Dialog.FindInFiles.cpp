/*
 * Runs a modal form that collects a text search: the text, the engine, the match rules, the scope
 * and how results appear. The accessor at the end keeps one instance and reloads its settings on
 * each call; callers then set or read values on it. Edits and mode changes lead to UpdateState,
 * which decides whether OK can be pressed, and an engine change leads to UpdateTitle. On OK, done
 * keeps the dialog open while the button is disabled or a listed folder is missing, and otherwise
 * writes the settings before it closes.
 */
#include "app/files/Quillmate.Dialog.FindInFiles.h"

#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Popup.SearchEngine.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Popup.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "platform/Encoding.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SectionFindInFiles = QStringLiteral("FindInFiles");
const QString SectionOptions = QStringLiteral("FindInFilesOptions");
const QString SectionTexts = QStringLiteral("TextToFindItems");
const QString SectionMasks = QStringLiteral("FindInFilesFileMasks");
const QString SectionFolders = QStringLiteral("FindInFilesDirectories");

// The engine's integer value is the index into the table, so the order of the names must follow
// the enumeration, and a value outside 0 to 3 would read past the end. ReadIniFile keeps stored
// numbers within that range. The names are keys for the language module, not the text shown.
QString EngineName(TWrenpadSearchEngine AEngine)
{
    static const char *const names[] = {"Normal", "Extended", "RegularExpression", "Wildcard"};
    return LanguageDataModule->GetConstant(QString::fromLatin1(names[int(AEngine)]));
}

void ReadHistory(TIniFile &AIni, const QString &ASection, QComboBox *ABox)
{
    QStringList values;
    AIni.ReadSectionValues(ASection, values);
    // Clearing the box empties its edit field too, and filling an empty box may select the first
    // item. The typed text is therefore saved first and put back last; ReadIniFile then decides
    // whether a stored text replaces it.
    const QString text = ABox->currentText();
    ABox->clear();
    FillComboBoxFromValueList(values, ABox);
    ABox->setEditText(text);
}

void WriteHistory(TIniFile &AIni, const QString &ASection, QComboBox *ABox)
{
    // Entries are stored under their positions. When a list of four shrinks to two, keys 2 and 3
    // would survive without this erase and return at the next read.
    AIni.EraseSection(ASection);
    InsertComboBoxTextFirst(ABox);
    for (int i = 0; i < ABox->count(); ++i)
        AIni.WriteString(ASection, QString::number(i), ABox->itemText(i));
}

TMyComboBox *HistoryBox(QWidget *AParent)
{
    auto *box = new TMyComboBox(AParent);
    box->setEditable(true);
    // Enter in the field must not add an entry by itself, since done may still refuse the OK; the
    // text joins the list in WriteHistory.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    return box;
}

} // namespace

TFindInFilesDialog::TFindInFilesDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("FindInFilesDialog"));
    setWindowTitle(QStringLiteral("Find in Files"));
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Text to find"), this));
    header->addStretch();
    TitleBarItemSearchEngine = new QToolButton(this);
    TitleBarItemSearchEngine->setObjectName(QStringLiteral("TitleBarItemSearchEngine"));
    TitleBarItemSearchEngine->setToolTip(QStringLiteral("Select search engine"));
    TitleBarItemSearchEngine->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TitleBarItemSearchEngine->setArrowType(Qt::NoArrow);
    header->addWidget(TitleBarItemSearchEngine);
    // The engine list drops down from the item; the search text gets the focus back however it closed.
    FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this, this);
    // The popup gets and sets the engine through these two callbacks. A choice goes through
    // SetSearchEngine, which keeps the button text, the title and the Show only result box in step
    // with it.
    FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](TWrenpadSearchEngine &AEngine) { AEngine = FSearchEngine; };
    FPopupSearchEngineDialog->OnSelectSearchEngine = [this](TWrenpadSearchEngine AEngine) { SetSearchEngine(AEngine); };
    FPopupSearchEngineDialog->OnPopupClose = [this](bool) {
        TitleBarItemSearchEngine->setDown(false);
        if (ComboBoxTextToFind->isEnabled())
            ComboBoxTextToFind->setFocus();
    };
    FSearchEngineMenu = CreateFormPopupMenu(this, FPopupSearchEngineDialog, this, false);
    layout->addLayout(header);
    ComboBoxTextToFind = HistoryBox(this);
    ComboBoxTextToFind->setObjectName(QStringLiteral("ComboBoxTextToFind"));
    layout->addWidget(ComboBoxTextToFind);

    auto *row = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral(" Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    CheckBoxMatchCase = new QCheckBox(QStringLiteral("Match case"), options);
    CheckBoxWholeWords = new QCheckBox(QStringLiteral("Whole words"), options);
    CheckBoxIgnoreComments = new QCheckBox(QStringLiteral("Ignore comments"), options);
    for (QCheckBox *box : {CheckBoxMatchCase, CheckBoxWholeWords, CheckBoxIgnoreComments})
        optionsLayout->addWidget(box);
    row->addWidget(options);
    auto *output = new QGroupBox(QStringLiteral(" Output "), this);
    auto *outputLayout = new QVBoxLayout(output);
    CheckBoxDisplayResultsInSeparateTab =
        new QCheckBox(QStringLiteral(" Display results in separate tab"), output);
    CheckBoxGroupResultsByFile = new QCheckBox(QStringLiteral(" Group results by file"), output);
    CheckBoxShowOnlyResult = new QCheckBox(QStringLiteral(" Show only result"), output);
    CheckBoxShowResultCount = new QCheckBox(QStringLiteral(" Show result count"), output);
    for (QCheckBox *box : {CheckBoxDisplayResultsInSeparateTab, CheckBoxGroupResultsByFile,
                           CheckBoxShowOnlyResult, CheckBoxShowResultCount})
        outputLayout->addWidget(box);
    row->addWidget(output);
    layout->addLayout(row);

    auto *scope = new QGroupBox(QStringLiteral(" Search "), this);
    auto *scopeLayout = new QHBoxLayout(scope);
    RadioButtonSearchAllOpenFiles = new QRadioButton(QStringLiteral(" All open files"), scope);
    RadioButtonSearchInDirectories = new QRadioButton(QStringLiteral(" In directories"), scope);
    RadioButtonSearchInCurrentFile = new QRadioButton(QStringLiteral(" In current file"), scope);
    RadioButtonSearchAllOpenFiles->setChecked(true);
    for (QRadioButton *button :
         {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories, RadioButtonSearchInCurrentFile})
        scopeLayout->addWidget(button);
    layout->addWidget(scope);

    auto *folders = new QGroupBox(QStringLiteral(" Search directory options "), this);
    auto *grid = new QGridLayout(folders);
    grid->addWidget(new QLabel(QStringLiteral("Directories"), folders), 0, 0);
    ComboBoxDirectories = HistoryBox(folders);
    ComboBoxDirectories->setToolTip(QStringLiteral("Multiple directories are separated by semicolon"));
    grid->addWidget(ComboBoxDirectories, 0, 1);
    SpeedButtonDirectory = new QToolButton(folders);
    SpeedButtonDirectory->setText(QStringLiteral("..."));
    grid->addWidget(SpeedButtonDirectory, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("File mask"), folders), 1, 0);
    ComboBoxFileMask = HistoryBox(folders);
    ComboBoxFileMask->setMaxVisibleItems(20);
    grid->addWidget(ComboBoxFileMask, 1, 1);
    CheckBoxIncludeSubdirectories = new QCheckBox(QStringLiteral("Include subdirectories"), folders);
    grid->addWidget(CheckBoxIncludeSubdirectories, 2, 1);
    layout->addWidget(folders);

    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // These connections have to stay below the creation of the controls: UpdateState uses the OK
    // button and the folder controls, and a signal sent earlier would reach pointers that are not
    // set yet.
    connect(ComboBoxTextToFind, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
    connect(ComboBoxDirectories, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
    for (QRadioButton *button :
         {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories, RadioButtonSearchInCurrentFile})
        connect(button, &QRadioButton::toggled, this, [this] { UpdateState(); });
    connect(TitleBarItemSearchEngine, &QToolButton::clicked, this, [this] {
        // The point is the button's lower left corner in screen coordinates: for a button 24
        // pixels high at (100, 50) the list opens at (100, 74).
        const QPoint below = TitleBarItemSearchEngine->mapToGlobal(QPoint(0, TitleBarItemSearchEngine->height()));
        FSearchEngineMenu->Popup(below.x(), below.y());
    });
    connect(SpeedButtonDirectory, &QToolButton::clicked, this, [this] { DirectoryButtonClick(); });
    const auto itemsMenu = [this](TMyComboBox *ABox, const QString &AConstant, const QString &ASection,
                                  const QString &ACaption) {
        AddComboBoxItemsMenu(this, ABox, ACaption, AConstant, ASection);
    };
    itemsMenu(ComboBoxTextToFind, QStringLiteral("TextToFindItems"), SectionTexts,
              QStringLiteral("Text to find items..."));
    itemsMenu(ComboBoxFileMask, QStringLiteral("FileMaskItems"), SectionMasks,
              QStringLiteral("File mask items..."));
    itemsMenu(ComboBoxDirectories, QStringLiteral("DirectoryItems"), SectionFolders,
              QStringLiteral("Directory items..."));
    Loaded();
    // No signal has fired yet, so both states are set here: the first call writes the engine name,
    // the second disables OK for the empty search text and the folder controls for All open files.
    UpdateTitle();
    UpdateState();
}

TFindInFilesDialog::~TFindInFilesDialog() = default;

// The text is returned untrimmed, since blanks at its ends can be part of what is searched.
// UpdateState trims a copy to see whether there is anything but blanks.
QString TFindInFilesDialog::FindWhat() const
{
    return ComboBoxTextToFind->currentText();
}

void TFindInFilesDialog::SetFindWhat(const QString &AValue)
{
    // Setting the text that the box already holds sends no editTextChanged signal, so the state is
    // also updated directly.
    ComboBoxTextToFind->setEditText(AValue);
    UpdateState();
}

QString TFindInFilesDialog::FileType() const
{
    const QString mask = ComboBoxFileMask->currentText();
    return mask.trimmed().isEmpty() ? QStringLiteral("*.*") : mask;
}

QString TFindInFilesDialog::Directories() const
{
    return ComboBoxDirectories->currentText().trimmed();
}

void TFindInFilesDialog::SetDirectories(const QString &AValue)
{
    // setEditText alone would leave the old history item as the current one while the field shows
    // another text. Index -1 drops that item first.
    ComboBoxDirectories->setCurrentIndex(-1);
    ComboBoxDirectories->setEditText(AValue);
}

bool TFindInFilesDialog::SearchInCurrentFile() const
{
    return RadioButtonSearchInCurrentFile->isChecked();
}

bool TFindInFilesDialog::SearchInDirectories() const
{
    return RadioButtonSearchInDirectories->isChecked();
}

bool TFindInFilesDialog::SearchIgnoreComments() const
{
    return CheckBoxIgnoreComments->isChecked();
}

bool TFindInFilesDialog::SearchMatchCase() const
{
    return CheckBoxMatchCase->isChecked();
}

bool TFindInFilesDialog::WholeWords() const
{
    return CheckBoxWholeWords->isChecked();
}

bool TFindInFilesDialog::IncludeSubdirectories() const
{
    return CheckBoxIncludeSubdirectories->isChecked();
}

bool TFindInFilesDialog::ShowOnlyResult() const
{
    return CheckBoxShowOnlyResult->isChecked();
}

// The field must be set before UpdateTitle, which reads it. The choice stays in memory until
// WriteIniFile runs on OK, so after a cancel the next ReadIniFile brings the stored engine back.
void TFindInFilesDialog::SetSearchEngine(TWrenpadSearchEngine AValue)
{
    FSearchEngine = AValue;
    UpdateTitle();
}

void TFindInFilesDialog::UpdateTitle()
{
    TitleBarItemSearchEngine->setText(EngineName(FSearchEngine) + QStringLiteral(" \u25BE"));
    // The title is built from the base caption each time and not from the present title, or every
    // engine change would add another suffix. With the words "Wildcard" and "Search" it reads
    // "Find in Files - Wildcard Search".
    setWindowTitle((FOrigCaption.isEmpty() ? QStringLiteral("Find in Files") : FOrigCaption) +
                   QStringLiteral(" - ") + EngineName(FSearchEngine) + QLatin1Char(' ') +
                   LanguageDataModule->GetConstant(QStringLiteral("Search")));
    // The box keeps its state while disabled, and the search still takes it.
    CheckBoxShowOnlyResult->setEnabled(FSearchEngine == TWrenpadSearchEngine::seRegularExpression);
}

// OK needs a search text that is not blank, and in directory mode a folder text as well. With
// "abc" and no folder, OK is off in directory mode and comes on when All open files is chosen.
// Whether the folders exist is left to CheckDirectories, which spares a disk access at each key
// press.
void TFindInFilesDialog::UpdateState()
{
    const bool inFolders = RadioButtonSearchInDirectories->isChecked();
    bool ok = !FindWhat().trimmed().isEmpty();
    if (inFolders)
        ok = ok && !Directories().isEmpty();
    ButtonOK->setEnabled(ok);
    for (QWidget *control : std::initializer_list<QWidget *>{
             ComboBoxFileMask, ComboBoxDirectories, CheckBoxIncludeSubdirectories, SpeedButtonDirectory})
        control->setEnabled(inFolders);
}

void TFindInFilesDialog::ReadIniFile()
{
    if (!AppParams.UseIni)
        return;
    TOptionsContainer &options = *OptionsContainer();
    // These three choices come from the options container and the others from the settings file;
    // WriteIniFile splits them the same way.
    CheckBoxDisplayResultsInSeparateTab->setChecked(options.OutputDisplayResultsInSeparateTab());
    CheckBoxGroupResultsByFile->setChecked(options.OutputGroupResultsByFile());
    CheckBoxShowResultCount->setChecked(options.OutputShowResultCount());
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    const int engine = ini.ReadInteger(SectionFindInFiles, QStringLiteral("Engine"), 0);
    // A number outside the four engines, such as 7 from an edited file, falls back to the normal
    // search. EngineName relies on this.
    FSearchEngine =
        engine >= 0 && engine <= 3 ? TWrenpadSearchEngine(engine) : TWrenpadSearchEngine::seNormal;
    // The scope is stored as two flags. The current file wins if both are set, and both false
    // means all open files. With neither entry present the defaults lead to the directory search,
    // although the constructor starts with All open files.
    const bool inFolders = ini.ReadBool(SectionOptions, QStringLiteral("SearchInDirectories"), true);
    const bool inCurrent = ini.ReadBool(SectionOptions, QStringLiteral("SearchInCurrentFile"), false);
    if (inCurrent)
        RadioButtonSearchInCurrentFile->setChecked(true);
    else if (inFolders)
        RadioButtonSearchInDirectories->setChecked(true);
    else
        RadioButtonSearchAllOpenFiles->setChecked(true);
    CheckBoxIgnoreComments->setChecked(ini.ReadBool(SectionOptions, QStringLiteral("IgnoreComments"), false));
    CheckBoxMatchCase->setChecked(ini.ReadBool(SectionOptions, QStringLiteral("CaseSensitive"), false));
    CheckBoxWholeWords->setChecked(ini.ReadBool(SectionOptions, QStringLiteral("WholeWords"), false));
    CheckBoxIncludeSubdirectories->setChecked(
        ini.ReadBool(SectionOptions, QStringLiteral("IncludeSubDirectories"), true));
    CheckBoxShowOnlyResult->setChecked(ini.ReadBool(SectionOptions, QStringLiteral("ShowOnlyResult"), false));
    ReadHistory(ini, SectionTexts, ComboBoxTextToFind);
    ReadHistory(ini, SectionMasks, ComboBoxFileMask);
    ReadHistory(ini, SectionFolders, ComboBoxDirectories);
    const QString text = ini.ReadString(SectionOptions, QStringLiteral("TextToFind"), QString());
    // The stored search text is used if the history contains it. Otherwise the box keeps the text
    // that ReadHistory put back.
    if (const int at = ComboBoxTextToFind->findText(text, Qt::MatchExactly); at >= 0)
        ComboBoxTextToFind->setEditText(text);
    const QString mask = ini.ReadString(SectionOptions, QStringLiteral("FileMask"), QString());
    // The index comes first because setting it rewrites the edit field: a mask missing from the
    // history gives -1 and an empty field. The text set afterwards is what stays, so a stored mask
    // shows even when the history lacks it. The folder below works the same way.
    ComboBoxFileMask->setCurrentIndex(ComboBoxFileMask->findText(mask, Qt::MatchExactly));
    ComboBoxFileMask->setEditText(mask.isEmpty() ? QStringLiteral("*.*") : mask);
    const QString folder = ini.ReadString(SectionOptions, QStringLiteral("Directory"), QString());
    ComboBoxDirectories->setCurrentIndex(ComboBoxDirectories->findText(folder, Qt::MatchExactly));
    ComboBoxDirectories->setEditText(folder);
    UpdateTitle();
    UpdateState();
}

// Tests the folders from left to right and stops at the first that does not exist. For
// "/src;/none;/lib" with /none missing, /src passes, the error names /none and /lib is not looked
// at. An empty text passes; in directory mode UpdateState has already disabled OK for it.
bool TFindInFilesDialog::CheckDirectories()
{
    const QString text = ComboBoxDirectories->currentText();
    if (text.isEmpty())
        return true;
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        if (QFileInfo(piece).isDir())
            continue;
        const QString message =
            Format(LanguageDataModule->GetErrorMessage(QStringLiteral("DirectoryNotExist")), {piece});
        if (OnError)
            OnError(message);
        else
            ShowError(message);
        return false;
    }
    return true;
}

void TFindInFilesDialog::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TOptionsContainer &options = *OptionsContainer();
    options.SetOutputDisplayResultsInSeparateTab(CheckBoxDisplayResultsInSeparateTab->isChecked());
    options.SetOutputGroupResultsByFile(CheckBoxGroupResultsByFile->isChecked());
    options.SetOutputShowResultCount(CheckBoxShowResultCount->isChecked());
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    ini.WriteInteger(SectionFindInFiles, QStringLiteral("Engine"), int(FSearchEngine));
    // The radio buttons exclude each other, so at most one of these two flags is true; all open
    // files is stored as two false values.
    ini.WriteBool(SectionOptions, QStringLiteral("SearchInDirectories"), SearchInDirectories());
    ini.WriteBool(SectionOptions, QStringLiteral("SearchInCurrentFile"), SearchInCurrentFile());
    ini.WriteBool(SectionOptions, QStringLiteral("IgnoreComments"), SearchIgnoreComments());
    ini.WriteBool(SectionOptions, QStringLiteral("CaseSensitive"), SearchMatchCase());
    ini.WriteBool(SectionOptions, QStringLiteral("WholeWords"), WholeWords());
    ini.WriteBool(SectionOptions, QStringLiteral("IncludeSubDirectories"), IncludeSubdirectories());
    ini.WriteBool(SectionOptions, QStringLiteral("ShowOnlyResult"), ShowOnlyResult());
    ini.WriteString(SectionOptions, QStringLiteral("TextToFind"), ComboBoxTextToFind->currentText());
    ini.WriteString(SectionOptions, QStringLiteral("FileMask"), ComboBoxFileMask->currentText());
    ini.WriteString(SectionOptions, QStringLiteral("Directory"), ComboBoxDirectories->currentText());
    WriteHistory(ini, SectionTexts, ComboBoxTextToFind);
    WriteHistory(ini, SectionMasks, ComboBoxFileMask);
    WriteHistory(ini, SectionFolders, ComboBoxDirectories);
    ini.UpdateFile();
}

void TFindInFilesDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    ButtonOK->setEnabled(!FindWhat().trimmed().isEmpty());
    UpdateState();
    // The focus goes to the search text so that typing can start at once.
    ComboBoxTextToFind->setFocus();
    UpdateTitle();
}

void TFindInFilesDialog::done(int AResult)
{
    if (AResult == QDialog::Accepted) {
        // A refused OK returns without the base call, so the dialog stays open with its contents.
        // The button test also covers an accept that does not come from a click, and the folder
        // test precedes the write so that a missing folder is not stored.
        if (!ButtonOK->isEnabled() || !CheckDirectories())
            return;
        WriteIniFile();
    }
    TBaseDialog::done(AResult);
}

void TFindInFilesDialog::EditItems(TMyComboBox *AComboBox, const QString &ACaptionConstant,
                                   const QString &ASection)
{
    EditComboBoxItems(this, AComboBox, LanguageDataModule->GetConstant(ACaptionConstant), ASection);
}

void TFindInFilesDialog::DirectoryButtonClick()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, LanguageDataModule->GetConstant(QStringLiteral("SelectRootDirectory")), Directories());
    // An empty result means the picker was cancelled. Otherwise the folder joins the list: "/src"
    // with "/lib" picked becomes "/src;/lib", and the changed text leads to UpdateState through
    // its signal.
    if (folder.isEmpty())
        return;
    const QString text = ComboBoxDirectories->currentText();
    ComboBoxDirectories->setEditText(text.isEmpty() ? folder : text + QLatin1Char(';') + folder);
}

// The guarded pointer turns null when the main form deletes the dialog, and the next call makes a
// new one. Since each call runs ReadIniFile, a caller has to set its own search text or folders
// after this call, or stored values could overwrite them, and it should keep the pointer for
// reading the choices.
TFindInFilesDialog *FindInFilesDialog()
{
    static QPointer<TFindInFilesDialog> dialog;
    if (!dialog)
        dialog = new TFindInFilesDialog(MainForm());
    dialog->ReadIniFile();
    return dialog;
}
