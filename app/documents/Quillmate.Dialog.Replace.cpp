/*
 * Keeps one modeless dialog whose controls are copied into an editor's search and replace
 * settings, while the searching itself is left to callbacks set from outside. A changed search
 * text, search option or engine goes through RaiseSearch to ReplaceSearchEvent. The first
 * GetSearchOptions call for an editor stores that editor's own settings in FEditorDictionary, and
 * RestoreEditors puts them back when the dialog closes or hides. Showing reads the choices from
 * the settings file and hiding writes them; FRestored keeps a close followed by a hide from doing
 * that work twice.
 */
#include "app/documents/Quillmate.Dialog.Replace.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Popup.SearchEngine.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "editor/control/Wrenpad.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The guarded pointer turns null when the owning main window deletes the dialog, so the functions
// below see an empty pointer instead of a stale address and the next ReplaceDialog call builds a
// new one.
QPointer<TReplaceDialog> GReplaceDialog;

// Shared by ReadIniFile and WriteIniFile, which must agree on the section or the saved choices
// would not be found again.
const QString ReplaceOptionsSection = QStringLiteral("ReplaceOptions");

// Gives the engine's name for the window title. seNormal has no case of its own and takes the
// default branch, as would a value outside the enumeration.
QString ReplaceEngineName(TWrenpadSearchEngine AEngine)
{
    switch (AEngine) {
    case TWrenpadSearchEngine::seExtended:
        return QStringLiteral("Extended");
    case TWrenpadSearchEngine::seRegularExpression:
        return QStringLiteral("Regular expression");
    case TWrenpadSearchEngine::seWildcard:
        return QStringLiteral("Wildcard");
    default:
        return QStringLiteral("Normal");
    }
}

// Adding a control to the group's layout also makes the group its parent. That is what separates
// the radio buttons: Qt's automatic exclusion works among siblings, so each group then keeps a
// mark of its own.
QGroupBox *ReplaceGroup(const QString &ATitle, std::initializer_list<QWidget *> AControls, QWidget *AParent)
{
    auto *group = new QGroupBox(ATitle, AParent);
    auto *layout = new QVBoxLayout(group);
    for (QWidget *control : AControls)
        layout->addWidget(control);
    return group;
}

} // namespace

