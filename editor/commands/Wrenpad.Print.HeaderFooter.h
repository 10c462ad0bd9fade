/*
 * Models a page header or footer as a list of text items, each with its own font, alignment and
 * line number. The two derived classes differ only in the section type they pass on, which decides
 * whether the section grows up or down from its margin position. A caller sets up the items and
 * frame, calls InitPrint once and then Print for each page. What InitPrint works out is kept in
 * the section but not written to the stream.
 */
#pragma once

#include "editor/model/Wrenpad.Types.h"
#include "platform/Graphics.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TWrenpadPrintMargins;

// The numeric values go into the stream, so the order must stay and the loader's upper limit of 2
// must follow any addition.
enum class TWrenpadAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TWrenpadSectionType { stHeader, stFooter };

// Fonts in the print streams: the face name as UTF-8 bytes with their count, so any name loads back.
void LoadFontFromStream(TFont &AFont, QIODevice *AStream);
void SaveFontToStream(const TFont &AFont, QIODevice *AStream);

// Roman numerals in the subtractive form; nothing for 0 and below.
QString IntToRoman(int AValue);

class TWrenpadSectionItem
{
public:
    TWrenpadSectionItem();

    const QString &Text() const { return FText; }
    void SetText(const QString &AValue) { FText = AValue; }
    TFont &Font() { return *FFont; }
    const TFont &Font() const { return *FFont; }
    void SetFont(const TFont &AValue) { FFont->Assign(AValue); }
    TWrenpadAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TWrenpadAlignment AValue) { FAlignment = AValue; }
    int LineNumber() const { return FLineNumber; }
    void SetLineNumber(int AValue) { FLineNumber = AValue; }
    int Index() const { return FIndex; }
    void SetIndex(int AValue) { FIndex = AValue; }

    // The text with its macros filled in.
    QString GetText(int ANumberOfPages, int APageNumber, bool ARoman, const QString &ATitle,
                    const QString &ATime, const QString &ADate) const;
    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream) const;

private:
    QString FText;
    // Created in the constructor and never replaced, only assigned to, so Font() can dereference
    // it without a test.
    std::unique_ptr<TFont> FFont;
    TWrenpadAlignment FAlignment = TWrenpadAlignment::taLeftJustify;
    // Any number will do when an item is added; items with the same number share a line, and
    // FixLines later turns the numbers into 1, 2, 3 and so on.
    int FLineNumber = 1;
    int FIndex = 0;
};

// Measurements of one line, each the maximum over its items: the full height, and the distance
// from the line's top to the shared baseline.
struct TWrenpadLineInfo
{
    int LineHeight = 0;
    int MaxBaseDistance = 0;
};

// Lines of texts above or below the printed text, each placed left, right or centred, with an optional
// line, box or shaded box.
class TWrenpadSection
{
public:
    explicit TWrenpadSection(TWrenpadSectionType AType);
    virtual ~TWrenpadSection() = default;

    TWrenpadSectionType SectionType() const { return FSectionType; }
    TFont &DefaultFont() { return *FDefaultFont; }
    void SetDefaultFont(const TFont &AValue) { FDefaultFont->Assign(AValue); }
    TWrenpadFrameTypes FrameTypes() const { return FFrameTypes; }
    void SetFrameTypes(TWrenpadFrameTypes AValue) { FFrameTypes = AValue; }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor AValue) { FLineColor = AValue; }
    TColor ShadedColor() const { return FShadedColor; }
    void SetShadedColor(TColor AValue) { FShadedColor = AValue; }
    bool RomanNumbers() const { return FRomanNumbers; }
    void SetRomanNumbers(bool AValue) { FRomanNumbers = AValue; }
    bool MirrorPosition() const { return FMirrorPosition; }
    void SetMirrorPosition(bool AValue) { FMirrorPosition = AValue; }
    int NumberOfPages() const { return FNumberOfPages; }
    int FrameHeight() const { return FFrameHeight; }

    int Add(const QString &AText, const TFont *AFont, TWrenpadAlignment AAlignment, int ALineNumber);
    void Delete(int AIndex);
    void Clear();
    int Count() const { return int(FItems.size()); }
    // AIndex is a position from 0 to Count() - 1, not the index that Add returns. InitPrint sorts
    // the items, so positions can change there.
    TWrenpadSectionItem &Get(int AIndex) { return *FItems[AIndex]; }
    void FixLines();
    void SetPixelsPerInch(int AValue);
    void InitPrint(QPainter *ACanvas, int ANumberOfPages, const QString &ATitle,
                   TWrenpadPrintMargins *AMargins);
    void Print(QPainter *ACanvas, int APageNumber);
    void Assign(const TWrenpadSection &ASource);
    // Appends the stored items; a short stream raises and leaves the section as it was.
    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream) const;

private:
    void DrawFrame(QPainter *ACanvas);

    // Held by pointer, so a reference from Get stays valid while the vector grows or is sorted,
    // until that item is removed.
    std::vector<std::unique_ptr<TWrenpadSectionItem>> FItems;
    // One entry per line, found at LineNumber() - 1; FixLines rebuilds it.
    std::vector<TWrenpadLineInfo> FLineInfo;
    int FLineCount = 0;
    int FNextIndex = 0;
    TWrenpadSectionType FSectionType;
    std::unique_ptr<TFont> FDefaultFont;
    TWrenpadFrameTypes FFrameTypes{TWrenpadFrameType::ftLine};
    TColor FLineColor = clBlack;
    TColor FShadedColor = clSilver;
    bool FRomanNumbers = false;
    bool FMirrorPosition = false;
    // Not owned. It is null until InitPrint sets it, and Print draws nothing while it is null.
    TWrenpadPrintMargins *FMargins = nullptr;
    int FNumberOfPages = 0;
    QString FTitle;
    QString FDate;
    QString FTime;
    // Includes the internal margin above and below the lines; -1 stands for a section without
    // items or one not yet measured.
    int FFrameHeight = -1;
};

class TWrenpadPrintHeader : public TWrenpadSection
{
public:
    TWrenpadPrintHeader() : TWrenpadSection(TWrenpadSectionType::stHeader) {}
};

class TWrenpadPrintFooter : public TWrenpadSection
{
public:
    TWrenpadPrintFooter() : TWrenpadSection(TWrenpadSectionType::stFooter) {}
};
