#pragma once
// The "Execute item" dialog: one external tool (title, program, folder, parameters with their
// placeholders, shortcut, save first, capture the output).

#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TExecuteEditDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TExecuteEditDialog(QWidget *AOwner = nullptr);

    // The texts of the shortcuts the dialog offers, in their order.
    static const QStringList &ShortcutTexts();

    QLineEdit *EditTitle;
    QLineEdit *EditFilename;
    QLineEdit *EditWorkingDirectory;
    QLineEdit *EditParameters;
    QComboBox *ComboBoxShortcut;
    QCheckBox *CheckBoxSaveActiveFile;
    QCheckBox *CheckBoxShowOutput;
    QToolButton *ButtonSelectFilename;
    QToolButton *ButtonSelectWorkingDirectory;
    QToolButton *ButtonInsertParameter;
    QMenu *PopupMenuParameters;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // The shortcut text to select when the dialog shows.
    QString FExecuteShortCut;

    void ActionSelectFilenameExecute();
    void ActionSelectWorkingDirectoryExecute();
    void ActionInsertParameterExecute();
    // Puts a placeholder's text in place of the parameters' selection.
    void InsertParameter(const QString &ACaption);
    // OK closes only when no field holds the settings file's field separator.
    void ButtonOKClick();
    // The selected shortcut text; empty when none is selected.
    QString ShortcutText() const;

    void FormShow(QObject *ASender) override;

protected:
    void showEvent(QShowEvent *AEvent) override;
};