TReplaceDialog *ReplaceDialog()
{
    if (!GReplaceDialog) {
        GReplaceDialog = new TReplaceDialog(MainForm());
        // Closing must merely hide the dialog: the saved editor settings, the callbacks and the
        // typed texts live in this instance and are used again at the next show.
        GReplaceDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return GReplaceDialog;
}

bool IsReplaceDialogVisible()
{
    return GReplaceDialog && GReplaceDialog->isVisible();
}

// Deleting a null pointer does nothing, so a call before the first use, or a second call, has no
// effect. The guarded pointer empties itself during the deletion.
void FreeReplaceDialog()
{
    delete GReplaceDialog.data();
}

TReplaceDialog::TReplaceDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Search for"), this), 0, 0);
    ComboBoxSearchFor = new TMyComboBox(this);
    ComboBoxSearchFor->setObjectName(QStringLiteral("ComboBoxSearchFor"));
    ComboBoxSearchFor->setEditable(true);
    ComboBoxSearchFor->setInsertPolicy(QComboBox::NoInsert);
    // This has to follow setEditable, which creates the line edit together with its default
    // completer. That completer would fill in typed text from the list, and the search would then
    // run for words the user did not type.
    ComboBoxSearchFor->setCompleter(nullptr);
    grid->addWidget(ComboBoxSearchFor, 0, 1);
    SpeedButtonSearchEngine = new QToolButton(this);
    SpeedButtonSearchEngine->setObjectName(QStringLiteral("SpeedButtonSearchEngine"));
    SpeedButtonSearchEngine->setText(QStringLiteral("..."));
    SpeedButtonSearchEngine->setToolTip(QStringLiteral("Select search engine"));
    // The engine list drops down at the mouse; a choice searches again, and the search box gets the
    // focus back however the list closed.
    FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this, this);
    // The popup asks through the reference, so it gets the engine chosen at that moment and not
    // the one from construction.
    FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](TWrenpadSearchEngine &AEngine) { AEngine = FSearchEngine; };
    FPopupSearchEngineDialog->OnSelectSearchEngine = [this](TWrenpadSearchEngine AEngine) {
        SetSearchEngine(AEngine);
        RaiseSearch();
    };
    FPopupSearchEngineDialog->OnPopupClose = [this](bool) { ComboBoxSearchFor->setFocus(); };
    connect(SpeedButtonSearchEngine, &QToolButton::clicked, FPopupSearchEngineDialog,
            &TMyPopupSearchEngineDialog::Execute);
    grid->addWidget(SpeedButtonSearchEngine, 0, 2);

    RadioButtonReplaceWith = new QRadioButton(QStringLiteral("Replace with"), this);
    RadioButtonReplaceWith->setChecked(true);
    ComboBoxReplaceWith = new TMyComboBox(this);
    ComboBoxReplaceWith->setObjectName(QStringLiteral("ComboBoxReplaceWith"));
    ComboBoxReplaceWith->setEditable(true);
    ComboBoxReplaceWith->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxReplaceWith->setCompleter(nullptr);
    grid->addWidget(RadioButtonReplaceWith, 1, 0);
    grid->addWidget(ComboBoxReplaceWith, 1, 1);
    RadioButtonAddLineBreak = new QRadioButton(QStringLiteral("Add line break"), this);
    RadioButtonDeleteLine = new QRadioButton(QStringLiteral("Delete line"), this);
    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(RadioButtonAddLineBreak);
    actionRow->addWidget(RadioButtonDeleteLine);
    grid->addLayout(actionRow, 2, 1);
    layout->addLayout(grid);
    // Switching from one button to another fires toggled twice, once for the button that loses the
    // mark and once for the one that gains it. ReplaceActionClick reads the state afresh instead
    // of using the argument, so the repeated call does no harm.
    for (QRadioButton *radio : {RadioButtonReplaceWith, RadioButtonAddLineBreak, RadioButtonDeleteLine})
        connect(radio, &QRadioButton::toggled, this, [this](bool) { ReplaceActionClick(); });

    CheckBoxMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    CheckBoxPromptOnReplace = new QCheckBox(QStringLiteral("Prompt on replace"), this);
    CheckBoxPromptOnReplace->setChecked(true);
    CheckBoxSelectedOnly = new QCheckBox(QStringLiteral("Selected only"), this);
    CheckBoxWholeWords = new QCheckBox(QStringLiteral("Whole words"), this);
    CheckBoxIgnoreComments = new QCheckBox(QStringLiteral("Ignore comments"), this);
    RadioButtonDirectionForward = new QRadioButton(QStringLiteral("Forward"), this);
    RadioButtonDirectionForward->setChecked(true);
    RadioButtonDirectionBackward = new QRadioButton(QStringLiteral("Backward"), this);
    RadioButtonOriginFromCursor = new QRadioButton(QStringLiteral("From cursor"), this);
    RadioButtonEntireScope = new QRadioButton(QStringLiteral("Entire scope"), this);
    RadioButtonEntireScope->setChecked(true);
    RadioButtonActiveFile = new QRadioButton(QStringLiteral("Active file"), this);
    RadioButtonActiveFile->setChecked(true);
    RadioButtonAllOpenFiles = new QRadioButton(QStringLiteral("All open files"), this);

    auto *groups = new QHBoxLayout;
    groups->addWidget(ReplaceGroup(QStringLiteral(" Options"),
                                   {CheckBoxMatchCase, CheckBoxPromptOnReplace, CheckBoxSelectedOnly,
                                    CheckBoxWholeWords, CheckBoxIgnoreComments},
                                   this));
    auto *right = new QVBoxLayout;
    right->addWidget(ReplaceGroup(QStringLiteral(" Direction "),
                                  {RadioButtonDirectionForward, RadioButtonDirectionBackward}, this));
    right->addWidget(ReplaceGroup(QStringLiteral(" Origin "), {RadioButtonOriginFromCursor, RadioButtonEntireScope}, this));
    right->addWidget(ReplaceGroup(QStringLiteral(" Replace in"), {RadioButtonActiveFile, RadioButtonAllOpenFiles}, this));
    groups->addLayout(right);
    layout->addLayout(groups);
    // Radio buttons are exclusive among their parent's: made on the dialog, each later default took
    // the mark from the earlier ones. In their groups now, each group gets its default back (without
    // a settings file no other choice is read).
    for (QRadioButton *radio : {RadioButtonReplaceWith, RadioButtonDirectionForward, RadioButtonEntireScope,
                                RadioButtonActiveFile})
        radio->setChecked(true);
    // "Prompt on replace" changes nothing of the search; the others search again.
    for (QCheckBox *box : {CheckBoxMatchCase, CheckBoxSelectedOnly, CheckBoxWholeWords, CheckBoxIgnoreComments})
        connect(box, &QCheckBox::clicked, this, [this] { RaiseSearch(); });
    // The signal comes from typing and from SetSearchFor alike, so both refresh the actions and
    // search again. The connection is made before the actions exist, and UpdateActions tests each
    // pointer for that stage.
    connect(ComboBoxSearchFor, &QComboBox::editTextChanged, this, [this] {
        UpdateActions();
        RaiseSearch();
    });

    ActionFindNext = new QAction(QStringLiteral("Find next"), this);
    ActionReplace = new QAction(QStringLiteral("Replace"), this);
    ActionReplace->setToolTip(QStringLiteral("Replace next"));
    ActionReplace->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+R")));
    ActionReplaceAll = new QAction(QStringLiteral("Replace all"), this);
    ActionReplaceAll->setToolTip(QStringLiteral("Replace all"));
    ActionReplaceAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Return")));
    ActionClose = new QAction(QStringLiteral("Close"), this);
    ActionFindNext->setObjectName(QStringLiteral("ActionFindNext"));
    ActionReplace->setObjectName(QStringLiteral("ActionReplace"));
    ActionReplaceAll->setObjectName(QStringLiteral("ActionReplaceAll"));
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    // The actions sit in no menu, so they must be added to the dialog itself for their shortcuts
    // to work while it is the active window.
    for (QAction *action : {ActionFindNext, ActionReplace, ActionReplaceAll, ActionClose})
        addAction(action);
    // The callback is tested when the action runs, not here, so the owner may assign or clear it
    // at any time after construction. The next two actions work the same way.
    connect(ActionFindNext, &QAction::triggered, this, [this] {
        if (FindNextEvent)
            FindNextEvent(this);
    });
    connect(ActionReplace, &QAction::triggered, this, [this] {
        if (ReplaceEvent)
            ReplaceEvent(this);
    });
    connect(ActionReplaceAll, &QAction::triggered, this, [this] {
        if (ReplaceAllEvent)
            ReplaceAllEvent(this);
    });
    connect(ActionClose, &QAction::triggered, this, [this] { close(); });

    auto *buttons = new QHBoxLayout;
    for (QAction *action : {ActionFindNext, ActionReplace, ActionReplaceAll, ActionClose}) {
        auto *button = new QPushButton(action->text(), this);
        // Drops the six letters of "Action" and puts "Button" in front: "ActionFindNext" gives
        // "ButtonFindNext". An action named without that prefix would lose part of its real name.
        button->setObjectName(QStringLiteral("Button") + action->objectName().mid(6));
        // Push buttons in a QDialog are auto-default, so without this Enter in one of the text
        // boxes could press a button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // A plain push button does not follow its action's enabled state, so each change is copied
        // over by hand.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    FStatusBar = new QLabel(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(FStatusBar);
    // Runs after the buttons are connected: with the search box still empty it disables three of
    // the actions, and the buttons follow through the changed signal. Called earlier, it would
    // leave the buttons enabled.
    UpdateActions();
    UpdateTitle();
    Loaded();
}

