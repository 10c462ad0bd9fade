#pragma once
// Small helpers of the editor component: the wait-cursor stack, case and trim functions (the trims
// never remove character 26, which stands for NUL in the line store), tab expansion, white-space
// removal, the modal message dialog, list freeing, bitmap resizing, the "HTML Format" clipboard
// document and the UTF-8 test used to pick the encoding of a loaded file.

#include "platform/MessageDialog.h"

#include <QByteArray>
#include <QChar>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Mouse cursor identifiers, with the values of the platform's built-in cursors.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The application-wide cursor (crDefault: every window shows its own). Setting it shows it as the
// application's override cursor when a GUI application runs.
TCursor ScreenCursor();
void SetScreenCursor(TCursor ACursor);

// A cursor that stays in force while a reference to it is held.
class IAutoCursor
{
public:
    virtual ~IAutoCursor() = default;
    virtual void BeginCursor(TCursor ACursor) = 0;
    virtual void EndCursor() = 0;
};
using IAutoCursorPtr = std::shared_ptr<IAutoCursor>;

class TAutoCursor final : public IAutoCursor
{
public:
    explicit TAutoCursor(TCursor ACursor);
    ~TAutoCursor() override;
    TAutoCursor(const TAutoCursor &) = delete;
    TAutoCursor &operator=(const TAutoCursor &) = delete;

    void BeginCursor(TCursor ACursor) override;
    void EndCursor() override;

private:
    struct TCursorPair
    {
        TCursor Cursor;   // the cursor that was set
        TCursor Replaced; // the cursor it replaced
    };
    std::vector<TCursorPair> FCursorStack;
};

// Sets ACursor; when the last reference goes the cursor from before is back.
IAutoCursorPtr SetAutoCursor(TCursor ACursor);

// Case
QString ToggleCase(const QString &AText);
QString TitleCase(const QString &AText);

// Trims: a blank is any character of code 0 to 32; character 26 is never removed.
QString TextTrimLeft(const QString &AText);
QString TextTrimRight(const QString &AText);
QString TextTrim(const QString &AText);
// The part of AText the trims above keep: without the trimmable blanks at its start (ALeft) and its
// end (ARight).
QStringView TextTrimmedPart(QStringView AText, bool ALeft, bool ARight);
// The trailing blanks that trimming a line's end takes: spaces and tabs only, so that other control
// characters (those of a binary file among them) stay.
QString TextTrimTrailingBlanks(const QString &AText);

// Case functions of the highlighter's matching.
inline QChar CaseNone(QChar AChar)
{
    return AChar;
}
inline QString StringCaseNone(const QString &AText)
{
    return AText;
}
QChar CaseUpper(QChar AChar);

// Expands every TAB: to ATabWidth blanks, or with AColumns to the next tab stop. ATabWidth must be at
// least 1 (a smaller width is taken as 1).
QString ConvertTabs(const QString &AText, int ATabWidth, bool &AHasTabs, bool AColumns);
// The text without any Unicode white-space character.
QString RemoveWhiteSpace(const QString &AText);

// Frees every object of the list (from the last to the first) and empties it.
template <typename T> void ClearList(std::vector<std::unique_ptr<T>> &AList)
{
    for (auto i = AList.size(); i > 0; --i)
        AList[i - 1].reset();
    AList.clear();
}
template <typename T> void ClearList(std::unique_ptr<std::vector<std::unique_ptr<T>>> &AList)
{
    if (AList)
        ClearList(*AList);
}
// ClearList, then frees the list itself.
template <typename T> void FreeList(std::unique_ptr<std::vector<std::unique_ptr<T>>> &AList)
{
    ClearList(AList);
    AList.reset();
}

// Shows the application's message dialog (centred on the main form) modally; returns the modal result.
TModalResult MessageDialog(const QString &AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                           TMsgDlgBtn ADefaultButton);

// Stretches the image to the new size, keeping its pixel format.
void ResizeBitmap(QImage &ABitmap, int AWidth, int AHeight);

// The clipboard format (mime type) of the HTML fragment document.
QString HTMLClipboardFormat();
// The "HTML Format" clipboard document around an HTML fragment (UTF-8, with byte offsets).
QByteArray FormatHTMLClipboardData(const QString &AFragment);

// True when the bytes are taken for UTF-8: they begin with the UTF-8 byte-order mark (AWithBOM), or
// their first multi-byte sequence is well formed. Bytes that are all ASCII give false.
bool IsUTF8(const char *ABytes, qsizetype ACount, bool &AWithBOM);
inline bool IsUTF8(const QByteArray &ABytes, bool &AWithBOM)
{
    return IsUTF8(ABytes.constData(), ABytes.size(), AWithBOM);
}
