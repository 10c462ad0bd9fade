/*
 * Lets the user pick, preview, edit and save a colour theme. The texts of the two combo boxes
 * drive everything: LoadTheme and LoadHighlighter read them to fill the preview editor, and
 * SaveTheme takes its file name from them. The inspector edits the editor's own published object,
 * so saving means writing the editor's current colours. Code that moves a selection must call the
 * matching load itself, and must select the target name before saving. The first GetData restores
 * splitter, highlighter and theme from the settings file, and the destructor writes them back.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Theme.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Vimbrix.ThemeInspector.h"
#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// Reading and writing the frame settings share this section, so the keys in ReadFrameSettings and
// WriteFrameSettings must stay the same.
const QString ThemeFrameSection = QStringLiteral("OptionsEditorThemeFrame");

// Makes a push button that stands for an action: a click triggers the action, and later changes of
// the action's text or enabled state are copied to the button.
QPushButton *ActionButton(QAction *AAction, QWidget *AParent)
{
    auto *button = new QPushButton(AAction->text(), AParent);
    // Cuts the six letters of "Action" off the object name, so "ActionSaveAs" gives
    // "ButtonSaveAs". The action must therefore have its name before it comes here.
    button->setObjectName(QStringLiteral("Button") + AAction->objectName().mid(6));
    QObject::connect(button, &QPushButton::clicked, AAction, &QAction::trigger);
    // The button is the context object of this connection, so Qt drops it when the button dies and
    // the lambda cannot use a deleted button.
    QObject::connect(AAction, &QAction::changed, button, [button, AAction] {
        button->setText(AAction->text());
        button->setEnabled(AAction->isEnabled());
    });
    return button;
}

} // namespace

TOptionsEditorThemeFrame::TOptionsEditorThemeFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    ActionNew = new QAction(QStringLiteral("New"), this);
    ActionNew->setObjectName(QStringLiteral("ActionNew"));
    ActionSaveAs = new QAction(QStringLiteral("Save as"), this);
    ActionSaveAs->setObjectName(QStringLiteral("ActionSaveAs"));
    ActionReset = new QAction(QStringLiteral("Reset"), this);
    ActionReset->setObjectName(QStringLiteral("ActionReset"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 4);
    auto *themeLabel = new QLabel(QStringLiteral("Theme"), top);
    themeLabel->setObjectName(QStringLiteral("LabelTheme"));
    ComboBoxTheme = new TMyComboBox(top);
    ComboBoxTheme->setObjectName(QStringLiteral("ComboBoxTheme"));
    ComboBoxTheme->setEditable(false);
    ComboBoxTheme->setMaxVisibleItems(30);
    ComboBoxTheme->setMinimumWidth(200);
    themeLabel->setBuddy(ComboBoxTheme);
    ButtonNew = ActionButton(ActionNew, top);
    ButtonSaveAs = ActionButton(ActionSaveAs, top);
    ButtonReset = ActionButton(ActionReset, top);
    topLayout->addWidget(themeLabel);
    topLayout->addWidget(ComboBoxTheme);
    topLayout->addWidget(ButtonNew);
    topLayout->addWidget(ButtonSaveAs);
    topLayout->addWidget(ButtonReset);
    topLayout->addStretch(1);
    layout->addWidget(top);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    Splitter->setHandleWidth(OptionsContainer()->SplitterSize());
    ThemeInspector = new TThemeInspector(Splitter);
    ThemeInspector->setObjectName(QStringLiteral("ThemeInspector"));
    ThemeInspector->setMinimumWidth(45);
    ThemeInspector->header()->resizeSection(0, 186);
    ThemeInspector->setContentsMargins(6, 6, 6, 6);
    ThemeInspector->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThemeInspector->setAllColumnsShowFocus(true);
    ThemeInspector->SetGridLineColor(QColor(0x3B, 0x3B, 0x3B));
    SetExplorerTheme(ThemeInspector);

    auto *right = new QWidget(Splitter);
    right->setObjectName(QStringLiteral("PanelRight"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *highlighterLabel = new QLabel(QStringLiteral("Highlighter"), right);
    highlighterLabel->setObjectName(QStringLiteral("LabelHighlighter"));
    ComboBoxHighlighter = new TMyComboBox(right);
    ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
    ComboBoxHighlighter->setEditable(false);
    ComboBoxHighlighter->setMaxVisibleItems(20);
    highlighterLabel->setBuddy(ComboBoxHighlighter);
    Editor = new TWrenpad(right);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFocusPolicy(Qt::ClickFocus);
    Editor->SetWantReturns(false);
    Editor->LeftMargin().SetWidth(55);
    Editor->LeftMargin().SetAutosize(false);
    // With an empty name the stream stays as the caller passed it. The handler is set here, before
    // a highlighter is first loaded into the preview.
    Editor->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    rightLayout->addWidget(highlighterLabel);
    rightLayout->addWidget(ComboBoxHighlighter);
    rightLayout->addWidget(Editor, 1);
    Splitter->addWidget(ThemeInspector);
    Splitter->addWidget(right);
    // Extra width goes to the preview side alone; the inspector keeps its width when the page
    // grows.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({360, 400});
    layout->addWidget(Splitter, 1);
    setMinimumHeight(400);

    // The activated signal comes from a choice by the user, not from setCurrentIndex.
    // ReadFrameSettings and SelectTheme can thus move the selection without starting a load
    // halfway through their work.
    connect(ComboBoxTheme, qOverload<int>(&QComboBox::activated), this, [this] { ComboBoxThemeChange(); });
    connect(ComboBoxHighlighter, qOverload<int>(&QComboBox::activated), this,
            [this] { ComboBoxHighlighterChange(); });
    connect(ActionNew, &QAction::triggered, this, [this] { ActionNewExecute(); });
    connect(ActionSaveAs, &QAction::triggered, this, [this] { ActionSaveAsExecute(); });
    connect(ActionReset, &QAction::triggered, this, [this] { ActionResetExecute(); });
}

TOptionsEditorThemeFrame::~TOptionsEditorThemeFrame()
{
    // The child widgets are deleted later, by the base class destructor, so the splitter and the
    // combo boxes can still be read here.
    WriteFrameSettings();
}

// Fills both lists, which has to happen before ReadFrameSettings looks up the saved names in them.
void TOptionsEditorThemeFrame::Init()
{
    ComboBoxHighlighter->clear();
    ComboBoxHighlighter->addItems(OptionsContainer()->HighlighterStrings());
    ComboBoxTheme->clear();
    ComboBoxTheme->addItems(OptionsContainer()->HighlighterColorStrings());
    ReadLanguage();
}

// Gives the inspector its translated texts from the file of the current language. If the folder or
// the file is missing, or reading fails, no texts are added and no message appears.
void TOptionsEditorThemeFrame::ReadLanguage()
{
    const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
    const QString fileName = folder + OptionsContainer()->Language() + QStringLiteral(".lng");
    if (!QFileInfo(folder).isDir() || !QFileInfo(fileName).isFile())
        return;
    QStringList lines;
    // The error handler is static and so shared with other users of TIniFile. It is replaced by a
    // silent one for this read, and the former handler is put back before the lines are used.
    auto previous = std::exchange(TIniFile::OnError, [](const QString &) {});
    try {
        TIniFile ini(fileName, TEncoding::Unicode());
        ini.ReadSectionValues(QStringLiteral("ThemeInspector"), lines);
    } catch (const Exception &) {
        lines.clear();
    }
    TIniFile::OnError = std::move(previous);
    QHash<QString, QString> &language = ThemeInspector->Language();
    for (const QString &line : std::as_const(lines)) {
        // Just the first equals sign divides the line: "A=b=c" gives key "A" and text "b=c". Lines
        // without one are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // A key the file repeats keeps its first text.
        const QString key = line.left(equals);
        if (!language.contains(key))
            language.insert(key, line.mid(equals + 1));
    }
}

void TOptionsEditorThemeFrame::GetData()
{
    // Later calls (after Cancel or "Open...") leave the page as it is.
    if (FIniFileRead)
        return;
    // The settings come first because both loads take their names from the combo boxes. This call
    // also sets FIniFileRead, which makes later calls return at once.
    ReadFrameSettings();
    LoadTheme(false);
    LoadHighlighter();
}

// Writes the theme file only if something was edited in the inspector, so accepting the options
// does not create files for themes that were merely looked at.
void TOptionsEditorThemeFrame::PutData()
{
    if (ThemeInspector->Modified())
        SaveTheme();
}

void TOptionsEditorThemeFrame::ReadFrameSettings()
{
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // Without a stored width the present one is the default, and the splitter stays as it was.
        const int width = ini.ReadInteger(ThemeFrameSection, QStringLiteral("ThemeInspectorWidth"),
                                          Splitter->sizes().value(0));
        QList<int> sizes = Splitter->sizes();
        if (sizes.size() == 2) {
            // The sum of both panes is kept. With 360 and 400, a stored width of 300 gives 300 and
            // 460; a stored 900 would leave -140 for the preview, so 1 is passed instead.
            const int total = sizes[0] + sizes[1];
            sizes[0] = width;
            sizes[1] = std::max(total - width, 1);
            Splitter->setSizes(sizes);
        }
        ThemeInspector->resize(width, ThemeInspector->height());
        const QString highlighter = ini.ReadString(ThemeFrameSection, QStringLiteral("Highlighter"),
                                                   OptionsContainer()->DefaultHighlighter());
        // The stored name must match a whole item, case included. If it is no longer listed the
        // first item is taken, and -1 if the list is empty.
        const int highlighterIndex =
            ComboBoxHighlighter->findText(highlighter, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ComboBoxHighlighter->setCurrentIndex(highlighterIndex >= 0 ? highlighterIndex
                                                                   : (ComboBoxHighlighter->count() ? 0 : -1));
        const QString theme = ini.ReadString(ThemeFrameSection, QStringLiteral("ColorTheme"),
                                             OptionsContainer()->DefaultColor());
        const int themeIndex = ComboBoxTheme->findText(theme, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ComboBoxTheme->setCurrentIndex(themeIndex >= 0 ? themeIndex : (ComboBoxTheme->count() ? 0 : -1));
    } else {
        // Index -1 makes currentText empty, which LoadTheme and LoadHighlighter take as nothing
        // chosen.
        ComboBoxHighlighter->setCurrentIndex(-1);
        ComboBoxTheme->setCurrentIndex(-1);
    }
    // Set in both branches: it means that the page has its starting values, even if no file was
    // read.
    FIniFileRead = true;
}

// A page whose GetData never ran still shows its initial values; writing those would overwrite the
// user's stored ones, hence the test of FIniFileRead.
void TOptionsEditorThemeFrame::WriteFrameSettings()
{
    if (!AppParams.UseIni || !FIniFileRead)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(ThemeFrameSection, QStringLiteral("ThemeInspectorWidth"), Splitter->sizes().value(0));
    ini.WriteString(ThemeFrameSection, QStringLiteral("Highlighter"), ComboBoxHighlighter->currentText());
    ini.WriteString(ThemeFrameSection, QStringLiteral("ColorTheme"), ComboBoxTheme->currentText());
    ini.UpdateFile();
}

// Loads the selected theme into the preview. AForce is handed on to SetHighlighterColors: the
// first load and a choice in the list pass false, New and Reset pass true.
void TOptionsEditorThemeFrame::LoadTheme(bool AForce)
{
    // The inspector lets go of the editor while its colours are replaced, and gets it back at the
    // end, after a failed load too.
    ThemeInspector->SetInspectedObject({});
    const QString name = ComboBoxTheme->currentText();
    try {
        // No theme chosen (no settings file): the preview keeps what it shows.
        if (!name.isEmpty())
            SetHighlighterColors(Editor, name, AForce);
    } catch (const Exception &E) {
        // A theme file that cannot be read: one message, and the built-in theme of that name (or the
        // default one) is shown in its place.
        ShowError(E.Message());
        const auto &themes = *LanguageDataModule->MultiStringHolderHighlighterColorTheme;
        const QString builtIn = themes.GetItemByName(name) ? name : OptionsContainer()->DefaultColor();
        QByteArray text = themes.GetStringByName(builtIn).toUtf8();
        // QBuffer works on the byte array itself, not on a copy, so the array must outlive the
        // stream.
        QBuffer stream(&text);
        stream.open(QIODevice::ReadOnly);
        TWrenpadHighlighterColors &colors = Editor->HighlighterDefinition().Colors();
        // The user has already had one message, so a failure of the replacement is swallowed and
        // the page carries on.
        try {
            colors.LoadFromStream(&stream);
        } catch (const Exception &) {
        }
        // The chosen name is kept even when the default theme's colours are shown, so the colours
        // and the combo box agree on it.
        colors.SetName(name);
    }
    Editor->Invalidate();
    ThemeInspector->SetInspectedObject(WrenpadPublishedObject(Editor));
}

void TOptionsEditorThemeFrame::LoadHighlighter()
{
    const QString name = ComboBoxHighlighter->currentText();
    try {
        if (!name.isEmpty())
            SetHighlighter(Editor, name, false);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
    // Runs after a failure as well, and then shows the sample of whatever definition the editor
    // holds at that point.
    Editor->SetText(Editor->HighlighterDefinition().Sample());
}

void TOptionsEditorThemeFrame::ComboBoxThemeChange()
{
    LoadTheme(false);
}

void TOptionsEditorThemeFrame::ComboBoxHighlighterChange()
{
    LoadHighlighter();
}

// New, Save as and SaveTheme call this before they go on, so the user learns of an unusable folder
// before choosing a file name.
bool TOptionsEditorThemeFrame::CheckThemeDirectory()
{
    const QString folder = GetThemesPath();
    std::error_code error;
    const std::filesystem::path path(folder.toStdString());
    // The overloads with an error code report failure through it instead of throwing.
    if (std::filesystem::is_directory(path, error))
        return true;
    error.clear();
    std::filesystem::create_directories(path, error);
    // The folder is tested again because create_directories also returns false when there was
    // nothing to create; its return value alone would not tell success.
    if (!error && std::filesystem::is_directory(path, error))
        return true;
    QString system = QString::fromLocal8Bit(error.message());
    // The system's text becomes part of a format string, so its percent signs are doubled: "50%
    // used" turns into "50%% used". The folder name goes in as an argument and needs no such
    // change.
    system.replace(QLatin1Char('%'), QStringLiteral("%%"));
    ShowErrorFormat(system + QStringLiteral("\r\n\r\n") +
                        LanguageDataModule->GetErrorMessage(QStringLiteral("DirectoryNotExist")),
                    {folder});
    return false;
}

// Writes the editor's current colours to the file named after the selected theme: with "Dark"
// selected, "Dark.json". Callers must select the target first. A failed write ends in a message
// here and is not passed on to them.
void TOptionsEditorThemeFrame::SaveTheme()
{
    if (!CheckThemeDirectory())
        return;
    try {
        Editor->HighlighterDefinition().Colors().SaveToFile(GetThemesPath() + ComboBoxTheme->currentText() +
                                                            QStringLiteral(".json"));
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

QString TOptionsEditorThemeFrame::ChooseThemeFile(const QString &AFileName)
{
    // A handler set from outside replaces the dialog completely; its answer is returned unchanged.
    if (OnChooseSaveFile)
        return OnChooseSaveFile(this, AFileName);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // A name typed without a suffix gets this one, so "Mine" comes back as "Mine.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    QString description = LanguageDataModule->GetFileTypes(QStringLiteral("JSON"));
    // The description's own pattern is cut off at the first bracket and replaced below: "JSON
    // (*.json;*.js)" becomes "JSON (*.json)".
    if (const qsizetype bracket = description.indexOf(QLatin1Char('(')); bracket >= 0)
        description.truncate(bracket);
    dialog.setNameFilter(description + QStringLiteral("(*.json)"));
    dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    dialog.setDirectory(GetThemesPath());
    if (!AFileName.isEmpty())
        dialog.selectFile(AFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Puts the name in this page's combo box and in the container's list, each only if it is not there
// yet. The selection is left to SelectTheme.
void TOptionsEditorThemeFrame::AddTheme(const QString &AName)
{
    if (ComboBoxTheme->findText(AName, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        ComboBoxTheme->addItem(AName);
    // The other pages and windows list the new theme too.
    QStringList &names = OptionsContainer()->HighlighterColorStrings();
    // The names are held by reference, so appending and sorting change the container's list
    // itself. Case is ignored in both the test and the order.
    if (!names.contains(AName, Qt::CaseInsensitive)) {
        names.append(AName);
        std::stable_sort(names.begin(), names.end(), [](const QString &A, const QString &B) {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        });
    }
}

// Only moves the selection and loads nothing. A name that is not listed gives -1, which clears the
// selection; ActionNewExecute tests for that.
void TOptionsEditorThemeFrame::SelectTheme(const QString &AName)
{
    ComboBoxTheme->setCurrentIndex(
        ComboBoxTheme->findText(AName, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Stores the preview's colours under another name. No theme is loaded on the way, since that would
// replace the very edits to be saved.
void TOptionsEditorThemeFrame::ActionSaveAsExecute()
{
    if (!CheckThemeDirectory())
        return;
    const QString file = ChooseThemeFile(ComboBoxTheme->currentText());
    if (file.isEmpty())
        return;
    // Only the name counts: the theme is always written into the "Themes" folder.
    const QString name = QFileInfo(file).completeBaseName();
    if (name.isEmpty())
        return;
    // The order matters: a name can be selected only once it is listed, and SaveTheme takes the
    // file name from the selection.
    AddTheme(name);
    SelectTheme(name);
    SaveTheme();
    // The edits now belong to the new theme's file.
    Editor->HighlighterDefinition().Colors().SetName(name);
    ThemeInspector->SetInspectedObject({});
    ThemeInspector->SetInspectedObject(WrenpadPublishedObject(Editor));
}

// Makes a new theme as a copy of the default one, not of the theme now shown.
void TOptionsEditorThemeFrame::ActionNewExecute()
{
    if (!CheckThemeDirectory())
        return;
    const QString file = ChooseThemeFile(QString());
    if (file.isEmpty())
        return;
    // The folder and the last suffix are dropped, no more: "My.Dark.json" gives "My.Dark". A name
    // that comes out empty ends the action.
    const QString name = QFileInfo(file).completeBaseName();
    if (name.isEmpty())
        return;
    SelectTheme(OptionsContainer()->DefaultColor());
    if (ComboBoxTheme->currentIndex() < 0) {
        // The default theme is not listed: it is loaded by its name all the same.
        ComboBoxTheme->addItem(OptionsContainer()->DefaultColor());
        SelectTheme(OptionsContainer()->DefaultColor());
    }
    // The default colours must be in the editor before the new name is selected, because SaveTheme
    // writes whatever the editor holds.
    LoadTheme(true);
    AddTheme(name);
    SelectTheme(name);
    SaveTheme();
    // Loads once more, now from the file just written, so that the preview and the inspector work
    // on the new theme under its own name.
    LoadTheme(true);
}

// Discards the theme's file and the edits in the preview. A theme with built-in text is then
// loaded again by name; another one is written anew.
void TOptionsEditorThemeFrame::ActionResetExecute()
{
    const QString name = ComboBoxTheme->currentText();
    if (name.isEmpty())
        return;
    const QString file = GetThemesPath() + name + QStringLiteral(".json");
    if (QFileInfo(file).isFile())
        QFile::remove(file);
    if (LanguageDataModule->MultiStringHolderHighlighterColorTheme->GetItemByName(name)) {
        LoadTheme(true);
        return;
    }
    // A theme that exists only as a file becomes a copy of the default theme.
    SelectTheme(OptionsContainer()->DefaultColor());
    // LoadTheme goes by the selection, so the default theme is selected just for this load. The
    // old name is selected again before SaveTheme, which sends the copy to that theme's file.
    LoadTheme(true);
    SelectTheme(name);
    SaveTheme();
    Editor->HighlighterDefinition().Colors().SetName(name);
    ThemeInspector->SetInspectedObject({});
    ThemeInspector->SetInspectedObject(WrenpadPublishedObject(Editor));
}

TOptionsEditorThemeFrame *OptionsEditorThemeFrame(QWidget *AOwner)
{
    // Becomes null when the page is destroyed, so the next call does not hand MakeOptionsFrame a
    // dead frame.
    static QPointer<TOptionsEditorThemeFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
