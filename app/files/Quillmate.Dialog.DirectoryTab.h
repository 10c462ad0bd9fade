#pragma once
// The dialog that opens or edits a local directory tab: where its two boxes stand, whether the tree
// shows only the root's branch, the root folder and the tab's name.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TMyComboBox;
class TMyEdit;

class TDirectoryTabDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TDirectoryTabDialog(QWidget *AOwner = nullptr);

    // Captions the dialog for the mode, puts the box positions in the current language and shows it
    // modally; true on OK.
    bool Open(TDialogType ADialogType);
    // OK: closes the dialog unless the tab name is blank or the root folder does not exist; then the
    // error is shown and the field takes the focus. True when the dialog closed.
    bool ActionOKExecute();
    // The folder picker of the root folder.
    void ActionRootDirectoryClick();

    // Box positions: 0 hidden, 1 bottom, 2 top.
    int ShowDrives() const;
    void SetShowDrives(int AValue);
    int ShowFileType() const;
    void SetShowFileType(int AValue);
    bool ExcludeOtherBranches() const;
    void SetExcludeOtherBranches(bool AValue);
    // The root folder with a trailing "/".
    QString RootDirectory() const;
    void SetRootDirectory(const QString &AValue);
    QString TabName() const;
    void SetTabName(const QString &AValue);

    QGroupBox *GroupBoxOptions;
    TMyComboBox *ComboBoxDrives;
    TMyComboBox *ComboBoxFileMask;
    QCheckBox *CheckBoxExcludeOtherBranches;
    TMyEdit *EditRootDirectory;
    QPushButton *ButtonRootDirectory;
    TMyEdit *EditTabName;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

private:
    void SetPositionItems(TMyComboBox *ABox);
};
