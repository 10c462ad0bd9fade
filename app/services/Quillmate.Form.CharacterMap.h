#pragma once
// The character map window: the grid of the Basic Multilingual Plane in a chosen font, the code of
// the selected cell in the status bar, an enlarged glyph while the mouse button is held on a cell, and
// insertion of the selected character into the active document. It stays on top of other windows.

#include "app/framework/Vimbrel.Types.h"

#include <QImage>
#include <QString>

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QStatusBar;
class TCustomWrenpad;
class TMyCharacterMap;
class TMyFontComboBox;
class TMyPanel;

// What the window inserts into: the editor of the active document, or null when there is none. The
// document manager that opened the window answers it; the window does not own it.
class TCharacterMapEditorSource
{
public:
    virtual ~TCharacterMapEditorSource() = default;
    virtual TCustomWrenpad *GetActiveEditor() = 0;
    // After a character went into AEditor: the editor does not have the focus (the map has), so its
    // own caret notice waits until it gets it back; whoever shows the caret position follows here.
    virtual void Inserted(TCustomWrenpad *AEditor) { (void)AEditor; }
};

// A size × size two-colour picture (black on white) of ACharacter drawn AFontName at a height of size
// pixels, centred horizontally, at the top.
QImage CreateGlyphBitmap(const QString &AFontName, QChar ACharacter, int ASize);

class TCharacterMapForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TCharacterMapForm(QWidget *AOwner = nullptr);
    ~TCharacterMapForm() override;

    // Keeps the source, applies the language files and shows the window.
    void Open(TCharacterMapEditorSource *AEditor);
    // Inserts the selected character at the caret of the active editor, as one change.
    void ActionInsertExecute();
    // The text of the status bar's panel ("U+0041"; empty above U+FFFF).
    QString StatusText() const;

    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanel = nullptr;
    TMyFontComboBox *ComboBoxFont = nullptr;
    TMyCharacterMap *CharacterMap = nullptr;
    TMyPanel *PanelImage = nullptr;
    QFrame *ImagePanelShape = nullptr;
    QLabel *Image = nullptr;
    QAction *ActionInsert = nullptr;

    // Esc and the other ways a dialog is dismissed close the window as its close button does.
    void reject() override { close(); }

protected:
    void PlaceBeforeShow() override;
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void FormShow();
    void UpdateStatusBar();
    void ReadIniSizePosition();
    void ReadIniFile();
    void WriteIniFile();
    void ComboBoxFontChange();
    void CharacterMapMouseDown(int X, int Y);

    TCharacterMapEditorSource *FEditor = nullptr;
    bool FOnStartUp = false;
};

// The one character map window, made on first use.
TCharacterMapForm *CharacterMapForm();