TReplaceDialog::~TReplaceDialog() = default;

QString TReplaceDialog::SearchFor() const
{
    return ComboBoxSearchFor->currentText();
}

// A text that differs from the present one fires editTextChanged, which updates the actions and
// raises a search; setting the same text again raises none.
void TReplaceDialog::SetSearchFor(const QString &AValue)
{
    ComboBoxSearchFor->setEditText(AValue);
}

QString TReplaceDialog::ReplaceWith() const
{
    return ComboBoxReplaceWith->currentText();
}

// Nothing in the dialog listens to this box, so unlike SetSearchFor a new text starts no search.
void TReplaceDialog::SetReplaceWith(const QString &AValue)
{
    ComboBoxReplaceWith->setEditText(AValue);
}

// False means that the replace is to run in all open files, the other button of the group.
bool TReplaceDialog::ReplaceInActiveFile() const
{
    return RadioButtonActiveFile->isChecked();
}

bool TReplaceDialog::DirectionForward() const
{
    return RadioButtonDirectionForward->isChecked();
}

// Changes the engine and the title but starts no search, so ReadIniFile can use it while other
// choices are still unread. The popup's handler calls RaiseSearch itself.
void TReplaceDialog::SetSearchEngine(TWrenpadSearchEngine AValue)
{
    FSearchEngine = AValue;
    UpdateTitle();
}

