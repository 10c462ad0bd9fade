/*
 * Shows one snippet record as a form and writes it back when the user confirms. ClassShowModal
 * carries the data: it fills the lists, copies the record into the controls, runs the dialog, and
 * copies the controls back after OK. The constructor builds the controls and wires the signals, so
 * filling the form already sets handlers off. The two "Active" boxes decide which spin edits are
 * enabled, and the editor's context menu can take the caret or the selection over into them. Size
 * and position are read from the settings file when the dialog shows and stored in done(),
 * whatever the result.
 */
#include "app/options/Quillmate.Dialog.Snippet.Edit.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.h"
#include "editor/control/Wrenpad.h"
#include "platform/Keys.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label bound to the control is not put into the layout. Only an empty strip of its height
// plus 2 pixels is reserved above the control, so the label has room there. The text is set first
// because the height is taken from the label's size hint.
void AddSnippetDialogRow(QVBoxLayout *ALayout, QWidget *AControl, QLabel *ALabel, const QString &ACaption)
{
    ALabel->setText(ACaption);
    ALayout->addSpacing(ALabel->sizeHint().height() + 2);
    ALayout->addWidget(AControl);
}

// Wraps both literals as Latin-1 strings, so AName and AEnglish must stay within that character
// set.
QString SnippetDialogConstant(const char *AName, const char *AEnglish)
{
    return OptionsConstant(QLatin1String(AName), QLatin1String(AEnglish));
}

} // namespace

