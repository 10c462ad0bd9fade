/*
 * Runs the dialog in which the user edits one external tool entry: its title, file name, working
 * directory, parameters, shortcut and two check boxes. The constructor builds the widgets and
 * wires the buttons. FormShow fills the shortcut list and selects the entry that matches
 * FExecuteShortCut. The browse buttons and the parameter menu write straight into the line edits.
 * OK closes the dialog only after the text fields pass a check against the storage separator,
 * while Cancel closes it without one.
 */
#include "app/options/Quillmate.Dialog.Execute.Edit.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The stored form of a tool separates its fields by this text, so no field may hold it.
const QString ExecuteItemFieldSeparator = QStringLiteral("@#/%&");

// Falls back to AFallback when the language constant comes back empty, so a caption never ends up
// blank.
QString ExecuteEditLanguageText(const char *AName, const char *AFallback)
{
    const QString text = LanguageDataModule->GetConstant(QString::fromLatin1(AName));
    return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// Adding the edit and the button to the layout makes the new row widget their parent, although
// both were created as children of the dialog. The stretch of 1 gives spare width to the edit, and
// the button keeps its own size.
QWidget *ExecuteEditRow(QWidget *AParent, QLineEdit *AEdit, QToolButton *AButton)
{
    auto *row = new QWidget(AParent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AEdit, 1);
    layout->addWidget(AButton);
    // The buttons are for the mouse; the keyboard goes from field to field.
    AButton->setFocusPolicy(Qt::NoFocus);
    return row;
}

} // namespace

// Built once, on the first call, and shared afterwards, so the returned reference stays valid. The
// order sets the combo box index: Ctrl+A to Ctrl+Z take 0 to 25, Ctrl+Alt+A starts at 26, F1 at
// 52, Ctrl+F1 at 64, Shift+F1 at 76, Shift+Ctrl+F1 at 88, and the editing keys fill 100 to 110.
const QStringList &TExecuteEditDialog::ShortcutTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        for (char c = 'A'; c <= 'Z'; ++c)
            list << QStringLiteral("Ctrl+") + QLatin1Char(c);
        for (char c = 'A'; c <= 'Z'; ++c)
            list << QStringLiteral("Ctrl+Alt+") + QLatin1Char(c);
        for (const char *prefix : {"", "Ctrl+", "Shift+", "Shift+Ctrl+"})
            for (int f = 1; f <= 12; ++f)
                list << QString::fromLatin1(prefix) + QLatin1Char('F') + QString::number(f);
        for (const char *text : {"Ctrl+Enter", "Ctrl+Space", "Shift+Enter", "Alt+BkSp", "Shift+Alt+BkSp", "Del",
                                 "Ctrl+Del", "Shift+Del", "Ins", "Ctrl+Ins", "Shift+Ins"})
            list << QString::fromLatin1(text);
        return list;
    }();
    return texts;
}

TExecuteEditDialog::TExecuteEditDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ExecuteEditDialog"));
    setWindowTitle(QStringLiteral("Execute item"));
    // 255 means fully opaque and leaves the window opacity untouched. Other values are clamped
    // before scaling, so 128 gives about 0.5 and 300 gives 1.0.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    resize(460, 300);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EditTitle = new QLineEdit(this);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    fields->addRow(QStringLiteral("Title"), EditTitle);

    EditFilename = new QLineEdit(this);
    EditFilename->setObjectName(QStringLiteral("EditFilename"));
    ButtonSelectFilename = new QToolButton(this);
    ButtonSelectFilename->setObjectName(QStringLiteral("ButtonSelectFilename"));
    ButtonSelectFilename->setText(QStringLiteral("..."));
    connect(ButtonSelectFilename, &QToolButton::clicked, this, [this] { ActionSelectFilenameExecute(); });
    fields->addRow(QStringLiteral("Filename"), ExecuteEditRow(this, EditFilename, ButtonSelectFilename));

    EditWorkingDirectory = new QLineEdit(this);
    EditWorkingDirectory->setObjectName(QStringLiteral("EditWorkingDirectory"));
    ButtonSelectWorkingDirectory = new QToolButton(this);
    ButtonSelectWorkingDirectory->setObjectName(QStringLiteral("ButtonSelectWorkingDirectory"));
    ButtonSelectWorkingDirectory->setText(QStringLiteral("..."));
    connect(ButtonSelectWorkingDirectory, &QToolButton::clicked, this,
            [this] { ActionSelectWorkingDirectoryExecute(); });
    fields->addRow(QStringLiteral("Working directory"),
                   ExecuteEditRow(this, EditWorkingDirectory, ButtonSelectWorkingDirectory));

    EditParameters = new QLineEdit(this);
    EditParameters->setObjectName(QStringLiteral("EditParameters"));
    ButtonInsertParameter = new QToolButton(this);
    ButtonInsertParameter->setObjectName(QStringLiteral("ButtonInsertParameter"));
    ButtonInsertParameter->setText(QStringLiteral("{}"));
    PopupMenuParameters = new QMenu(this);
    PopupMenuParameters->setObjectName(QStringLiteral("PopupMenuParameters"));
    for (const char *caption : {"{ActiveFileDrive}", "{ActiveFileExtension}", "{ActiveFilename}",
                                "{ActiveFilenameOnly}", "{ActiveFilePath}", "-", "{CurrentWord}", "{SelectedText}",
                                "{Text}"}) {
        // A lone dash stands for a separator line and gets no action.
        if (caption[0] == '-') {
            PopupMenuParameters->addSeparator();
            continue;
        }
        QAction *item = PopupMenuParameters->addAction(QString::fromLatin1(caption));
        // The caption is also the text to insert, so changing a caption changes what ends up in
        // the parameters.
        connect(item, &QAction::triggered, this, [this, item] { InsertParameter(item->text()); });
    }
    connect(ButtonInsertParameter, &QToolButton::clicked, this, [this] { ActionInsertParameterExecute(); });
    fields->addRow(QStringLiteral("Parameters"), ExecuteEditRow(this, EditParameters, ButtonInsertParameter));

    ComboBoxShortcut = new QComboBox(this);
    ComboBoxShortcut->setObjectName(QStringLiteral("ComboBoxShortcut"));
    ComboBoxShortcut->setMaxVisibleItems(20);
    fields->addRow(QStringLiteral("Shortcut"), ComboBoxShortcut);
    layout->addLayout(fields);

    CheckBoxSaveActiveFile = new QCheckBox(QStringLiteral("Save active file"), this);
    CheckBoxSaveActiveFile->setObjectName(QStringLiteral("CheckBoxSaveActiveFile"));
    layout->addWidget(CheckBoxSaveActiveFile);
    CheckBoxShowOutput = new QCheckBox(QStringLiteral("Show output"), this);
    CheckBoxShowOutput->setObjectName(QStringLiteral("CheckBoxShowOutput"));
    CheckBoxShowOutput->setChecked(true);
    layout->addWidget(CheckBoxShowOutput);
    layout->addStretch(1);
    // Has to come before the two connects, because ButtonOK and ButtonCancel are not set earlier
    // in this constructor.
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Comes last, when the widgets exist and carry their object names.
    Loaded();
}