// Hands the search to the owner and does nothing without a handler. An empty search text is passed
// on too, so the handler also hears that the box was cleared.
void TReplaceDialog::RaiseSearch()
{
    if (ReplaceSearchEvent)
        ReplaceSearchEvent(this);
}

// Close stays enabled whatever the text is. Blanks count as text, since the search text is not
// trimmed: a single space enables the three actions.
void TReplaceDialog::UpdateActions()
{
    const bool enabled = !SearchFor().isEmpty();
    for (QAction *action : {ActionFindNext, ActionReplace, ActionReplaceAll})
        if (action)
            action->setEnabled(enabled);
}

void TReplaceDialog::UpdateTitle()
{
    // The three values go in with one arg call, so a percent sign in the translated word is not
    // taken for a place marker. LanguageDataModule must exist before the dialog is made, because
    // the constructor comes through here.
    setWindowTitle(QStringLiteral("%1 - %2 %3")
                       .arg(QStringLiteral("Replace"), ReplaceEngineName(FSearchEngine),
                            LanguageDataModule->GetConstant(QStringLiteral("Search"))));
}

// Adding a line break or deleting the line needs no replacement text, so the box is emptied and
// disabled. Going back to "Replace with" enables it again but does not bring the old text back.
void TReplaceDialog::ReplaceActionClick()
{
    const bool replace = RadioButtonReplaceWith->isChecked();
    if (!replace)
        ComboBoxReplaceWith->setEditText(QString());
    ComboBoxReplaceWith->setEnabled(replace);
}

