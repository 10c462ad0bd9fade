/*
 * Edits the backup settings, using two routes to TOptionsContainer. Check boxes, edits, the
 * extension style box and the number field are bound through TOptionsPageBuilder, while the path
 * and suffix radio buttons are carried over as an index by GetData and PutData. A click on a check
 * box or radio button leads through ExecuteSetFields to UpdateControls, which works out the
 * enabled states afresh from what is checked. An event filter on the extension edit rejects typed
 * characters outside a to z.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Backup.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRadioButton>

TOptionsEditorBackupFrame::TOptionsEditorBackupFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // Created before the builder runs, because the browse button is given this action.
    ActionPathCustomClick = new QAction(QStringLiteral("..."), this);
    ActionPathCustomClick->setObjectName(QStringLiteral("ActionPathCustomClick"));

    TOptionsPageBuilder b(this, FBindings);
    CheckBoxActive = b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"), &C::BackupActive,
                             &C::SetBackupActive);
    CheckBoxIncludeFileExtension =
        b.Check(QStringLiteral("CheckBoxIncludeFileExtension"), QStringLiteral("Include file extension"),
                &C::BackupIncludeFileExtension, &C::SetBackupIncludeFileExtension);
    EditBackupFileExtension =
        b.Edit(QStringLiteral("EditBackupFileExtension"), QStringLiteral("Backup file extension"),
               &C::BackupFileExtension, &C::SetBackupFileExtension);
    GroupBoxPath = b.Group(QStringLiteral("GroupBoxPath"), QStringLiteral(" Path "));
    // Made without a getter and setter, unlike the check boxes: a choice among several buttons is
    // a single number, which GetData and PutData handle.
    RadioButtonPathFile = b.Radio(QStringLiteral("RadioButtonPathFile"), QStringLiteral("File"));
    RadioButtonPathCustom = b.Radio(QStringLiteral("RadioButtonPathCustom"), QStringLiteral("Custom"));
    b.Line();
    EditPath = b.Edit(QStringLiteral("EditPath"), QString(), &C::BackupPathCustom, &C::SetBackupPathCustom);
    b.Browse(QStringLiteral("SpeedButtonPath"), ActionPathCustomClick);
    b.EndLine();
    b.EndGroup();
    GroupBoxSuffix = b.Group(QStringLiteral("GroupBoxSuffix"), QStringLiteral(" Suffix "));
    RadioButtonSuffixNone = b.Radio(QStringLiteral("RadioButtonSuffixNone"), QStringLiteral("None"));
    RadioButtonSuffixCounter = b.Radio(QStringLiteral("RadioButtonSuffixCounter"), QStringLiteral("Counter"));
    RadioButtonSuffixDateAndTime =
        b.Radio(QStringLiteral("RadioButtonSuffixDateAndTime"), QStringLiteral("Date and time"));
    b.EndGroup();
    GroupBoxCounterOptions =
        b.Group(QStringLiteral("GroupBoxCounterOptions"), QStringLiteral(" Counter options "));
    ComboBoxExtensionStyle =
        b.ComboIndex(QStringLiteral("ComboBoxExtensionStyle"), QStringLiteral("Extension style"),
                     &C::BackupExtensionStyle, &C::SetBackupExtensionStyle);
    CheckBoxAutomaticallyDeleteOldBackups =
        b.Check(QStringLiteral("CheckBoxAutomaticallyDeleteOldBackups"),
                QStringLiteral("Automatically delete old backups"), &C::AutomaticallyDeleteOldBackups,
                &C::SetAutomaticallyDeleteOldBackups);
    SpinEditNumberOfRecentBackupsToKeep =
        b.SpinValue(QStringLiteral("SpinEditNumberOfRecentBackupsToKeep"),
                    QStringLiteral("Number of recent backups to keep"), &C::NumberOfRecentBackupsToKeep,
                    &C::SetNumberOfRecentBackupsToKeep, 0);
    b.Finish();

    // Sends the edit's events through eventFilter below before the edit itself sees them.
    EditBackupFileExtension->installEventFilter(this);
    connect(ActionPathCustomClick, &QAction::triggered, this, [this] { ActionPathCustomClickExecute(); });
    // These are the buttons that can be clicked to change what UpdateControls reads or what the
    // user sees enabled. The list is typed as QAbstractButton so that check boxes and radio
    // buttons fit in one loop.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             CheckBoxActive, CheckBoxIncludeFileExtension, RadioButtonPathFile, RadioButtonPathCustom,
             RadioButtonSuffixNone, RadioButtonSuffixCounter, RadioButtonSuffixDateAndTime,
             CheckBoxAutomaticallyDeleteOldBackups})
        connect(button, &QAbstractButton::clicked, this, [this] { ExecuteSetFields(); });
}

void TOptionsEditorBackupFrame::Init()
{
    // The setting is bound by index, so the order is what gets stored: CounterExtensionStyle1 is 0
    // and CounterExtensionStyle4 is 3. Reordering the items would change the meaning of saved
    // values.
    ComboBoxExtensionStyle->clear();
    ComboBoxExtensionStyle->addItem(OptionsConstant(QStringLiteral("CounterExtensionStyle1"),
                                                    QStringLiteral("Counter after file extension (*.bak1)")));
    ComboBoxExtensionStyle->addItem(
        OptionsConstant(QStringLiteral("CounterExtensionStyle2"), QStringLiteral("Counter extension (*.1)")));
    ComboBoxExtensionStyle->addItem(
        OptionsConstant(QStringLiteral("CounterExtensionStyle3"),
                        QStringLiteral("Counter extension after file extension (*.bak.1)")));
    ComboBoxExtensionStyle->addItem(
        OptionsConstant(QStringLiteral("CounterExtensionStyle4"),
                        QStringLiteral("Counter extension before file extension (*.1.bak)")));
}

void TOptionsEditorBackupFrame::GetData()
{
    // The base class handles the bound controls; the radio groups have no binding and are set here
    // from their stored index.
    TMyOptionsBaseFrame::GetData();
    SetOptionsRadioIndex(PathButtons(), OptionsContainer()->BackupPath());
    SetOptionsRadioIndex(SuffixButtons(), OptionsContainer()->BackupPostfix());
}

void TOptionsEditorBackupFrame::PutData()
{
    // Mirrors GetData: bound controls first, then the index of the checked button in each group.
    // Both directions must use the same button lists, or a saved choice would come back as another
    // one.
    TMyOptionsBaseFrame::PutData();
    OptionsContainer()->SetBackupPath(OptionsRadioIndex(PathButtons()));
    OptionsContainer()->SetBackupPostfix(OptionsRadioIndex(SuffixButtons()));
}

void TOptionsEditorBackupFrame::UpdateControls()
{
    const bool active = CheckBoxActive->isChecked();
    // Both conditions are needed because the radio button stays checked while backups are off.
    // With Active unchecked and Counter checked, this is false and the counter options are
    // disabled too.
    const bool counter = active && RadioButtonSuffixCounter->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{
             GroupBoxPath, EditBackupFileExtension, CheckBoxIncludeFileExtension, RadioButtonPathFile,
             RadioButtonPathCustom, GroupBoxSuffix, RadioButtonSuffixNone, RadioButtonSuffixCounter,
             RadioButtonSuffixDateAndTime})
        SetOptionsControlEnabled(control, active);
    // The path edit sits inside its group: the group's state comes first.
    SetOptionsControlEnabled(EditPath, active && RadioButtonPathCustom->isChecked());
    // The action follows the edit's actual state, and isEnabled also reports false when a parent
    // is disabled, so this line must come after the edit and its group are set.
    ActionPathCustomClick->setEnabled(EditPath->isEnabled());
    for (QWidget *control : std::initializer_list<QWidget *>{GroupBoxCounterOptions, ComboBoxExtensionStyle,
                                                             CheckBoxAutomaticallyDeleteOldBackups})
        SetOptionsControlEnabled(control, counter);
    // Needs three things at once: backups active, the counter suffix chosen and automatic deletion
    // checked.
    SetOptionsControlEnabled(SpinEditNumberOfRecentBackupsToKeep,
                             counter && CheckBoxAutomaticallyDeleteOldBackups->isChecked());
}

void TOptionsEditorBackupFrame::ExecuteSetFields()
{
    UpdateControls();
}

void TOptionsEditorBackupFrame::ActionPathCustomClickExecute()
{
    // An empty result leaves the path in the edit as it was.
    const QString folder = OptionsChooseFolder()(this, QStringLiteral("Select path"));
    if (!folder.isEmpty())
        EditPath->setText(folder);
}

bool TOptionsEditorBackupFrame::EditBackupFileExtensionKeyPress(QChar AKey)
{
    // Accepts lower case a to z and the backspace character, code 8. Capitals, digits and dots are
    // refused: "bak" passes, while "Bak" fails at its first letter.
    return (AKey >= QLatin1Char('a') && AKey <= QLatin1Char('z')) || AKey == QChar(8);
}

// Returning true swallows the event, so the edit never receives the refused character; other
// events go on to the base class.
bool TOptionsEditorBackupFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EditBackupFileExtension) {
        // The type check comes first because it is what makes the cast to QKeyEvent valid.
        if (AEvent->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            const QString text = key->text();
            // Keys that type nothing (moves, deletes, shortcuts) go through; typed characters are filtered.
            if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier))
                for (const QChar character : text)
                    if (!EditBackupFileExtensionKeyPress(character))
                        return true;
        } else if (AEvent->type() == QEvent::InputMethod) {
            // Text composed by an input method arrives as a commit string instead of key presses,
            // so it needs its own test. One refused character drops the whole commit: "ba1" adds
            // nothing, not "ba".
            const QString commit = static_cast<QInputMethodEvent *>(AEvent)->commitString();
            for (const QChar character : commit)
                if (!EditBackupFileExtensionKeyPress(character))
                    return true;
        }
    }
    return TMyOptionsBaseFrame::eventFilter(AWatched, AEvent);
}

TOptionsEditorBackupFrame *OptionsEditorBackupFrame(QWidget *AOwner)
{
    // Set back to null by Qt when the page is destroyed, so it cannot point to a deleted frame.
    static QPointer<TOptionsEditorBackupFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
