#pragma once
// The completion list: the words and snippets offered at the caret, filtered by what is typed, drawn
// with the typed part underlined, and inserted into the control on Tab, Enter or a double click. It
// sits in the control's key chains while it exists and never takes the focus.

#include "editor/control/Wrenpad.PopupWindow.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QScrollBar;
class TCustomWrenpad;
class TWrenpadCompletionProposal;
class TWrenpadLines;
class TWrenpadPersistent;
struct TCompletionProposalOptions;

using TWrenpadValidateEvent = std::function<void(QObject *ASender, QChar AEndToken)>;
using TWrenpadPopupKeyPressEvent = std::function<void(QObject *ASender, QChar &AKey)>;

class TWrenpadCompletionProposalPopupWindow : public TWrenpadPopupWindow
{
    Q_OBJECT

public:
    explicit TWrenpadCompletionProposalPopupWindow(TCustomWrenpad *AOwner);
    ~TWrenpadCompletionProposalPopupWindow() override;

    // Takes the settings from a TWrenpadCompletionProposal; any other source raises EConvertError.
    void Assign(const TWrenpadPersistent *ASource);
    // Shows the list at a screen point for the word typed so far; nothing is shown when no row
    // remains after filtering.
    void Execute(const QString &ACurrentString, const QPoint &APoint,
                 const TCompletionProposalOptions &AOptions);
    // The word before the caret: the characters from 33 on that are not word breaks.
    QString GetCurrentInput();
    void MouseWheel(TShiftState AShift, int AWheelDelta);
    // Leaves the control's key chains; the popup no longer reacts to its keys.
    void DetachFromEditor();

    std::vector<TWrenpadCompletionProposalItem> &Items() { return FItems; }
    // The rows: indexes into Items in display order.
    const std::vector<int> &ItemIndexArray() const { return FItemIndexArray; }
    const QString &CurrentString() const { return FCurrentString; }
    void SetCurrentString(const QString &AValue);
    int TopLine() const { return FTopLine; }
    void SetTopLine(int AValue);
    int SelectedLine() const { return FSelectedLine; }
    void SetSelectedLine(int AValue);
    int ItemHeight() const { return FItemHeight; }
    bool ShowDescription() const { return FShowDescription; }
    void SetShowDescription(bool AValue) { FShowDescription = AValue; }
    bool CodeInsight() const { return FCodeInsight; }
    void SetCodeInsight(bool AValue) { FCodeInsight = AValue; }
    TWrenpadLines *Lines() const { return FLines; }
    void SetLines(TWrenpadLines *AValue) { FLines = AValue; }
    // Whether the last insertion changed the text.
    bool ValueSet() const { return FValueSet; }
    QScrollBar *ScrollBar() const { return FScrollBar; }

    TWrenpadValidateEvent OnValidate;
    TWrenpadPopupKeyPressEvent OnKeyPress;

    // The list as it is painted, for the window and for checks of its pixels.
    QImage PaintToImage();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    void HandleKeyDown(QObject *ASender, std::uint16_t &AKey, TShiftState AShift);
    void HandleKeyPress(QObject *ASender, QChar &AKey);
    void Validate(QObject *ASender, QChar AEndToken);
    // 0 when AKeyword does not hold the typed text, 1 when it starts with it, 2 when it holds it later.
    int MatchKind(const QString &AKeyword) const;
    int MatchPosition(const QString &AKeyword) const;
    void MoveSelectedLine(int ALineCount);
    void UpdateScrollBar();
    void ScrollBarMoved(int AAction);
    void ApplyHeight();
    int VisibleLines() const;
    bool IsWordBreak(QChar AChar) const;
    int WordStartChar() const;

    TCustomWrenpad *FEditor;
    TWrenpadCompletionProposal *FCompletionProposal = nullptr;
    bool FCaseSensitive = false;
    bool FFiltered = false;
    std::vector<TWrenpadCompletionProposalItem> FItems;
    std::vector<int> FItemIndexArray;
    QString FCurrentString;
    int FTopLine = 0;
    int FSelectedLine = 0;
    int FItemHeight = 0;
    int FItemWidth = 0;
    int FItemDescriptionWidth = 0;
    int FMargin = 2;
    int FWidth = 0;
    bool FShowDescription = false;
    bool FCodeInsight = false;
    bool FValueSet = false;
    bool FAutoConstraints = false;
    bool FAttached = true;
    TWrenpadLines *FLines = nullptr;
    QImage FBitmapBuffer;
    QScrollBar *FScrollBar = nullptr;
};