void TReplaceDialog::GetSearchOptions(TCustomWrenpad *AEditor)
{
    if (!AEditor)
        return;
    TWrenpadSearch &search = AEditor->Search();
    // A closed editor's entry compares as null, so a new editor that happens to get the same
    // address is not mistaken for the old one and gets its own snapshot.
    const auto known = std::find_if(FEditorDictionary.begin(), FEditorDictionary.end(),
                                    [AEditor](const TSavedEditor &ASaved) { return ASaved.Editor == AEditor; });
    if (known == FEditorDictionary.end()) {
        // The snapshot must be taken before the first setter below; afterwards the editor would
        // hold the dialog's choices, and closing would restore those. A later call finds the entry
        // and leaves it as it is.
        TOriginalSearchOptions saved;
        const TWrenpadSearchOptions options = search.Options();
        saved.Engine = search.Engine();
        saved.MatchCase = options.Contains(TWrenpadSearchOption::soCaseSensitive);
        saved.InSelectionActive = search.InSelection().Active();
        saved.WholeWordsOnly = options.Contains(TWrenpadSearchOption::soWholeWordsOnly);
        saved.SearchText = search.SearchText();
        saved.ShowSearchMatchNotFound = options.Contains(TWrenpadSearchOption::soShowSearchMatchNotFound);
        saved.BeepIfStringNotFound = options.Contains(TWrenpadSearchOption::soBeepIfStringNotFound);
        saved.ShowStringNotFound = options.Contains(TWrenpadSearchOption::soShowSearchStringNotFound);
        saved.WrapAround = options.Contains(TWrenpadSearchOption::soWrapAround);
        saved.IgnoreComments = options.Contains(TWrenpadSearchOption::soIgnoreComments);
        FEditorDictionary.push_back({QPointer<TCustomWrenpad>(AEditor), saved});
    }
    search.SetEngine(FSearchEngine);
    // Starts from the editor's present options, so flags not named below keep their values.
    TWrenpadSearchOptions options = search.Options();
    options.Set(TWrenpadSearchOption::soCaseSensitive, CheckBoxMatchCase->isChecked());
    options.Set(TWrenpadSearchOption::soWholeWordsOnly, CheckBoxWholeWords->isChecked());
    // The search runs again at each change of the text, so the not-found messages and the beep are
    // off while the dialog is in charge; otherwise a half-typed word could set them off. The
    // snapshot holds the editor's own values.
    options.Set(TWrenpadSearchOption::soShowSearchMatchNotFound, false);
    options.Set(TWrenpadSearchOption::soBeepIfStringNotFound, false);
    options.Set(TWrenpadSearchOption::soShowSearchStringNotFound, false);
    options.Set(TWrenpadSearchOption::soWrapAround, true);
    options.Set(TWrenpadSearchOption::soIgnoreComments, CheckBoxIgnoreComments->isChecked());
    search.SetOptions(options);
    search.InSelection().SetActive(CheckBoxSelectedOnly->isChecked());
}

void TReplaceDialog::GetReplaceOptions(TCustomWrenpad *AEditor, bool AReplaceAll)
{
    if (!AEditor)
        return;
    TWrenpadReplace &replace = AEditor->Replace();
    replace.SetEngine(FSearchEngine);
    // Starts from a fresh set, unlike the search options above, so the replace options the editor
    // had before are not carried over.
    TWrenpadReplaceOptions options;
    options.Set(TWrenpadReplaceOption::roCaseSensitive, CheckBoxMatchCase->isChecked());
    options.Set(TWrenpadReplaceOption::roPrompt, CheckBoxPromptOnReplace->isChecked());
    options.Set(TWrenpadReplaceOption::roSelectedOnly, CheckBoxSelectedOnly->isChecked());
    options.Set(TWrenpadReplaceOption::roWholeWordsOnly, CheckBoxWholeWords->isChecked());
    options.Set(TWrenpadReplaceOption::roReplaceAll, AReplaceAll);
    options.Set(TWrenpadReplaceOption::roBackwards, RadioButtonDirectionBackward->isChecked());
    options.Set(TWrenpadReplaceOption::roEntireScope, RadioButtonEntireScope->isChecked());
    replace.SetOptions(options);
    // The three buttons exclude each other, so at most one test holds, and plain replacement is
    // what remains.
    if (RadioButtonAddLineBreak->isChecked())
        replace.SetAction(TWrenpadReplaceTextAction::rtaAddLineBreak);
    else if (RadioButtonDeleteLine->isChecked())
        replace.SetAction(TWrenpadReplaceTextAction::rtaDeleteLine);
    else
        replace.SetAction(TWrenpadReplaceTextAction::rtaReplace);
}

// Forgets the editor without giving it its settings back, and clears out entries whose editor is
// already gone on the same pass.
void TReplaceDialog::RemoveEditorFromDictionary(TCustomWrenpad *AEditor)
{
    std::erase_if(FEditorDictionary, [AEditor](const TSavedEditor &ASaved) {
        return ASaved.Editor.isNull() || ASaved.Editor == AEditor;
    });
}

