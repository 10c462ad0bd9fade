// The row table (line-number cache) with the word-wrap rows, hidden fold lines and compare offsets,
// and the width of a token in pixels, which painting and hit-testing share.

#include "editor/control/Wrenpad.h"

#include <algorithm>
#include <array>

namespace {

bool IsMark(char16_t AChar)
{
    if (AChar < 0x300)
        return false;
    const QChar::Category category = QChar::category(AChar);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The end of the character cluster that starts at AIndex: the character (a surrogate pair as one)
// with the marks that follow it.
qsizetype ClusterEnd(QStringView AText, qsizetype AIndex)
{
    const qsizetype length = AText.size();
    qsizetype i = AIndex + 1;
    if (QChar::isHighSurrogate(AText[AIndex].unicode()) && i < length &&
        QChar::isLowSurrogate(AText[i].unicode()))
        ++i;
    while (i < length && IsMark(AText[i].unicode()))
        ++i;
    return i;
}

const char *const ControlNames[32] = {nullptr, "SOH",   "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                      "BS",    nullptr, "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                      "DLE",   "DC1",   "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                      "CAN",   "EM",    "NUL", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

QString TCustomWrenpad::ControlCharacterName(char16_t AChar) const
{
    if (AChar < 32)
        return ControlNames[AChar] ? QString::fromLatin1(ControlNames[AChar]) : QString();
    if (AChar == 160)
        return QStringLiteral("NBSP");
    if (AChar == 8203)
        return QStringLiteral("ZWSP");
    return {};
}

bool TCustomWrenpad::ShowsName(char16_t AChar) const
{
    if (AChar == 26)
        return FOptions.Contains(TWrenpadOption::eoShowNullCharacters);
    if (AChar == 160)
        return FOptions.Contains(TWrenpadOption::eoShowNonBreakingSpaces);
    if (AChar == 8203)
        return FOptions.Contains(TWrenpadOption::eoShowZeroWidthSpaces);
    if ((AChar >= 1 && AChar <= 8) || AChar == 11 || AChar == 12 || (AChar >= 14 && AChar <= 25) ||
        (AChar >= 27 && AChar <= 31))
        return FOptions.Contains(TWrenpadOption::eoShowControlCharacters);
    return false;
}

int TCustomWrenpad::GetTokenWidth(QStringView AToken, int ALength, int ACharsBefore, bool AFixedWidth,
                                  bool ARightToLeft)
{
    if (AToken.isEmpty() || ALength <= 0)
        return 0;
    ALength = qMin<int>(ALength, int(AToken.size()));
    const QStringView token = AToken.left(ALength);
    const int cw = FPaintHelper->CharWidth();
    const auto allBelow256 = [token] {
        for (QChar c : token)
            if (c.unicode() >= 256)
                return false;
        return true;
    };
    if (ARightToLeft)
        return allBelow256() ? ALength * cw : FPaintHelper->TextWidth(token);
    const char16_t first = token[0].unicode();
    if (first == u'\t') {
        const int tabWidth = qMax(1, FLines->TabWidth());
        const int firstWidth = FLines->Columns() ? tabWidth - (ACharsBefore % tabWidth) : tabWidth;
        return firstWidth * cw + (ALength - 1) * cw * tabWidth;
    }
    if (first == u' ')
        return ALength * cw;
    const bool fixed = FPaintHelper->FixedSizeFont();
    if (ShowsName(first)) {
        const QString name = ControlCharacterName(first);
        const int nameWidth =
            (fixed || AFixedWidth ? int(name.size()) * cw : FPaintHelper->TextWidth(name)) + 3;
        return nameWidth * ALength;
    }
    if ((fixed && first < 256) || AFixedWidth)
        return ALength * cw;
    if (fixed)
        return allBelow256() ? ALength * cw : FPaintHelper->TextWidth(token);
    return FPaintHelper->TextWidth(token);
}

int TCustomWrenpad::GetLeadingBlankWidth(QStringView AText, int AMaxChars)
{
    const int tabWidth = qMax(1, FLines->TabWidth());
    const qsizetype limit = AMaxChars <= 0 ? AText.size() : qMin<qsizetype>(AMaxChars, AText.size());
    int count = 0;
    for (qsizetype i = 0; i < limit; ++i) {
        const char16_t c = AText[i].unicode();
        if (c == u' ' || c == 26)
            ++count;
        else if (c == u'\t')
            count += tabWidth - (count % tabWidth);
        else
            break;
    }
    return count;
}

int TCustomWrenpad::GetWordWrapWidth()
{
    switch (FWordWrap->Width()) {
    case TWrenpadWordWrapWidth::wwwPage:
        return FScrollHelper.PageWidth;
    case TWrenpadWordWrapWidth::wwwRightMargin:
        return FRightMargin->Position() * CharWidth();
    }
    return 0;
}

int TCustomWrenpad::ExpandedWidthOfTab(int AColumn) const
{
    const int tabWidth = qMax(1, FLines->TabWidth());
    return FLines->Columns() ? tabWidth - (AColumn % tabWidth) : tabWidth;
}

int TCustomWrenpad::ExpandedColumnOf(const QString &ALine, int AChars) const
{
    // Expanded columns of the first AChars characters; past the line end each character counts 1.
    int columns = 0;
    const int length = int(ALine.size());
    const int walked = qMin(AChars, length);
    const QChar *text = ALine.constData();
    for (int i = 0; i < walked; ++i)
        columns += text[i] == u'\t' ? ExpandedWidthOfTab(columns) : 1;
    if (AChars > length)
        columns += AChars - length;
    return columns;
}

void TCustomWrenpad::SetHighlighterRangeForLine(int ALineIndex)
{
    if (ALineIndex <= 0 || ALineIndex > FLines->Count()) {
        FHighlighter->ResetRange();
        return;
    }
    RescanPendingHighlighterRangesTo(ALineIndex - 1);
    FHighlighter->SetRange(FLines->GetRanges(ALineIndex - 1));
}

void TCustomWrenpad::AddRow(int ALine, int AViewLength, int ALength, int AWidth)
{
    if (!FRowsMade) {
        FRows.Append(ALine, AViewLength, ALength, AWidth);
        return;
    }
    TWrenpadRow row{ALine, {AViewLength, ALength, AWidth, 0, 0}};
    // The rows of a line are always made together, one after the other.
    if (!FRowsMade->empty() && FRowsMade->back().Line == ALine) {
        const TWrenpadRowWrap &before = FRowsMade->back().Wrap;
        row.Wrap.CharsBefore = before.CharsBefore + before.Length;
        row.Wrap.ColumnsBefore = before.ColumnsBefore + before.ViewLength;
    }
    FRowsMade->push_back(row);
}

void TCustomWrenpad::AddWordWrapRows(int ALine)
{
    if (!IsControlVisible() || FSimpleMode)
        return;
    const int wrapWidth = GetWordWrapWidth();
    const QString &text = FLines->GetTextLines(ALine - 1);
    if (wrapWidth <= 0) {
        // No width to wrap in yet: the line stays whole on one row.
        AddRow(ALine, ExpandedColumnOf(text, int(text.size())), int(text.size()), 0);
        return;
    }
    if (FPaintHelper->FixedSizeFont()) {
        // With a fixed font a line of plain characters (printable Latin-1 and tabs) is as wide as its
        // columns: when it fits it is one row, and under the plain-text tokenizer its rows follow by
        // arithmetic on its tokens, with the same breaks the measured walk below makes.
        int columns = 0;
        bool plain = true;
        const QChar *characters = text.constData();
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = characters[i].unicode();
            if (c == u'\t') {
                columns += ExpandedWidthOfTab(columns);
            } else if ((c >= 32 && c < 127) || (c > 160 && c < 256)) {
                ++columns;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && qint64(columns) * CharWidth() <= wrapWidth) {
            AddRow(ALine, columns, int(length), columns * CharWidth());
            return;
        }
        if (plain && FHighlighter->PlainText() && CharWidth() > 0) {
            AddPlainWrapRows(ALine, text, wrapWidth);
            return;
        }
    }
    SetHighlighterRangeForLine(ALine - 1);
    FHighlighter->SetLine(text);
    // Row columns are counted from the line start (T) so that a row's view length is exactly the
    // columns it covers; C follows the row alone.
    int rowColumns = 0, lineColumns = 0, rowPixels = 0, rowChars = 0;
    QStringView pending;
    int pendingStart = 0;
    const auto expandedWidth = [this](QStringView AText, int AColumn) {
        int columns = 0;
        for (QChar c : AText)
            columns += c.unicode() == u'\t' ? ExpandedWidthOfTab(AColumn + columns) : 1;
        return columns;
    };
    while (!pending.isEmpty() || !FHighlighter->EndOfLine()) {
        QStringView token;
        if (!pending.isEmpty()) {
            token = pending;
        } else {
            token = FHighlighter->TokenView();
            pendingStart = FHighlighter->TokenPosition();
        }
        UseStyle(FHighlighter->TokenFontStyles());
        const int width = GetTokenWidth(token, int(token.size()), lineColumns, false, false);
        if (width > wrapWidth) {
            // The longest prefix of whole clusters that still fits on the row.
            qsizetype prefix = 0;
            int prefixPixels = 0;
            int prefixColumns = 0;
            while (prefix < token.size()) {
                const qsizetype end = ClusterEnd(token, prefix);
                const QStringView cluster = token.mid(prefix, end - prefix);
                const int clusterPixels =
                    GetTokenWidth(cluster, int(cluster.size()), lineColumns + prefixColumns, false, false);
                if (rowPixels + prefixPixels + clusterPixels >= wrapWidth)
                    break;
                prefixPixels += clusterPixels;
                prefixColumns += expandedWidth(cluster, lineColumns + prefixColumns);
                prefix = end;
            }
            if (prefix == 0 && rowChars == 0) {
                prefix = ClusterEnd(token, 0);
                prefixColumns = expandedWidth(token.left(prefix), lineColumns);
            }
            AddRow(ALine, rowColumns + prefixColumns, rowChars + int(prefix), rowPixels);
            pending = token.mid(prefix);
            pendingStart += int(prefix);
            if (pending.isEmpty())
                FHighlighter->Next();
            lineColumns += prefixColumns;
            rowColumns = rowPixels = rowChars = 0;
        } else if (rowPixels + width <= wrapWidth) {
            const int columns = expandedWidth(token, lineColumns);
            rowColumns += columns;
            lineColumns += columns;
            rowPixels += width;
            rowChars += int(token.size());
            if (!pending.isEmpty())
                pending = {};
            FHighlighter->Next();
        } else {
            AddRow(ALine, rowColumns, rowChars, rowPixels);
            rowColumns = rowPixels = rowChars = 0;
            if (pending.isEmpty())
                pending = token;
        }
    }
    UseStyle({});
    if (rowChars > 0 || text.isEmpty())
        AddRow(ALine, rowColumns, rowChars, rowPixels);
}

void TCustomWrenpad::AddPlainWrapRows(int ALine, const QString &AText, int AWrapWidth)
{
    // Classes of the characters a plain line holds, taken once from the tokenizer's own rule.
    static const std::array<TWrenpadPlainCharClass, 256> classes = [] {
        std::array<TWrenpadPlainCharClass, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[std::size_t(c)] = PlainTextCharClass(char16_t(c));
        return table;
    }();
    const int cw = CharWidth();
    const char16_t *text = reinterpret_cast<const char16_t *>(AText.constData());
    const qsizetype length = AText.size();
    int rowColumns = 0, lineColumns = 0, rowPixels = 0, rowChars = 0;
    qsizetype position = 0;
    qsizetype tokenEnd = 0;
    // A token, or what is left of one after a break, waits for the next row.
    bool pending = false;
    while (position < length) {
        const bool tab = text[position] == u'\t';
        if (!pending) {
            tokenEnd = position + 1;
            const TWrenpadPlainCharClass kind = classes[text[position]];
            if (kind == TWrenpadPlainCharClass::Word || kind == TWrenpadPlainCharClass::Space)
                while (tokenEnd < length && classes[text[tokenEnd]] == kind)
                    ++tokenEnd;
        }
        const int tokenLength = int(tokenEnd - position);
        const int columns = tab ? ExpandedWidthOfTab(lineColumns) : tokenLength;
        const int width = columns * cw;
        if (width > AWrapWidth) {
            // As many characters as leave the row short of the wrap width; at least one on a row.
            int prefix = 0;
            if (!tab) {
                const int room = AWrapWidth - rowPixels - 1;
                prefix = room < 0 ? 0 : qMin(tokenLength, room / cw);
            }
            int prefixColumns = prefix;
            if (prefix == 0 && rowChars == 0) {
                prefix = 1;
                prefixColumns = tab ? columns : 1;
            }
            AddRow(ALine, rowColumns + prefixColumns, rowChars + prefix, rowPixels);
            position += prefix;
            pending = position < tokenEnd;
            lineColumns += prefixColumns;
            rowColumns = rowPixels = rowChars = 0;
        } else if (rowPixels + width <= AWrapWidth) {
            rowColumns += columns;
            lineColumns += columns;
            rowPixels += width;
            rowChars += tokenLength;
            position = tokenEnd;
            pending = false;
        } else {
            AddRow(ALine, rowColumns, rowChars, rowPixels);
            rowColumns = rowPixels = rowChars = 0;
            pending = true;
        }
    }
    if (rowChars > 0 || length == 0)
        AddRow(ALine, rowColumns, rowChars, rowPixels);
}

void TCustomWrenpad::CreateLineNumbersCache(bool AReset)
{
    if (FLines->Streaming() || FHighlighter->Loading())
        return;
    if (!AReset && !FLineNumbers.ResetCache) {
        // Changed lines are measured again on their own while the table was built as it would be now.
        if (FRowsPending.Empty())
            return;
        if (CurrentRowsKey() == FRowsKey && RowsSpliceable(FLines->Count())) {
            UpdatePendingRows();
            return;
        }
    }
    FLineNumbers.ResetCache = false;
    FRowsPending.Clear();
    FRowsKey = CurrentRowsKey();
    const int lineCount = FLines->Count();
    std::vector<bool> hidden;
    const bool folding = FCodeFolding->Visible() && !FSimpleMode;
    if (folding && FCodeFoldings.AnyCollapsed) {
        hidden.assign(std::size_t(lineCount) + 1, false);
        IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
        for (int i = 0; i < ranges.AllCount(); ++i) {
            const IWrenpadFoldRange *range = ranges.Items(i);
            if (range && range->Collapsed() && !range->ParentCollapsed())
                for (int line = qMax(1, range->FromLine() + 1); line <= qMin(lineCount, range->ToLine());
                     ++line)
                    hidden[std::size_t(line)] = true;
        }
    }
    const bool wordWrap = WordWrapActive();
    const bool compareMode =
        FLeftMargin->LineNumbers().Options().Contains(TWrenpadLeftMarginLineNumberOption::lnoCompareMode);
    FCompareFillerLines.clear();
    FCompareFillerLinesStale = compareMode;
    FCompareOffsetLines = compareMode ? lineCount : 0;
    FRowsMade = nullptr;
    FRows.Clear(wordWrap);
    if (wordWrap) {
        const bool breakOnCharset = FHighlighter->BreakTokenOnCharsetChange();
        FHighlighter->SetBreakTokenOnCharsetChange(false);
        for (int line = 1; line <= lineCount; ++line)
            if (hidden.empty() || !hidden[std::size_t(line)])
                AddWordWrapRows(line);
        FHighlighter->SetBreakTokenOnCharsetChange(breakOnCharset);
    } else if (hidden.empty()) {
        FRows.AppendLines(1, lineCount);
    } else {
        for (int line = 1; line <= lineCount; ++line)
            if (!hidden[std::size_t(line)])
                FRows.Append(line);
    }
    FRows.EndBuild();
    FLineNumbers.Count = FRows.Count();
}

TWrenpadRowArrays TCustomWrenpad::LineNumbersCache() const
{
    return {FRows.Lines(), FRows.Count()};
}

TWrenpadWordWrapLine TCustomWrenpad::WordWrapLine() const
{
    TWrenpadWordWrapLine arrays;
    for (const TWrenpadRowWrap &wrap : FRows.Wraps()) {
        arrays.ViewLength.push_back(wrap.ViewLength);
        arrays.Length.push_back(wrap.Length);
        arrays.Width.push_back(wrap.Width);
        arrays.CharsBefore.push_back(wrap.CharsBefore);
        arrays.ColumnsBefore.push_back(wrap.ColumnsBefore);
    }
    return arrays;
}

// Rows kept in step with line changes

namespace {

// So many spans of changed lines are merged into one: a wider span costs only time, never results.
constexpr std::size_t MaxLineSpans = 1024;

// Rows the remeasured lines' array keeps between calls.
constexpr std::size_t PendingRowsKept = 4096;

} // namespace

void TWrenpadLineSpans::Add(int AFirst, int ALast)
{
    if (ALast < AFirst)
        return;
    // Spans that overlap or touch the new one are merged into it.
    auto first =
        std::lower_bound(FSpans.begin(), FSpans.end(), AFirst - 1,
                         [](const std::pair<int, int> &ASpan, int AValue) { return ASpan.second < AValue; });
    auto last = first;
    while (last != FSpans.end() && last->first <= ALast + 1) {
        AFirst = qMin(AFirst, last->first);
        ALast = qMax(ALast, last->second);
        ++last;
    }
    first = FSpans.erase(first, last);
    FSpans.insert(first, {AFirst, ALast});
    if (FSpans.size() > MaxLineSpans)
        FSpans = {{FSpans.front().first, FSpans.back().second}};
}

void TWrenpadLineSpans::Inserted(int AIndex, int ACount)
{
    for (std::pair<int, int> &span : FSpans) {
        if (span.first >= AIndex) {
            span.first += ACount;
            span.second += ACount;
        } else if (span.second >= AIndex) {
            span.second += ACount;
        }
    }
}

void TWrenpadLineSpans::Deleted(int AIndex, int ACount)
{
    const auto map = [AIndex, ACount](int ALine, bool AFirst) {
        if (ALine < AIndex)
            return ALine;
        if (ALine < AIndex + ACount)
            return AFirst ? AIndex : AIndex - 1;
        return ALine - ACount;
    };
    std::vector<std::pair<int, int>> spans;
    spans.reserve(FSpans.size());
    for (const std::pair<int, int> &span : FSpans) {
        const int first = map(span.first, true);
        const int last = map(span.second, false);
        if (last < first)
            continue;
        if (!spans.empty() && first <= spans.back().second + 1)
            spans.back().second = qMax(spans.back().second, last);
        else
            spans.emplace_back(first, last);
    }
    FSpans = std::move(spans);
}

TWrenpadRowsKey TCustomWrenpad::CurrentRowsKey()
{
    TWrenpadRowsKey key;
    key.Hidden = FCodeFolding->Visible() && !FSimpleMode && FCodeFoldings.AnyCollapsed;
    key.WordWrap = WordWrapActive();
    key.Rows = key.WordWrap && IsControlVisible();
    key.CompareMode =
        FLeftMargin->LineNumbers().Options().Contains(TWrenpadLeftMarginLineNumberOption::lnoCompareMode);
    if (key.WordWrap) {
        key.WrapWidth = GetWordWrapWidth();
        key.TabWidth = FLines->TabWidth();
        key.Columns = FLines->Columns();
        key.CharWidth = CharWidth();
        key.FixedSizeFont = FPaintHelper->FixedSizeFont();
        key.Highlighter = FHighlighter;
    }
    return key;
}

bool TCustomWrenpad::RowsSpliceable(int ALinesBefore)
{
    if (FLineNumbers.ResetCache || FLines->Streaming())
        return false;
    const TWrenpadRowsKey &key = FRowsKey;
    if (key.Hidden || key.CompareMode || (key.WordWrap && !key.Rows))
        return false;
    const int rows = FRows.Count();
    if (!key.WordWrap)
        return rows == ALinesBefore;
    if (!FRows.Wrapped())
        return false;
    return rows == 0 ? ALinesBefore == 0 : FRows.LastLine() == ALinesBefore;
}

bool TCustomWrenpad::RowsAreLines() const
{
    // With nothing hidden every line 1..the last row's line has at least one row, in order: as many
    // rows as that line's number leaves one row to each line. Only the last row is read, which every
    // lookup reads anyway.
    const int rows = FRows.Count();
    return !FRowsKey.Hidden && rows > 0 && FRows.LastLine() == rows;
}

int TCustomWrenpad::FirstRowOfLine(int ALine) const
{
    if (RowsAreLines())
        return qBound(1, ALine, FRows.Count() + 1);
    return FRows.FirstRowNotBeforeLine(ALine);
}

void TCustomWrenpad::RowsInserted(int AIndex, int ACount)
{
    if (ACount <= 0)
        return;
    const int lines = FLines->Count();
    if (!RowsSpliceable(lines - ACount)) {
        FLineNumbers.ResetCache = true;
        FRowsPending.Clear();
        return;
    }
    if (!FRowsKey.WordWrap) {
        // One row per line: the table stays 1..line count.
        FRows.AppendLines(lines - ACount + 1, lines);
        FLineNumbers.Count = FRows.Count();
        return;
    }
    const int row = FirstRowOfLine(AIndex + 1);
    // One empty row per new line until the line is measured.
    static thread_local std::vector<TWrenpadRow> empty;
    empty.clear();
    for (int i = 0; i < ACount; ++i)
        empty.push_back({AIndex + 1 + i, {}});
    FRows.Splice(row, row, empty.data(), ACount, ACount);
    if (empty.capacity() > PendingRowsKept) {
        empty.clear();
        empty.shrink_to_fit();
    }
    FLineNumbers.Count = FRows.Count();
    FRowsPending.Inserted(AIndex, ACount);
    // The line after the new ones starts in another line's range, which its rows are measured with.
    FRowsPending.Add(AIndex, AIndex + ACount);
}

void TCustomWrenpad::RowsDeleted(int AIndex, int ACount)
{
    if (ACount <= 0)
        return;
    const int lines = FLines->Count();
    if (!RowsSpliceable(lines + ACount)) {
        FLineNumbers.ResetCache = true;
        FRowsPending.Clear();
        return;
    }
    if (!FRowsKey.WordWrap) {
        FRows.Splice(lines + 1, FRows.Count() + 1, nullptr, 0, 0);
        FLineNumbers.Count = FRows.Count();
        return;
    }
    const int from = FirstRowOfLine(AIndex + 1);
    const int to = FirstRowOfLine(AIndex + ACount + 1);
    FRows.Splice(from, to, nullptr, 0, -ACount);
    FLineNumbers.Count = FRows.Count();
    FRowsPending.Deleted(AIndex, ACount);
    FRowsPending.Add(AIndex, AIndex);
}

void TCustomWrenpad::RowsPutted(int AIndex, int ACount)
{
    // Without word wrap a line keeps its one row whatever its text; only the compare offsets may move,
    // and the hidden lines, whose folds an update drops.
    if (!FRowsKey.WordWrap && !FRowsKey.CompareMode && (!FRowsKey.Hidden || !FLines->Updating()))
        return;
    if (FRowsKey.WordWrap && RowsSpliceable(FLines->Count())) {
        FRowsPending.Add(AIndex, AIndex + ACount - 1);
        return;
    }
    FLineNumbers.ResetCache = true;
    FRowsPending.Clear();
}

void TCustomWrenpad::UpdatePendingRows()
{
    if (!FRowsKey.WordWrap) {
        FRowsPending.Clear();
        return;
    }
    const std::vector<std::pair<int, int>> spans = FRowsPending.Take();
    const int lineCount = FLines->Count();
    const bool breakOnCharset = FHighlighter->BreakTokenOnCharsetChange();
    FHighlighter->SetBreakTokenOnCharsetChange(false);
    // The array the changed lines' rows are made in outlives the call: an edit remeasures one line,
    // and a fresh array for its row or two costs more than the measuring. One grown by a wide span
    // is let go afterwards, not held for the next edit.
    static thread_local std::vector<TWrenpadRow> made;
    const auto releaseLarge = [] {
        if (made.capacity() > PendingRowsKept) {
            made.clear();
            made.shrink_to_fit();
        }
    };
    // From the last span back, so that the rows of the earlier ones keep their numbers.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        const int first = span->first + 1;
        const int last = qMin(span->second + 1, lineCount);
        if (first > last)
            continue;
        const int from = FirstRowOfLine(first);
        const int to = FirstRowOfLine(last + 1);
        // The lines' rows are made as the whole rebuild makes them.
        made.clear();
        FRowsMade = &made;
        try {
            for (int line = first; line <= last; ++line)
                AddWordWrapRows(line);
        } catch (...) {
            FRowsMade = nullptr;
            releaseLarge();
            FHighlighter->SetBreakTokenOnCharsetChange(breakOnCharset);
            FLineNumbers.ResetCache = true;
            throw;
        }
        FRowsMade = nullptr;
        FRows.Splice(from, to, made.data(), int(made.size()), 0);
        FLineNumbers.Count = FRows.Count();
    }
    releaseLarge();
    FHighlighter->SetBreakTokenOnCharsetChange(breakOnCharset);
}

void TCustomWrenpad::UpdateRows()
{
    if (!FLines->Streaming() && !FHighlighter->Loading() && !FLineNumbers.ResetCache &&
        CurrentRowsKey() == FRowsKey && RowsSpliceable(FLines->Count())) {
        UpdatePendingRows();
        return;
    }
    CreateLineNumbersCache(true);
}

int TCustomWrenpad::GetCompareLineNumberOffsetCache(int ALine) const
{
    // The filler lines up to and including ALine, of the lines the last row rebuild counted.
    if (!FLeftMargin->LineNumbers().Options().Contains(TWrenpadLeftMarginLineNumberOption::lnoCompareMode) ||
        ALine <= 0 || ALine > FCompareOffsetLines)
        return 0;
    if (FCompareFillerLinesStale) {
        FCompareFillerLinesStale = false;
        FCompareFillerLines.clear();
        for (const auto &block : std::as_const(*FLines).Blocks(0, FCompareOffsetLines)) {
            int line = block.First;
            for (const TWrenpadStringRecord &record : block.Records) {
                ++line;
                if (record.Flags.Contains(TWrenpadStringFlag::sfEmptyLine))
                    FCompareFillerLines.push_back(line);
            }
        }
    }
    return int(std::upper_bound(FCompareFillerLines.begin(), FCompareFillerLines.end(), ALine) -
               FCompareFillerLines.begin());
}

int TCustomWrenpad::RowToLineNumber(int ARow)
{
    CreateLineNumbersCache(false);
    if (FRows.Count() > 0 && ARow >= 1 && ARow <= FRows.Count())
        return RowsAreLines() ? ARow : FRows.Line(ARow);
    return ARow;
}

int TCustomWrenpad::LineNumberToRow(int ALine)
{
    // A stale table is rebuilt first, so that no answer comes from rows of a former text.
    CreateLineNumbersCache(false);
    const int count = FRows.Count();
    if (count > 0 && FRows.LastLine() < ALine && ALine <= FLines->Count() && !FCodeFoldings.AnyCollapsed) {
        CreateLineNumbersCache(true);
    }
    const int rows = FRows.Count();
    if (rows <= 0)
        return ALine;
    // One row for each line: the answer needs no look into a table of millions of rows.
    if (ALine >= 1 && ALine <= rows && RowsAreLines())
        return ALine;
    if (ALine >= 1 && ALine <= rows && FRows.Line(ALine) == ALine)
        return ALine;
    // The line's first row, or the line itself when no row shows it.
    const int row = FRows.FirstRowNotBeforeLine(ALine);
    return row <= rows && FRows.Line(row) == ALine ? row : ALine;
}