// Builds the form from top to bottom, then the editor's actions, and connects the signals after
// the controls they use exist. The connected handlers touch the editor, the check boxes and the
// spin edits without null checks, so a new connection belongs behind the creation of everything
// its handler reaches.
TSnippetEditDialog::TSnippetEditDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("SnippetEditDialog"));
    setWindowTitle(QStringLiteral("Snippet"));
    resize(520, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    EditKeyword = new TMyEdit(this);
    EditKeyword->setObjectName(QStringLiteral("EditKeyword"));
    AddSnippetDialogRow(layout, EditKeyword, EditKeyword->BoundLabel(), QStringLiteral("Keyword"));
    EditDescription = new TMyEdit(this);
    EditDescription->setObjectName(QStringLiteral("EditDescription"));
    AddSnippetDialogRow(layout, EditDescription, EditDescription->BoundLabel(), QStringLiteral("Description"));
    ComboBoxGroupName = new TMyComboBox(this);
    ComboBoxGroupName->setObjectName(QStringLiteral("ComboBoxGroupName"));
    ComboBoxGroupName->setEditable(true);
    AddSnippetDialogRow(layout, ComboBoxGroupName, ComboBoxGroupName->BoundLabel(), QStringLiteral("Group name"));
    ComboBoxHighlighter = new TMyComboBox(this);
    ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
    // ClassShowModal relies on this: lineEdit() gives null for a box that takes no typing, and
    // setEditText() needs an editable box too.
    ComboBoxHighlighter->setEditable(true);
    ComboBoxHighlighter->setMaxVisibleItems(20);
    AddSnippetDialogRow(layout, ComboBoxHighlighter, ComboBoxHighlighter->BoundLabel(),
                        QStringLiteral("Highlighter"));
    ComboBoxExecuteWith = new TMyComboBox(this);
    ComboBoxExecuteWith->setObjectName(QStringLiteral("ComboBoxExecuteWith"));
    AddSnippetDialogRow(layout, ComboBoxExecuteWith, ComboBoxExecuteWith->BoundLabel(),
                        QStringLiteral("Execute with"));
    ComboBoxShortcut = new TMyComboBox(this);
    ComboBoxShortcut->setObjectName(QStringLiteral("ComboBoxShortcut"));
    ComboBoxShortcut->setMaxVisibleItems(20);
    AddSnippetDialogRow(layout, ComboBoxShortcut, ComboBoxShortcut->BoundLabel(), QStringLiteral("Shortcut"));

    // Makes a spin edit that starts at 1, since rows and columns are counted from 1 in this form.
    // Its first parent is the dialog; adding it to a group box's grid later moves it under that
    // group box.
    const auto spin = [this](const char *AName) {
        auto *edit = new TOptionsSpinEdit(this);
        edit->setObjectName(QLatin1String(AName));
        edit->SetRange(1, INT_MAX);
        edit->SetOnlyNumbers(true);
        return edit;
    };
    // Puts the caption in grid row 1 and the edit below it in row 2. Row 0 is left to the "Active"
    // box, which spans all the columns: two for the cursor, four for the selection.
    const auto labelled = [](QGridLayout *AGrid, int AColumn, TOptionsSpinEdit *AEdit, const QString &ACaption) {
        auto *label = new QLabel(ACaption);
        label->setBuddy(AEdit);
        AGrid->addWidget(label, 1, AColumn);
        AGrid->addWidget(AEdit, 2, AColumn);
    };
    auto *positions = new QHBoxLayout;
    auto *cursorGroup = new QGroupBox(QStringLiteral("Cursor position"), this);
    cursorGroup->setObjectName(QStringLiteral("GroupBoxCursorPosition"));
    auto *cursorGrid = new QGridLayout(cursorGroup);
    CheckBoxCursorPositionActive = new QCheckBox(QStringLiteral(" Active"), cursorGroup);
    CheckBoxCursorPositionActive->setObjectName(QStringLiteral("CheckBoxCursorPositionActive"));
    cursorGrid->addWidget(CheckBoxCursorPositionActive, 0, 0, 1, 2);
    SpinEditCursorPositionRow = spin("SpinEditCursorPositionRow");
    SpinEditCursorPositionColumn = spin("SpinEditCursorPositionColumn");
    labelled(cursorGrid, 0, SpinEditCursorPositionRow, QStringLiteral("Row"));
    labelled(cursorGrid, 1, SpinEditCursorPositionColumn, QStringLiteral("Column"));
    auto *selectionGroup = new QGroupBox(QStringLiteral("Selection"), this);
    selectionGroup->setObjectName(QStringLiteral("GroupBoxSelection"));
    auto *selectionGrid = new QGridLayout(selectionGroup);
    CheckBoxSelectionActive = new QCheckBox(QStringLiteral(" Active"), selectionGroup);
    CheckBoxSelectionActive->setObjectName(QStringLiteral("CheckBoxSelectionActive"));
    selectionGrid->addWidget(CheckBoxSelectionActive, 0, 0, 1, 4);
    SpinEditSelectionFromRow = spin("SpinEditSelectionFromRow");
    SpinEditSelectionFromColumn = spin("SpinEditSelectionFromColumn");
    SpinEditSelectionToRow = spin("SpinEditSelectionToRow");
    SpinEditSelectionToColumn = spin("SpinEditSelectionToColumn");
    labelled(selectionGrid, 0, SpinEditSelectionFromRow, QStringLiteral("From row"));
    labelled(selectionGrid, 1, SpinEditSelectionFromColumn, QStringLiteral("From column"));
    labelled(selectionGrid, 2, SpinEditSelectionToRow, QStringLiteral("To row"));
    labelled(selectionGrid, 3, SpinEditSelectionToColumn, QStringLiteral("To column"));
    positions->addWidget(cursorGroup);
    positions->addWidget(selectionGroup, 1);
    layout->addLayout(positions);

    auto *labelSnippet = new QLabel(QStringLiteral("Snippet"), this);
    labelSnippet->setObjectName(QStringLiteral("LabelSnippet"));
    layout->addWidget(labelSnippet);
    Editor = new TWrenpad(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    // Supplies the definition for a highlighter name. For an empty name AStream is left as it came
    // in.
    Editor->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    labelSnippet->setBuddy(Editor);
    // The stretch factor of 1 gives the editor the spare height when the dialog is enlarged, while
    // the rows above keep theirs.
    layout->addWidget(Editor, 1);

    // The dialog owns each action. The object name lets it be found without going through the
    // field.
    const auto action = [this](const char *AName, const QString &ACaption) {
        auto *a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        return a;
    };
    ActionSetCursorPosition = action("ActionSetCursorPosition", QStringLiteral("Set cursor position"));
    ActionSetSelection = action("ActionSetSelection", QStringLiteral("Set selection"));
    ActionAddCurrentWordTag = action("ActionAddCurrentWordTag", QStringLiteral("Add current word tag"));
    ActionAddSelectedTextTag = action("ActionAddSelectedTextTag", QStringLiteral("Add selected text tag"));
    ActionAddTextTag = action("ActionAddTextTag", QStringLiteral("Add text tag"));
    auto *divider = new QAction(this);
    divider->setSeparator(true);
    // With this policy Qt builds the context menu from the widget's own action list, in the order
    // of addActions(), so the divider's place in that list is its place in the menu.
    Editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    Editor->addActions({ActionSetCursorPosition, ActionSetSelection, divider, ActionAddCurrentWordTag,
                        ActionAddSelectedTextTag, ActionAddTextTag});
    connect(ActionSetCursorPosition, &QAction::triggered, this, [this] { SetCursorPosition(); });
    connect(ActionSetSelection, &QAction::triggered, this, [this] { SetSelection(); });
    // The tag goes in as literal text and stays so in the stored snippet; nothing in this dialog
    // replaces it. The same holds for the two tags below.
    connect(ActionAddCurrentWordTag, &QAction::triggered, this,
            [this] { Editor->InsertText(QStringLiteral("{CurrentWord}")); });
    connect(ActionAddSelectedTextTag, &QAction::triggered, this,
            [this] { Editor->InsertText(QStringLiteral("{SelectedText}")); });
    connect(ActionAddTextTag, &QAction::triggered, this, [this] { Editor->InsertText(QStringLiteral("{Text}")); });

    // The two "Active" boxes exclude each other.
    connect(CheckBoxCursorPositionActive, &QCheckBox::toggled, this, [this](bool AChecked) {
        // Unticking the other box runs its handler in turn, but with AChecked false, so the chain
        // ends there. Ticking "Cursor position" while "Selection" is on therefore runs
        // UpdateSpinEdits twice, the last time with both boxes in their final state.
        if (AChecked)
            CheckBoxSelectionActive->setChecked(false);
        UpdateSpinEdits();
    });
    connect(CheckBoxSelectionActive, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (AChecked)
            CheckBoxCursorPositionActive->setChecked(false);
        UpdateSpinEdits();
    });
    // This signal comes for typed text, for a chosen entry and for text set by code, so the
    // highlighter follows each keystroke. Half-typed names reach ComboBoxHighlighterChange and
    // have to be tolerated there.
    connect(ComboBoxHighlighter, &QComboBox::currentTextChanged, this, [this] { ComboBoxHighlighterChange(); });

    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

// The dialog lives on the stack, so it and its controls are gone on return and all results must be
// copied into ARecord before that. The lists are filled before the record's values are set,
// because the selected indexes refer to their entries.
bool TSnippetEditDialog::ClassShowModal(QWidget *AOwner, TSnippetRecord &ARecord, const QStringList &AGroupNames)
{
    TSnippetEditDialog dialog(AOwner);
    // A failure to load the plain highlighter or its colors must not keep the dialog from opening,
    // so any exception ends here.
    try {
        SetHighlighter(dialog.Editor, QStringLiteral("Text"), false);
        SetHighlighterColors(dialog.Editor, QStringLiteral("DefaultColor"), false);
    } catch (...) {
    }
    // The order of these two entries is part of the record: ExecuteWith holds the index, 0 for
    // Enter and 1 for Space. With -1 no entry is selected and the placeholder text shows instead.
    dialog.ComboBoxExecuteWith->addItems(
        {SnippetDialogConstant("Enter", "Enter"), SnippetDialogConstant("Space", "Space")});
    dialog.ComboBoxExecuteWith->setPlaceholderText(SnippetDialogConstant("ShowOnlyInList", "Show only in list"));
    dialog.ComboBoxHighlighter->addItems(OptionsContainer()->HighlighterStrings());
    dialog.ComboBoxHighlighter->lineEdit()->setPlaceholderText(
        SnippetDialogConstant("UseOnAllHighlighters", "Use on all highlighters"));
    dialog.ComboBoxGroupName->addItems(AGroupNames);
    dialog.ComboBoxShortcut->addItems(OptionsShortcutChoices());

    dialog.EditDescription->setText(ARecord.Description);
    dialog.ComboBoxExecuteWith->setCurrentIndex(ARecord.ExecuteWith);
    dialog.CheckBoxCursorPositionActive->setChecked(ARecord.PositionActive);
    // A name the list lacks is kept as typed text: the box takes typing.
    dialog.ComboBoxHighlighter->setEditText(ARecord.HighlighterName);
    // Setting the text signals a change only if it differs from what the box already showed. The
    // direct call makes sure that the highlighter fits the record in either case.
    dialog.ComboBoxHighlighterChange();
    dialog.ComboBoxGroupName->setEditText(ARecord.GroupName);
    dialog.EditKeyword->setText(ARecord.Keyword);
    dialog.SpinEditCursorPositionRow->SetValue(ARecord.Position.Row);
    dialog.SpinEditCursorPositionColumn->SetValue(ARecord.Position.Column);
    dialog.SpinEditSelectionFromRow->SetValue(ARecord.SelectionFrom.Row);
    dialog.SpinEditSelectionFromColumn->SetValue(ARecord.SelectionFrom.Column);
    dialog.SpinEditSelectionToRow->SetValue(ARecord.SelectionTo.Row);
    dialog.SpinEditSelectionToColumn->SetValue(ARecord.SelectionTo.Column);
    // Set after the cursor's box, so a record with both flags on opens with the selection active:
    // this tick unticks the cursor's box through its handler, and OK then stores PositionActive as
    // false.
    dialog.CheckBoxSelectionActive->setChecked(ARecord.SelectionActive);
    // A ShortCut of 0 means none. Index -1 has to be set for it explicitly, because filling an
    // empty combo box can select its first entry.
    if (ARecord.ShortCut != 0)
        dialog.ComboBoxShortcut->setCurrentIndex(dialog.ComboBoxShortcut->findText(ShortCutToText(ARecord.ShortCut)));
    else
        dialog.ComboBoxShortcut->setCurrentIndex(-1);
    if (!ARecord.Snippet.isEmpty())
        dialog.Editor->SetText(ARecord.Snippet.join(QLatin1Char('\n')));
    // A check box signals only a change. Where a flag was false from the start no handler ran, and
    // without this call the spin edits of that group would stay enabled.
    dialog.UpdateSpinEdits();
    // ARecord is untouched up to here, which is what leaves it unchanged after a cancel.
    if (dialog.ShowModal() != mrOk)
        return false;

    ARecord.Description = dialog.EditDescription->text();
    ARecord.Keyword = dialog.EditKeyword->text();
    ARecord.GroupName = dialog.ComboBoxGroupName->currentText();
    ARecord.HighlighterName = dialog.ComboBoxHighlighter->currentText();
    // The box has two entries, so the index is -1, 0 or 1 and fits the narrow type.
    ARecord.ExecuteWith = static_cast<std::int8_t>(dialog.ComboBoxExecuteWith->currentIndex());
    ARecord.PositionActive = dialog.CheckBoxCursorPositionActive->isChecked();
    ARecord.SelectionActive = dialog.CheckBoxSelectionActive->isChecked();
    // The column comes first in these three initializers and the row second. Both values have the
    // same type, so a swap would compile unnoticed.
    ARecord.Position = {dialog.SpinEditCursorPositionColumn->Value(), dialog.SpinEditCursorPositionRow->Value()};
    ARecord.SelectionFrom = {dialog.SpinEditSelectionFromColumn->Value(), dialog.SpinEditSelectionFromRow->Value()};
    ARecord.SelectionTo = {dialog.SpinEditSelectionToColumn->Value(), dialog.SpinEditSelectionToRow->Value()};
    // No selected entry is stored as 0, the value that the filling code above turns back into
    // index -1.
    ARecord.ShortCut = dialog.ComboBoxShortcut->currentIndex() < 0
                           ? TShortCut(0)
                           : TextToShortCut(dialog.ComboBoxShortcut->currentText());
    const QString text = dialog.Editor->Text();
    // Line ends are brought to a plain line feed before the final split, so mixed text works: "a",
    // CR LF, "b", LF, "c" gives three lines without a stray carriage return. Empty text needs its
    // own case, since splitting it would give a list with one empty line instead of an empty list.
    // A line end at the very end of the text yields a last, empty line.
    ARecord.Snippet = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n")).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    return true;
}

// Leaves through done() only when the keyword check passes. Otherwise it returns after the
// message, so the dialog stays open with all its input.
void TSnippetEditDialog::ButtonOKClick()
{
    if (EditKeyword->IsEmpty()) {
        // The built-in English sentence stands in when the language data has no message under this
        // key.
        const QString message = LanguageDataModule->GetErrorMessage(QStringLiteral("EnterKeyword"));
        ShowError(message.isEmpty() ? QStringLiteral("Enter keyword.") : message);
        return;
    }
    done(mrOk);
}

void TSnippetEditDialog::ComboBoxHighlighterChange()
{
    QString name = ComboBoxHighlighter->currentText().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Text");
    // Both calls share one try block: if the highlighter fails to load, the settings are not
    // assigned either.
    try {
        SetHighlighter(Editor, name, false);
        OptionsContainer()->AssignTo(Editor);
    } catch (...) {
        // The editor keeps the highlighter it had.
    }
    Editor->update();
}

// Ticks the box before filling in the values; its handler unticks "Selection" and enables these
// two spin edits. The view position is taken over as it is, unlike the text position in
// SetSelection, whose line is shifted by one.
void TSnippetEditDialog::SetCursorPosition()
{
    CheckBoxCursorPositionActive->setChecked(true);
    const TWrenpadViewPosition position = Editor->ViewPosition();
    SpinEditCursorPositionColumn->SetValue(position.Column);
    SpinEditCursorPositionRow->SetValue(position.Row);
}

void TSnippetEditDialog::SetSelection()
{
    CheckBoxSelectionActive->setChecked(true);
    const TWrenpadTextPosition from = Editor->SelectionStartPosition();
    const TWrenpadTextPosition to = Editor->SelectionEndPosition();
    SpinEditSelectionFromColumn->SetValue(from.Char);
    SpinEditSelectionFromRow->SetValue(from.Line + 1);
    SpinEditSelectionToColumn->SetValue(to.Char);
    SpinEditSelectionToRow->SetValue(to.Line + 1);
}

// Sets the state of all six spin edits from the two boxes alone, so it can be called at any time
// and any number of times.
void TSnippetEditDialog::UpdateSpinEdits()
{
    for (TOptionsSpinEdit *edit : {SpinEditCursorPositionRow, SpinEditCursorPositionColumn})
        edit->setEnabled(CheckBoxCursorPositionActive->isChecked());
    for (TOptionsSpinEdit *edit : {SpinEditSelectionFromRow, SpinEditSelectionFromColumn, SpinEditSelectionToRow,
                                   SpinEditSelectionToColumn})
        edit->setEnabled(CheckBoxSelectionActive->isChecked());
}

// Restores the size before the position. A missing width or height falls back to the present one
// and a missing position to 0, 0, the same values that are used when no settings file is in use.
void TSnippetEditDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        resize(ini.ReadInteger(QStringLiteral("SnippetSize"), QStringLiteral("Width"), width()),
               ini.ReadInteger(QStringLiteral("SnippetSize"), QStringLiteral("Height"), height()));
        PositionForm(this, ini.ReadInteger(QStringLiteral("SnippetPosition"), QStringLiteral("Left"), 0),
                     ini.ReadInteger(QStringLiteral("SnippetPosition"), QStringLiteral("Top"), 0));
    } else {
        PositionForm(this, 0, 0);
    }
    if (EditKeyword->isEnabled())
        EditKeyword->setFocus(Qt::OtherFocusReason);
}

// OK, Cancel, Escape and the window's close button all end here, so the geometry is kept after a
// cancel as well. It is read before the base class closes the dialog. Section and key names, and
// the settings file, must match those in showEvent.
void TSnippetEditDialog::done(int AResult)
{
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(QStringLiteral("SnippetSize"), QStringLiteral("Width"), width());
        ini.WriteInteger(QStringLiteral("SnippetSize"), QStringLiteral("Height"), height());
        ini.WriteInteger(QStringLiteral("SnippetPosition"), QStringLiteral("Left"), x());
        ini.WriteInteger(QStringLiteral("SnippetPosition"), QStringLiteral("Top"), y());
        ini.UpdateFile();
    }
    TBaseDialog::done(AResult);
}