// Entries of closed editors can stay in the list until the next clean-up, so they are left out of
// the count.
int TReplaceDialog::SavedEditorCount() const
{
    return int(std::count_if(FEditorDictionary.begin(), FEditorDictionary.end(),
                             [](const TSavedEditor &ASaved) { return !ASaved.Editor.isNull(); }));
}

void TReplaceDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // Opens the way for the next RestoreEditors call. Left true from the last hiding, it would
    // make that call return at once, and the editors would keep the dialog's settings.
    FRestored = false;
    ReadIniFile();
    ComboBoxSearchFor->setFocus();
    UpdateTitle();
    UpdateActions();
    // Comes last so that the search uses the choices just read from the file and not those of the
    // previous show.
    RaiseSearch();
}

void TReplaceDialog::RestoreEditors()
{
    // Closing reaches this method from closeEvent and again from hideEvent; the second call stops
    // here and writes no file.
    if (FRestored)
        return;
    FRestored = true;
    for (TSavedEditor &saved : FEditorDictionary) {
        // A closed tab's editor is gone: the guarded pointer is empty and it is skipped.
        TCustomWrenpad *editor = saved.Editor.data();
        if (!editor)
            continue;
        TWrenpadSearch &search = editor->Search();
        const TOriginalSearchOptions &original = saved.Options;
        search.SetEngine(original.Engine);
        TWrenpadSearchOptions options = search.Options();
        options.Set(TWrenpadSearchOption::soCaseSensitive, original.MatchCase);
        options.Set(TWrenpadSearchOption::soWholeWordsOnly, original.WholeWordsOnly);
        options.Set(TWrenpadSearchOption::soShowSearchMatchNotFound, original.ShowSearchMatchNotFound);
        options.Set(TWrenpadSearchOption::soBeepIfStringNotFound, original.BeepIfStringNotFound);
        options.Set(TWrenpadSearchOption::soShowSearchStringNotFound, original.ShowStringNotFound);
        options.Set(TWrenpadSearchOption::soWrapAround, original.WrapAround);
        options.Set(TWrenpadSearchOption::soIgnoreComments, original.IgnoreComments);
        search.SetOptions(options);
        search.InSelection().SetActive(original.InSelectionActive);
        editor->ClearSelection();
        // The text follows the engine and the options, so it meets the editor's own settings and
        // not those of the dialog.
        search.SetSearchText(original.SearchText);
    }
    std::erase_if(FEditorDictionary, [](const TSavedEditor &ASaved) { return ASaved.Editor.isNull(); });
    // This runs inside Qt event handlers, which an exception must not leave, so a failed write
    // becomes a message. The editors are already restored by then.
    try {
        WriteIniFile();
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

void TReplaceDialog::closeEvent(QCloseEvent *AEvent)
{
    RestoreEditors();
    TBaseDialog::closeEvent(AEvent);
}

void TReplaceDialog::hideEvent(QHideEvent *AEvent)
{
    // Hidden by any road (Esc, the close action, the title bar): the editors get their own settings back.
    RestoreEditors();
    TBaseDialog::hideEvent(AEvent);
}

// Without a settings file the controls keep the state they have. The check boxes are set with
// setChecked, which does not fire clicked, so loading them raises no searches and showEvent can
// search once at the end.
void TReplaceDialog::ReadIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    const QString s = ReplaceOptionsSection;
    const int left = ini.ReadInteger(QStringLiteral("ReplacePosition"), QStringLiteral("Left"), 0);
    const int top = ini.ReadInteger(QStringLiteral("ReplacePosition"), QStringLiteral("Top"), 0);
    PositionForm(this, left, top);
    const int engine = ini.ReadInteger(s, QStringLiteral("Engine"), 0);
    // The number is checked before the cast because the file may hold anything: 2 is taken as the
    // enumeration's value 2, while -1 or 9 falls back to seNormal.
    SetSearchEngine(engine >= 0 && engine <= 3 ? static_cast<TWrenpadSearchEngine>(engine) : TWrenpadSearchEngine::seNormal);
    CheckBoxIgnoreComments->setChecked(ini.ReadBool(s, QStringLiteral("IgnoreComments"), false));
    CheckBoxMatchCase->setChecked(ini.ReadBool(s, QStringLiteral("CaseSensitive"), false));
    CheckBoxPromptOnReplace->setChecked(ini.ReadBool(s, QStringLiteral("PromptOnReplace"), true));
    CheckBoxSelectedOnly->setChecked(ini.ReadBool(s, QStringLiteral("SelectedOnly"), false));
    CheckBoxWholeWords->setChecked(ini.ReadBool(s, QStringLiteral("WholeWordsOnly"), false));
    // A radio button is set just when its key is true, since marking one clears its siblings. If
    // two keys of a group are true, the later read wins: with AddLineBreak true and no ReplaceWith
    // key, line break is marked first, then the default true of ReplaceWith takes the mark back.
    if (ini.ReadBool(s, QStringLiteral("WholeFile"), true))
        RadioButtonActiveFile->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("AddLineBreak"), false))
        RadioButtonAddLineBreak->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("AllOpenFiles"), false))
        RadioButtonAllOpenFiles->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("DeleteLine"), false))
        RadioButtonDeleteLine->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("DirectionBackward"), false))
        RadioButtonDirectionBackward->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("DirectionForward"), true))
        RadioButtonDirectionForward->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("OriginEntireScope"), true))
        RadioButtonEntireScope->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("OriginFromCursor"), false))
        RadioButtonOriginFromCursor->setChecked(true);
    if (ini.ReadBool(s, QStringLiteral("ReplaceWith"), true))
        RadioButtonReplaceWith->setChecked(true);
}