void TExecuteEditDialog::ActionSelectFilenameExecute()
{
    // An empty result means the user cancelled, and the field then keeps its text.
    const QString filename = QFileDialog::getOpenFileName(this, ExecuteEditLanguageText("Open", "Open"),
                                                          QDir::currentPath(), QStringLiteral("*"));
    if (!filename.isEmpty())
        EditFilename->setText(filename);
}

void TExecuteEditDialog::ActionSelectWorkingDirectoryExecute()
{
    // Browsing starts from the folder already in the field. Cancelling leaves that folder in
    // place.
    const QString folder = QFileDialog::getExistingDirectory(
        this, ExecuteEditLanguageText("SelectWorkingDirectory", "Select working directory"),
        EditWorkingDirectory->text());
    if (!folder.isEmpty())
        EditWorkingDirectory->setText(folder);
}

void TExecuteEditDialog::ActionInsertParameterExecute()
{
    // A held modifier or F2 keeps the menu closed.
    if (QGuiApplication::queryKeyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return;
    // The menu opens under the button's lower left corner. popup() returns at once, and the choice
    // arrives later through the action's triggered signal in InsertParameter.
    PopupMenuParameters->popup(ButtonInsertParameter->mapToGlobal(QPoint(0, ButtonInsertParameter->height())));
}

// Inserts at the cursor and replaces any selected text. Ampersands are dropped because menu texts
// use them to mark mnemonics.
void TExecuteEditDialog::InsertParameter(const QString &ACaption)
{
    EditParameters->insert(QString(ACaption).remove(QLatin1Char('&')));
}

// With no entry selected the index is -1 and the result is an empty string, meaning no shortcut.
QString TExecuteEditDialog::ShortcutText() const
{
    return ComboBoxShortcut->currentIndex() < 0 ? QString() : ComboBoxShortcut->currentText();
}

// Stops at the first field that contains the separator, names it in the error and leaves the
// dialog open with its input intact. For example, a title of "a@#/%&b" is refused. The shortcut
// needs no check, as it comes from the fixed list.
void TExecuteEditDialog::ButtonOKClick()
{
    const std::pair<const char *, QString> texts[] = {
        {"Title", EditTitle->text()},
        {"Filename", EditFilename->text()},
        {"Working directory", EditWorkingDirectory->text()},
        {"Parameters", EditParameters->text()},
    };
    for (const auto &[field, text] : texts)
        if (text.contains(ExecuteItemFieldSeparator)) {
            ShowError(QStringLiteral("%1 cannot hold \"%2\".").arg(QString::fromLatin1(field), ExecuteItemFieldSeparator));
            return;
        }
    done(mrOk);
}

void TExecuteEditDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    // Clearing first keeps the entries from doubling when the dialog is shown again.
    ComboBoxShortcut->clear();
    ComboBoxShortcut->addItems(ShortcutTexts());
    // Filling an empty combo box selects its first entry, so the index must be set afterwards. The
    // match is exact and case-sensitive; a text that is not in the list gives -1, which deselects
    // everything instead of leaving Ctrl+A chosen.
    ComboBoxShortcut->setCurrentIndex(int(ShortcutTexts().indexOf(FExecuteShortCut)));
}

void TExecuteEditDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // Set after the base class has handled the event, so typing starts in the title each time the
    // dialog appears.
    EditTitle->setFocus(Qt::OtherFocusReason);
}
