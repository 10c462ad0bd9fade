#pragma once
// The text of an editor control as HTML, in the colours and font styles of its highlighting: a whole
// page for the export to a file, or only the body lines for the HTML copy of a selection. Each line
// becomes one paragraph with inline styles, each run of tokens of one highlighter element one span.
// An exporter serves one export: SaveToStream adds to what was built before. SaveToStream writes the
// page as it goes, a block of lines at a time, so that its memory stays within a block's HTML
// however large the document.

#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TCustomWrenpad;
class TEncoding;
class TEncodingEncoder;
class TWrenpadHighlighterAttribute;

class TWrenpadExportHTML
{
public:
    // AWrenpad and AFont (the font every token style names) are not owned and must outlive the
    // exporter. An empty ACharSet is written as "utf-8".
    TWrenpadExportHTML(TCustomWrenpad &AWrenpad, const TFont &AFont, const QString &ACharSet = QString());
    TWrenpadExportHTML(const TWrenpadExportHTML &) = delete;
    TWrenpadExportHTML &operator=(const TWrenpadExportHTML &) = delete;
    ~TWrenpadExportHTML();

    // Builds the whole page and writes it with AEncoding (UTF-8 when none): the byte-order mark, then
    // every line followed by CR LF, written in blocks of lines as they are built. A failed write
    // raises an Exception.
    void SaveToStream(QIODevice *AStream, TEncoding *AEncoding = nullptr);
    // The HTML characters a block of lines holds before SaveToStream writes it.
    static constexpr qsizetype DefaultBlockChars = qsizetype(1) << 18;
    void SetBlockChars(qsizetype AValue) { FBlockChars = AValue; }
    // The body lines only (AClipboardFormat) or the whole page, every line followed by CR LF.
    QString AsText(bool AClipboardFormat);

private:
    void CreateHeader();
    void CreateLines();
    void CreateFooter();
    // The line-number span before the number and after it; empty without line numbers.
    void CreateLineNumberTemplate(int ALastIndex, QString &ABefore, QString &AAfter);
    // A colour without a value of its own is written as the paragraph's.
    QString TokenStyle(TColor AForeground, TColor ABackground, TFontStyles AStyles, TColor ADefaultForeground,
                       TColor ADefaultBackground) const;
    // The opening tag of a span of AAttribute's element, made once per attribute of the export.
    const QString &SpanStart(const TWrenpadHighlighterAttribute &AAttribute, TColor ADefaultForeground,
                             TColor ADefaultBackground);
    // Adds a line of the page; while saving, a block that has grown past FBlockChars is written.
    void Add(QString ALine);
    // Writes the lines built so far to the stream being saved to and lets them go.
    void WriteBlock();

    TCustomWrenpad &FWrenpad;
    const TFont &FFont;
    QString FCharSet;
    // The lines built and not yet written: the whole page for AsText, a block while saving.
    QStringList FStringList;
    qsizetype FBlockChars = DefaultBlockChars;
    qsizetype FPendingChars = 0;
    QIODevice *FStream = nullptr;
    std::unique_ptr<TEncodingEncoder> FEncoder;
    std::vector<std::pair<const TWrenpadHighlighterAttribute *, QString>> FSpanStarts;
};

// A colour as HTML writes it: "#rrggbb" in lower case, system colours resolved. A colour without a
// value of its own (clNone, clDefault) is written as AFallback.
QString WrenpadColorToHTML(TColor AColor, TColor AFallback = clNone);
// Double quote, ampersand, less-than and greater-than as character references.
QString WrenpadHTMLEncode(QStringView AText);