// Writes every button of a group, so the file holds one true key per group and the reading order
// does not matter. The search and replacement texts are not stored. An exception from here is
// caught in RestoreEditors.
void TReplaceDialog::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("ReplacePosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("ReplacePosition"), QStringLiteral("Top"), y());
    const QString s = ReplaceOptionsSection;
    ini.WriteBool(s, QStringLiteral("AddLineBreak"), RadioButtonAddLineBreak->isChecked());
    ini.WriteBool(s, QStringLiteral("AllOpenFiles"), RadioButtonAllOpenFiles->isChecked());
    ini.WriteBool(s, QStringLiteral("CaseSensitive"), CheckBoxMatchCase->isChecked());
    ini.WriteBool(s, QStringLiteral("DeleteLine"), RadioButtonDeleteLine->isChecked());
    ini.WriteBool(s, QStringLiteral("DirectionBackward"), RadioButtonDirectionBackward->isChecked());
    ini.WriteBool(s, QStringLiteral("DirectionForward"), RadioButtonDirectionForward->isChecked());
    ini.WriteBool(s, QStringLiteral("IgnoreComments"), CheckBoxIgnoreComments->isChecked());
    ini.WriteBool(s, QStringLiteral("OriginEntireScope"), RadioButtonEntireScope->isChecked());
    ini.WriteBool(s, QStringLiteral("OriginFromCursor"), RadioButtonOriginFromCursor->isChecked());
    ini.WriteBool(s, QStringLiteral("PromptOnReplace"), CheckBoxPromptOnReplace->isChecked());
    ini.WriteBool(s, QStringLiteral("ReplaceWith"), RadioButtonReplaceWith->isChecked());
    ini.WriteBool(s, QStringLiteral("SelectedOnly"), CheckBoxSelectedOnly->isChecked());
    ini.WriteBool(s, QStringLiteral("WholeFile"), RadioButtonActiveFile->isChecked());
    ini.WriteBool(s, QStringLiteral("WholeWordsOnly"), CheckBoxWholeWords->isChecked());
    // The engine is stored as its number, so reordering the enumeration would change the meaning
    // of existing files, and a fifth engine would need a wider range check in ReadIniFile.
    ini.WriteInteger(s, QStringLiteral("Engine"), static_cast<int>(FSearchEngine));
    ini.UpdateFile();
}
