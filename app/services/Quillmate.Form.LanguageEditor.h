#pragma once
// The language file editor: a modal window that shows a language file (a UTF-16 ini file) as a tree
// of sections and, under each, the translatable objects with caption, hint, text hint, shortcut and
// secondary shortcut in columns, edited in place and saved on demand or after a question at closing.
// A section's objects are read when it is first expanded; a section never expanded is written back
// untouched.

#include "app/framework/Vimbrel.Types.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QLabel;
class QModelIndex;
class QStatusBar;
class QTreeView;
class TLanguageEditorModel;

// The shortcut texts the in-place combo box offers, in order (111 of them), as the shortcut-to-text
// routine writes them.
QStringList LanguageEditorShortCutTexts();

class TLanguageEditorForm : public TMyForm
{
    Q_OBJECT

public:
    // One row of the tree.
    struct TTreeDataRec
    {
        quint8 Level = 0; // 0 section, 1 object
        // The in-place editor of each column: 0 text box, 1 shortcut combo box.
        std::array<quint8, 6> ValueType{};
        // Object or section name, caption, hint, text hint, shortcut, secondary shortcut, state.
        std::array<QString, 7> Value;
        quint8 ImageIndex = 0;
    };

    explicit TLanguageEditorForm(QWidget *AOwner = nullptr);
    ~TLanguageEditorForm() override;

    // Applies the language files, then loads the current language's file from the Languages folder
    // and shows the window modally; without the folder or the file the window is not shown.
    void Open();

    void ActionFileNewExecute();
    void ActionFileOpenExecute();
    void ActionFileSaveExecute();
    void ActionExitExecute();

    // Loads AFileName; nothing happens when it does not exist.
    void LoadLanguageFile(const QString &AFileName);
    // Writes the edits to the open file; false when the write failed (reported, the edits kept).
    bool SaveLanguageFile();

    QString LanguageFilename() const { return FLanguageFilename; }
    bool Modified() const { return FModified; }
    QString GetModifiedText() const;
    // The key state panel's text (" Insert" or " Overwrite").
    QString KeyStateText() const;
    TLanguageEditorModel *Model() const { return FModel; }
    // The row data of a tree index, or nullptr.
    TTreeDataRec *DataOf(const QModelIndex &AIndex) const;

    // Stand-ins for the file dialogs (tests, tools without windows): given the starting folder and file
    // name, they return the chosen file, or an empty text for a cancelled dialog.
    static std::function<QString(const QString &AFolder)> OnOpenDialog;
    static std::function<QString(const QString &AFolder, const QString &AFileName)> OnSaveDialog;

    QTreeView *VirtualDrawTree = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanelKeyState = nullptr;
    QLabel *StatusPanelModified = nullptr;
    QLabel *StatusPanelHint = nullptr;
    QAction *ActionFileNew = nullptr;
    QAction *ActionFileOpen = nullptr;
    QAction *ActionFileSave = nullptr;
    QAction *ActionExit = nullptr;

    // Esc and the other ways a dialog is dismissed close the window as its close button does.
    void reject() override { close(); }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TLanguageEditorModel;
    void Edited(const QModelIndex &AIndex);
    bool WriteLanguageFile(const QString &AFileName);
    // The chosen file name, or empty when the dialog was cancelled.
    QString ExecuteSaveDialog(const QString &APath);
    void ReadIniSizePosition();
    void WriteIniSizePosition();
    void UpdateCaption();
    void UpdateStatusBar();

    QString FLanguageFilename;
    bool FModified = false;
    // X11 keeps no Insert lock: the window flips its own state at each Insert key it sees.
    bool FOverwrite = false;
    TLanguageEditorModel *FModel = nullptr;
};

// The one language editor window, made on first use.
TLanguageEditorForm *LanguageEditorForm();
