#pragma once
// The text of an editor control as HTML, in the colours and font styles of its highlighting: a whole
// page for the export to a file, or only the body lines for the HTML copy of a selection. Each line
// becomes one paragraph with inline styles, each run of tokens of one highlighter element one span.
// An exporter serves one export: SaveToStream adds to what was built before.

#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

class QIODevice;
class TCustomWrenpad;
class TEncoding;

class TWrenpadExportHTML
{
public:
    // AWrenpad and AFont (the font every token style names) are not owned and must outlive the
    // exporter. An empty ACharSet is written as "utf-8".
    TWrenpadExportHTML(TCustomWrenpad &AWrenpad, const TFont &AFont, const QString &ACharSet = QString());
    TWrenpadExportHTML(const TWrenpadExportHTML &) = delete;
    TWrenpadExportHTML &operator=(const TWrenpadExportHTML &) = delete;

    // Builds the whole page and writes it with AEncoding (UTF-8 when none): the byte-order mark, then
    // every line followed by CR LF. A failed write raises an Exception.
    void SaveToStream(QIODevice *AStream, TEncoding *AEncoding = nullptr);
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

    TCustomWrenpad &FWrenpad;
    const TFont &FFont;
    QString FCharSet;
    QStringList FStringList;
};

// A colour as HTML writes it: "#rrggbb" in lower case, system colours resolved. A colour without a
// value of its own (clNone, clDefault) is written as AFallback.
QString WrenpadColorToHTML(TColor AColor, TColor AFallback = clNone);
// Double quote, ampersand, less-than and greater-than as character references.
QString WrenpadHTMLEncode(QStringView AText);
