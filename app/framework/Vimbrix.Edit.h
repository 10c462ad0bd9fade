#pragma once
// The application's line edit: the house placement of its label and, when asked, numbers only,
// enforced on every way text comes in (typing, setting, replacing the selection, paste, drop, input
// methods).

#include "platform/Graphics.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <functional>

// A label kept above the left end of a control, as the application's forms place them: indented
// AIndent pixels, AOffset pixels above the control. It follows the control's moves and visibility.
class TBoundLabel : public QObject
{
public:
    TBoundLabel(QWidget *AControl, int AIndent, int AOffset);
    QLabel *Label();
    int Indent() const { return FIndent; }
    int Offset() const { return FOffset; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Place();

    QWidget *FControl;
    QPointer<QLabel> FLabel;
    int FIndent;
    int FOffset;
};

class TMyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TMyEdit(QWidget *AParent = nullptr);

    bool EnterToTab() const { return FEnterToTab; }
    void SetEnterToTab(bool AValue) { FEnterToTab = AValue; }
    bool OnlyNumbers() const { return FOnlyNumbers; }
    void SetOnlyNumbers(bool AValue) { FOnlyNumbers = AValue; }
    bool NumbersWithDots() const { return FNumbersWithDots; }
    void SetNumbersWithDots(bool AValue) { FNumbersWithDots = AValue; }
    bool NumbersWithSpots() const { return FNumbersWithSpots; }
    void SetNumbersWithSpots(bool AValue) { FNumbersWithSpots = AValue; }
    bool NumbersAllowMinus() const { return FNumbersAllowMinus; }
    void SetNumbersAllowMinus(bool AValue) { FNumbersAllowMinus = AValue; }
    bool NumbersAllowPlus() const { return FNumbersAllowPlus; }
    void SetNumbersAllowPlus(bool AValue) { FNumbersAllowPlus = AValue; }
    TColor ErrorColor() const { return FErrorColor; }
    void SetErrorColor(TColor AValue) { FErrorColor = AValue; }
    // Asked by the forms that validate the edit; the edit itself does not call it.
    std::function<void(QObject *ASender, bool &AError)> OnValidate;

    // Read-only and out of the tab order when false.
    void SetEditable(bool AValue);
    // The text as an integer, 0 when it is none; setting it sets the text like typed text.
    int ValueInt() const;
    void SetValueInt(int AValue);
    // True, after taking the focus, when the trimmed text is empty.
    bool IsEmpty();

    // The text, taken only when every character of it passes the number rules.
    void SetText(const QString &AText);
    // Replaces the selection, under the same rule.
    void ReplaceSelection(const QString &AText);
    // Pastes the clipboard's text, under the same rule.
    void Paste();

    // Whether a character may come in, given the current text.
    bool IsValidChar(QChar AChar) const;
    // Whether every character of a text may come in (an empty text always may).
    bool IsValidText(const QString &AText) const;

    QLabel *BoundLabel() { return FBoundLabel->Label(); }

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;
    void inputMethodEvent(QInputMethodEvent *AEvent) override;

private:
    bool FEnterToTab = false;
    bool FOnlyNumbers = false;
    bool FNumbersWithDots = false;
    bool FNumbersWithSpots = false;
    bool FNumbersAllowMinus = false;
    bool FNumbersAllowPlus = false;
    TColor FErrorColor = ColorValue(0x00E1E1FF);
    TBoundLabel *FBoundLabel;
};
