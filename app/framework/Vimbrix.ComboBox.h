#pragma once
// The application's combo boxes: a text box that ignores the mouse wheel unless told otherwise and
// can strip quotes from pasted text, a font box, and a colour box with named colours.

#include "app/framework/Vimbrix.Edit.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHash>

#include <functional>

using TKeyEvent = std::function<void(QObject *ASender, std::uint16_t &AKey, TShiftState AShift)>;
using TMyComboBoxMouseWheelEvent =
    std::function<void(QObject *ASender, TShiftState AShift, int AWheelDelta, const QPoint &AMousePos)>;

// Completion of an editable box from its own items: once the user has paused typing for ADelayMs,
// the edit's text is completed inline with the first item that begins with it (case ignored), the
// added part selected, so that typing on replaces it. Erasing completes nothing. Off, nothing is
// completed. The box keeps one timer for it, named "AutoCompleteTimer".
void SetComboBoxAutoComplete(QComboBox *ABox, bool AEnabled, int ADelayMs);

class TMyComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TMyComboBox(QWidget *AParent = nullptr);

    // Whether the wheel changes the selection.
    bool UseMouseWheel() const { return FUseMouseWheel; }
    void SetUseMouseWheel(bool AValue) { FUseMouseWheel = AValue; }
    // Runs before the box's own key navigation; a Key set to 0 ends the handling.
    TKeyEvent OnBeforeKeyDown;
    // Raised for every wheel turn over the box, whether or not the selection follows.
    TMyComboBoxMouseWheelEvent OnMouseWheel;
    // Pasting removes every double quote from the clipboard's text first (and from the clipboard).
    bool StripQuotesInPaste() const { return FStripQuotesInPaste; }
    void SetStripQuotesInPaste(bool AValue) { FStripQuotesInPaste = AValue; }

    // The text of the box: the edit's text when editable, else the selected item's.
    QString Text() const { return currentText(); }
    void SetText(const QString &AText);
    // Selects all of the box's text.
    void SelectAll();
    // Pastes the clipboard's text into the box's edit.
    void Paste();

    QLabel *BoundLabel() { return FBoundLabel->Label(); }

protected:
    void wheelEvent(QWheelEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void childEvent(QChildEvent *AEvent) override;

private:
    // True when the key was consumed by OnBeforeKeyDown.
    bool BeforeKeyDown(QKeyEvent *AEvent);

    bool FUseMouseWheel = false;
    bool FStripQuotesInPaste = false;
    TBoundLabel *FBoundLabel;
};

class TMyFontComboBox : public QFontComboBox
{
    Q_OBJECT

public:
    explicit TMyFontComboBox(QWidget *AParent = nullptr);
    QLabel *BoundLabel() { return FBoundLabel->Label(); }

private:
    TBoundLabel *FBoundLabel;
};

// Which colours a colour box offers, in the order of its list.
enum class TColorBoxStyles {
    cbStandardColors,
    cbExtendedColors,
    cbSystemColors,
    cbIncludeNone,
    cbIncludeDefault,
    cbCustomColor,
    cbPrettyNames,
    cbCustomColors
};
using TColorBoxStyle = TSet<TColorBoxStyles>;

// The shown name of a colour ("Red", "Window Background", "Custom..." for any other colour).
QString ColorBoxColorName(TColor AColor);
// Replaces shown names, as the language module does for the current language.
void SetColorBoxColorName(TColor AColor, const QString &AName);

class TMyColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TMyColorComboBox(QWidget *AParent = nullptr);
    QLabel *BoundLabel() { return FBoundLabel->Label(); }

    TColorBoxStyle Style() const { return FStyle; }
    void SetStyle(TColorBoxStyle AValue);
    // Names the colours of the list; answered by ColorBoxColorName unless replaced.
    std::function<void(QObject *ASender, TColor AColor, QString &AName)> OnColorName;

    // The selected colour; clBlack when none is selected. A colour the list lacks goes to the
    // custom entry when the style has one, else nothing is selected.
    TColor Selected() const;
    void SetSelected(TColor AColor);
    TColor Colors(int AIndex) const;

    // The selected colour as a colour name ("clRed") or "$" and 8 hexadecimal digits. Writing a
    // non-empty text selects the colour it names, black when it names none; an empty text selects
    // clNone when the list has the "None" entry and changes nothing otherwise.
    QString ColorText() const;
    void SetColorText(const QString &AText);

    // Fills the list again (after the names changed).
    void PopulateList();

private:
    void AddColor(TColor AColor);
    QString NameOf(TColor AColor);

    TColorBoxStyle FStyle;
    TBoundLabel *FBoundLabel;
};
