// The block pass: lines, block processors and the block starts.

#include "tools/markdown/Markdown.CommonMark.h"
#include "tools/markdown/Markdown.UnicodeUtils.h"

#include <algorithm>

namespace {

bool IsBlankChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsBlank(const QString &AText)
{
    for (QChar c : AText)
        if (!IsBlankChar(c))
            return false;
    return true;
}

// The text without the characters up to U+0020 at either end.
QStringView TrimView(QStringView AText)
{
    qsizetype s = 0, e = AText.size();
    while (s < e && AText[s].unicode() <= 0x20)
        ++s;
    while (e > s && AText[e - 1].unicode() <= 0x20)
        --e;
    return AText.mid(s, e - s);
}

// Width of the leading whitespace, a tab counting 4 wherever it stands; counting stops at ACap.
int LeadingWidth(const TCMLine &ALine, int AFrom = 0, int ACap = 8)
{
    int w = 0;
    for (int i = AFrom; w < ACap; ++i) {
        QChar c = ALine.FocusAt(i);
        if (c == u' ')
            ++w;
        else if (c == u'\t')
            w += 4;
        else
            return w;
    }
    return w;
}

int TextWidth(const TCMLine &ALine)
{
    int w = 0;
    const int n = ALine.FocusLength();
    for (int i = 0; i < n; ++i)
        w += ALine.FocusAt(i) == u'\t' ? 4 : 1;
    return w;
}

// Index (in the focus) of the first character above U+0020, or the focus length.
int FirstNonTrim(const TCMLine &ALine)
{
    const int n = ALine.FocusLength();
    int i = 0;
    while (i < n && ALine.FocusAt(i).unicode() <= 0x20)
        ++i;
    return i;
}

// Spaces (only spaces) before the focus position at most AMax, then the character there.
QChar CharAfterSpaces(const TCMLine &ALine, int AMax, int *APos = nullptr)
{
    int i = 0;
    while (i < AMax && ALine.FocusAt(i) == u' ')
        ++i;
    if (APos)
        *APos = i;
    return ALine.FocusAt(i);
}

bool IsParagraphKind(const TCMBlock *ABlock)
{
    if (!ABlock)
        return false;
    const TCMBlockKind k = ABlock->Kind();
    return k == TCMBlockKind::Paragraph || k == TCMBlockKind::Quote || k == TCMBlockKind::ListItem;
}

// Both rests of a list marker: blank when nothing but whitespace follows position AFrom of the focus.
bool FocusBlankFrom(const TCMLine &ALine, int AFrom)
{
    const int n = ALine.FocusLength();
    for (int i = AFrom; i < n; ++i)
        if (!IsBlankChar(ALine.FocusAt(i)))
            return false;
    return true;
}

// The block a lazy continuation line would go on: the last block of ABlocks, or below an open list or
// quote there the last block inside it (the last item's, for a list), null when that container is empty.
const TCMBlock *LazyTarget(const TCMContainerBlock *ABlocks)
{
    const TCMBlock *last = ABlocks->Last();
    while (last && !last->Closed() &&
           (last->Kind() == TCMBlockKind::List || last->Kind() == TCMBlockKind::Quote)) {
        const TCMBlock *inner = static_cast<const TCMContainerBlock *>(last)->Last();
        if (inner && last->Kind() == TCMBlockKind::List)
            inner = static_cast<const TCMContainerBlock *>(inner)->Last();
        last = inner;
    }
    return last;
}

// Whether a lazy continuation line may go on ABlock: an open paragraph that is not a heading.
bool TakesLazyLine(const TCMBlock *ABlock)
{
    return ABlock && ABlock->Kind() == TCMBlockKind::Paragraph && !ABlock->Closed() &&
           static_cast<const TCMParagraphBlock *>(ABlock)->Header() == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TCMLine

TCMLine::TCMLine(bool, QStringView ALine, int AIndex) : FLine(ALine), FIndex(AIndex)
{
    for (int i = int(FLine.size()) - 1; i >= 0; --i)
        if (!IsBlankChar(FLine[i])) {
            FLastNonWs = i;
            break;
        }
}

void TCMLine::Reset()
{
    FCol = 1;
    FPos = 0;
    FPending = 0;
}

void TCMLine::Mark()
{
    FMarkCol = FCol;
    FMarkPos = FPos;
    FMarkPending = FPending;
}

void TCMLine::Rewind()
{
    FCol = FMarkCol;
    FPos = FMarkPos;
    FPending = FMarkPending;
}

void TCMLine::Advance(int ALength)
{
    int n = ALength;
    while (n > 0) {
        if (FPending > 0) {
            const int take = std::min(FPending, n);
            FPending -= take;
            FCol += take;
            n -= take;
        } else if (FPos < FLine.size()) {
            if (FLine[FPos] == u'\t') {
                const int width = 4 - ((FCol - 1) % 4);
                ++FPos;
                if (n >= width) {
                    FCol += width;
                    n -= width;
                } else {
                    FPending = width - n;
                    FCol += n;
                    n = 0;
                }
            } else {
                ++FPos;
                ++FCol;
                --n;
            }
        } else {
            FCol += n;
            n = 0;
        }
    }
}

namespace {
const int LongBlankRun = 32;
}

void TCMLine::BuildIndex() const
{
    const int n = int(FLine.size());
    FBlankIndex = std::make_unique<TIndex>();
    std::vector<int> &colAt = FBlankIndex->ColAt, &nextNonWs = FBlankIndex->NextNonWs,
                     &nextNonSpace = FBlankIndex->NextNonSpace;
    colAt.resize(n + 1);
    nextNonWs.resize(n + 1);
    nextNonSpace.resize(n + 1);
    int col = 1;
    for (int i = 0; i < n; ++i) {
        colAt[i] = col;
        col += FLine[i] == u'\t' ? 4 - ((col - 1) % 4) : 1;
    }
    colAt[n] = col;
    nextNonWs[n] = nextNonSpace[n] = n;
    for (int i = n - 1; i >= 0; --i) {
        nextNonWs[i] = FLine[i] == u' ' || FLine[i] == u'\t' ? nextNonWs[i + 1] : i;
        nextNonSpace[i] = FLine[i] == u' ' ? nextNonSpace[i + 1] : i;
    }
}

int TCMLine::CountWS() const
{
    if (FBlankIndex)
        return FBlankIndex->ColAt[FBlankIndex->NextNonWs[FPos]] - FCol;
    int w = FPending;
    int col = FCol + FPending;
    for (int p = FPos; p < FLine.size(); ++p) {
        if (p - FPos > LongBlankRun) {
            BuildIndex();
            return CountWS();
        }
        const QChar c = FLine[p];
        if (c == u' ') {
            ++w;
            ++col;
        } else if (c == u'\t') {
            const int tw = 4 - ((col - 1) % 4);
            w += tw;
            col += tw;
        } else
            break;
    }
    return w;
}

int TCMLine::BlankColumnsAt(int AIndex) const
{
    int col = FCol;
    int i = 0;
    auto step = [&](QChar c) { col += c == u'\t' ? 4 - ((col - 1) % 4) : 1; };
    for (; i < AIndex; ++i) {
        if (i < FPending)
            ++col;
        else
            step(FocusAt(i));
    }
    const int from = col;
    for (;; ++i) {
        const QChar c = i < FPending ? QChar(u' ') : FocusAt(i);
        if (c != u' ' && c != u'\t')
            return col - from;
        step(c);
    }
}

int TCMLine::LeadingSpaces() const
{
    if (FBlankIndex)
        return FPending + FBlankIndex->NextNonSpace[FPos] - FPos;
    int p = FPos;
    while (p < FLine.size() && FLine[p] == u' ') {
        if (p - FPos > LongBlankRun) {
            BuildIndex();
            return LeadingSpaces();
        }
        ++p;
    }
    return FPending + p - FPos;
}

QString TCMLine::Focus() const
{
    QString out;
    out.reserve(FocusLength());
    AppendFocus(out);
    return out;
}

void TCMLine::AppendFocus(QString &AOut) const
{
    for (int i = 0; i < FPending; ++i)
        AOut += u' ';
    AOut += FLine.mid(FPos);
}

QChar TCMLine::FocusAt(int AIndex) const
{
    if (AIndex < FPending)
        return u' ';
    const int j = FPos + AIndex - FPending;
    return j < FLine.size() ? FLine[j] : QChar(0);
}

// ---------------------------------------------------------------------------------------------------------
// Blocks

TCMContainerBlock::~TCMContainerBlock()
{
    // Free the subtree without recursing once per nesting level: child by child, in the order they were
    // made, so that the list of blocks still to free stays as small as one child's subtree.
    std::vector<std::unique_ptr<TCMBlock>> work;
    for (std::unique_ptr<TCMBlock> &child : FBlocks) {
        work.push_back(std::move(child));
        while (!work.empty()) {
            std::unique_ptr<TCMBlock> b = std::move(work.back());
            work.pop_back();
            if (b->IsContainer()) {
                auto *c = static_cast<TCMContainerBlock *>(b.get());
                for (auto it = c->FBlocks.rbegin(); it != c->FBlocks.rend(); ++it)
                    work.push_back(std::move(*it));
                c->FBlocks.clear();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Processors

bool TCMQuoteProcessor::ProcessOwn(TCMLine &ALine, bool ACheckEnd, int, bool, bool &ALazy)
{
    int p = 0;
    if (CharAfterSpaces(ALine, 3, &p) == u'>') {
        ALine.Advance(p + 1);
        if (!ALine.IsEmpty() && IsBlankChar(ALine.FocusAt(0)))
            ALine.Advance(1);
        return false;
    }
    TCommonMarkEngine *engine = GetParser();
    if (!ACheckEnd) {
        // A container inside the quote decides on the line; without its ">" the line can only be a lazy
        // continuation of a paragraph down there.
        if (ALine.IsWhitespace() || !TakesLazyLine(LazyTarget(quote)))
            return true;
        return engine->StartsNewBlock(quote, quote, ALine, 3);
    }
    if (ALine.IsWhitespace())
        return true;
    if (engine->StartsNewBlock(quote, quote, ALine, 3))
        return true;
    if (TCommonMarkEngine::HasOpenParagraph(quote, false)) {
        ALazy = true;
        return false;
    }
    return true;
}

TCMListProcessor::~TCMListProcessor() = default;

namespace {
// Whether the content of AItem ends with a blank line inside a list nested in it (at any depth): a
// blank line after a nested list parts the outer item from what follows it, a blank line between the
// items of the nested list does not.
bool EndsWithBlankInNestedList(const TCMContainerBlock *AItem)
{
    const TCMBlock *last = AItem ? AItem->Last() : nullptr;
    while (last && last->Kind() == TCMBlockKind::List) {
        const auto *list = static_cast<const TCMListBlock *>(last);
        if (list->FEndsWithBlank)
            return true;
        const TCMBlock *item = list->Last();
        last = item ? static_cast<const TCMContainerBlock *>(item)->Last() : nullptr;
    }
    return false;
}
} // namespace

bool TCMListProcessor::ProcessOwn(TCMLine &ALine, bool ACheckEnd, int AMode, bool AGFM, bool &ALazy)
{
    const int ws = ALine.CountWS();
    const int index = ALine.Index();
    if (index == FItem->Line())
        ALine.Advance(FList->FLastIndent);
    else if (ws >= FList->FLastIndent)
        // A later item may start nearer the marker than the first; its lines give up no more than
        // their blanks, or the first character of the text would go with them.
        ALine.Advance(ws <= FList->FLastIndent + 1 ? ws : std::min(ws, FList->FBaseIndent));
    else if (ALine.IsWhitespace())
        ALine.Advance(ws); // a blank line belongs to the item whatever its blanks
    else {
        if (AGFM && ws > 3 && ALine.FocusAt(FirstNonTrim(ALine)) == u'-')
            return false;
        if (GetParser()->StartsNewBlock(FList, FItem, ALine, FList->FLastIndent + (FList->FOrdered ? 2 : 1)))
            return true;
    }
    if (ACheckEnd) {
        if (!ALine.IsWhitespace()) {
            FHasContent = true;
            if (FList->FHasSeenEmptyLine)
                FList->FLoose = true;
            FList->FEndsWithBlank = false;
        } else {
            if (!FHasContent) {
                // An item may begin with at most one blank line.
                if (FEmptyLine < 0)
                    FEmptyLine = index;
                else if (FEmptyLine != index)
                    return true;
            }
            ALazy = true;
            if (AMode == 0 && index != FItem->Line())
                FList->FHasSeenEmptyLine = FList->FEndsWithBlank = true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Line cursor

void TCommonMarkEngine::SplitLines(const QString &AText)
{
    FText = AText;
    FScan = 0;
    FNextLf = -1;
    FReturns = AText.contains(u'\r');
    FLineCount = 0;
    FCurrentLine = -1;
}

// A line feed, a carriage return and line feed, or a carriage return alone ends a line. The lines are
// views of the text, so the line ends need no copy of the text that replaces them.
void TCommonMarkEngine::CutLine()
{
    const qsizetype n = FText.size();
    if (FScan >= n)
        return;
    const qsizetype start = FScan;
    if (FNextLf < start && (FNextLf = FText.indexOf(u'\n', start)) < 0)
        FNextLf = n;
    qsizetype end = FNextLf;
    if (FReturns) // a carriage return before the line feed ends the line there
        if (const qsizetype cr = FText.mid(start, end - start).indexOf(u'\r'); cr >= 0)
            end = start + cr;
    FLines[std::size_t(FLineCount % LineRing)] = TCMLine(FStyling, FText.mid(start, end - start), FLineCount);
    ++FLineCount;
    FScan = end + (end + 1 < n && FText[end] == u'\r' && FText[end + 1] == u'\n' ? 2 : 1);
}

TCMLine *TCommonMarkEngine::NextLine()
{
    ++FCurrentLine;
    if (FCurrentLine == FLineCount)
        CutLine();
    TCMLine *line = &FLines[std::size_t(FCurrentLine % LineRing)];
    line->Reset();
    return line;
}

TCMLine *TCommonMarkEngine::PeekNextLine()
{
    const int next = FCurrentLine + 1;
    if (next == FLineCount)
        CutLine();
    return next < FLineCount ? &FLines[std::size_t(next % LineRing)] : nullptr;
}

void TCommonMarkEngine::BackUpLine()
{
    FLines[std::size_t(FCurrentLine % LineRing)].Reset();
    --FCurrentLine;
}

QString TCommonMarkEngine::FocusText(const TCMLine &ALine) const
{
    const QStringView rest = ALine.Rest();
    if (FShareSource && !rest.isEmpty() && ALine.FocusLength() == rest.size())
        return QString::fromRawData(rest.data(), rest.size());
    return ALine.Focus();
}

// ---------------------------------------------------------------------------------------------------------
// Block loop

bool TCommonMarkEngine::ProcessLine(TCMLine &ALine, bool ACheckEnd, int AMode, bool &ALazy)
{
    // Outer containers first strip their prefixes; only the innermost one may end on its own.
    const size_t n = FFrames.size();
    for (size_t i = 0; i < n; ++i)
        if (FFrames[i].Processor->ProcessOwn(ALine, i + 1 == n ? ACheckEnd : false, AMode, FGFMExtensions,
                                             ALazy))
            return true;
    return false;
}

void TCommonMarkEngine::OpenContainer(TCMContainerBlock *AContainer,
                                      std::unique_ptr<TCMBlockProcessor> AProcessor)
{
    FFrames.push_back({AContainer, std::move(AProcessor)});
}

void TCommonMarkEngine::ParseBlocks(TCommonMarkDocument *ADocument)
{
    FFrames.clear();
    OpenContainer(ADocument, std::make_unique<TCMDocumentProcessor>(this));
    auto closeFrame = [this] {
        TCMContainerBlock *c = FFrames.back().Container;
        FFrames.pop_back(); // frees the processor while its parent is still alive
        if (c->Kind() == TCMBlockKind::Quote)
            c->SetClosed(true);
    };
    try {
        while (!FFrames.empty()) {
            // Only the last block of the document may still change: the ones before it are written
            // and freed, so that the blocks of a large document never live all at the same time.
            if (FOut && ADocument->Blocks().size() > 1)
                WriteBlocks(ADocument, ADocument->Blocks().size() - 1);
            if (AtLastLine()) {
                closeFrame();
                continue;
            }
            TCMLine *line = NextLine();
            bool lazy = false;
            if (ProcessLine(*line, true, 0, lazy)) {
                BackUpLine();
                closeFrame();
                continue;
            }
            TCMContainerBlock *container = FFrames.back().Container;
            TCMBlockProcessor *processor = FFrames.back().Processor.get();
            // A block that follows a blank line after a list nested in an item makes the item's list
            // loose (a further item of the nested list does not: it adds no block to the item).
            const TCMBlock *lastBefore = container->Last();
            const bool blankAfterNested = container->Kind() == TCMBlockKind::ListItem && lastBefore &&
                                          lastBefore->Kind() == TCMBlockKind::List &&
                                          EndsWithBlankInNestedList(container);
            // The line goes to a block start, or else to a paragraph of the container.
            [&] {
                if (ParseSetextUnderline(container, *line, lazy, processor) ||
                    ParseThematicBreak(container, *line) || ParseAtxHeading(container, *line) ||
                    ParseBlockQuote(container, *line) || ParseBulletListItem(container, *line) ||
                    ParseOrderedListItem(container, *line) || ParseIndentedCode(container, *line) ||
                    ParseFencedCode(container, *line) || (FGFMExtensions && ParseTable(container, *line)))
                    return;
                TCMParagraphBlock *open = HasOpenParagraph(container, true)
                                              ? static_cast<TCMParagraphBlock *>(container->Last())
                                              : nullptr;
                if (line->IsEmpty() || line->IsWhitespace()) {
                    if (open)
                        open->SetClosed(true);
                    else if (TCMBlock *last = container->Last(); last && last->Kind() == TCMBlockKind::List) {
                        // A blank line after an item that ended before it still parts that item from the
                        // next one.
                        auto *list = static_cast<TCMListBlock *>(last);
                        list->FHasSeenEmptyLine = list->FEndsWithBlank = true;
                    }
                    return;
                }
                if (!open)
                    open = container->Add<TCMParagraphBlock>(FCurrentLine);
                AddTextLine(open, *line);
            }();
            if (blankAfterNested && container->Last() != lastBefore)
                static_cast<TCMListProcessor *>(processor)->List()->FLoose = true;
        }
    } catch (...) {
        while (!FFrames.empty())
            FFrames.pop_back();
        throw;
    }
}

void TCommonMarkEngine::AddTextLine(TCMContainerBlock *ABlocks, const TCMLine &ALine)
{
    TCMBlock *last = ABlocks->Last();
    if (last && last->Kind() == TCMBlockKind::Text)
        static_cast<TCMTextBlock *>(last)->AppendLine(ALine);
    else
        ABlocks->Add<TCMTextBlock>(FCurrentLine, FocusText(ALine));
}

void TCommonMarkEngine::AddTextLine(TCMContainerBlock *ABlocks, const QString &AText)
{
    TCMBlock *last = ABlocks->Last();
    if (last && last->Kind() == TCMBlockKind::Text) {
        auto *t = static_cast<TCMTextBlock *>(last);
        t->AppendLine(AText);
    } else
        ABlocks->Add<TCMTextBlock>(FCurrentLine, AText);
}

bool TCommonMarkEngine::HasOpenParagraph(const TCMContainerBlock *ABlocks, bool AAnyKind)
{
    const TCMBlock *last = ABlocks->Last();
    if (!last || !last->IsParagraphBlock())
        return false;
    auto *p = static_cast<const TCMParagraphBlock *>(last);
    if (p->Closed() || p->Header() != 0)
        return false;
    return AAnyKind || p->IsPlainPara();
}

TCMListBlock *TCommonMarkEngine::FindOpenList(const TCMContainerBlock *ABlocks, bool AOrdered, QChar AMarker,
                                              int AIndent, int ASlack)
{
    TCMBlock *last = ABlocks->Last();
    if (!last || last->Kind() != TCMBlockKind::List || last->Closed())
        return nullptr;
    auto *list = static_cast<TCMListBlock *>(last);
    if (list->FOrdered != AOrdered || list->FMarker != AMarker || AIndent > list->FLastIndent + ASlack)
        return nullptr;
    return list;
}

bool TCommonMarkEngine::StartsNewBlock(const TCMContainerBlock *AContainer, const TCMContainerBlock *ABlocks,
                                       const TCMLine &ALine, int AIndent) const
{
    QChar c = CharAfterSpaces(ALine, AIndent);
    if (c == u'*' || c == u'-' || c == u'+')
        return true;
    int p = 0;
    c = CharAfterSpaces(ALine, 3, &p);
    if (c == u'#' || c == u'`' || c == u'~' || c == u'>')
        return true;
    if (c == u'_' && ALine.FocusAt(p + 1) == u'_' && ALine.FocusAt(p + 2) == u'_')
        return true;
    // Whether the line may continue a paragraph: the last block, or the last one inside a list or quote
    // that is still open (a line of text after "- - a" continues the paragraph of the inner item).
    const bool open = TakesLazyLine(LazyTarget(ABlocks));
    if (LeadingWidth(ALine) >= 4 && !open)
        return true;
    const TCMBlock *last = ABlocks->Last();
    const bool ownOpen = IsParagraphKind(last) && !last->Closed();
    int i = 0;
    while (ALine.FocusAt(i) == u' ' || ALine.FocusAt(i) == u'\t')
        ++i;
    const int digitsFrom = i;
    while (ALine.FocusAt(i) >= u'0' && ALine.FocusAt(i) <= u'9')
        ++i;
    const int digits = i - digitsFrom;
    if (digits == 0)
        return !open;
    const bool isOne = digits == 1 && ALine.FocusAt(digitsFrom) == u'1';
    const bool orderedList =
        AContainer->Kind() == TCMBlockKind::List && static_cast<const TCMListBlock *>(AContainer)->FOrdered;
    if (ownOpen && !isOne && !orderedList)
        return false;
    const QChar d = ALine.FocusAt(i);
    if ((d == u'.' || d == u')') && (i + 1 == ALine.FocusLength() || ALine.FocusAt(i + 1) == u' '))
        return true;
    return !open;
}

// ---------------------------------------------------------------------------------------------------------
// Block starts

bool TCommonMarkEngine::ParseSetextUnderline(TCMContainerBlock *ABlocks, TCMLine &ALine, bool ALazy,
                                             TCMBlockProcessor *AProcessor)
{
    if (ALine.CountWS() >= 4 || !HasOpenParagraph(ABlocks, false) || (ALazy && AProcessor->IsContainer()))
        return false;
    // Trimming drops the pending rest of a tab with the other leading blanks.
    const QStringView t = TrimView(ALine.Rest());
    if (t.isEmpty() || (t[0] != u'-' && t[0] != u'='))
        return false;
    for (QChar c : t)
        if (c != t[0])
            return false;
    static_cast<TCMParagraphBlock *>(ABlocks->Last())->SetHeader(t[0] == u'=' ? 1 : 2);
    return true;
}

bool TCommonMarkEngine::ParseThematicBreak(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.CountWS() >= 4)
        return false;
    const int n = ALine.FocusLength();
    QChar mark;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = ALine.FocusAt(i);
        if (IsBlankChar(c))
            continue;
        if (count == 0) {
            if (c != u'*' && c != u'-' && c != u'_')
                return false;
            mark = c;
        } else if (c != mark)
            return false;
        ++count;
    }
    if (count < 3)
        return false;
    ABlocks->Add<TCMThematicBreakBlock>(FCurrentLine);
    return true;
}

bool TCommonMarkEngine::ParseAtxHeading(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.CountWS() >= 4 || ALine.FocusAt(FirstNonTrim(ALine)) != u'#')
        return false;
    const QString t = TrimControl(ALine.Focus());
    int n = 0;
    while (n < t.size() && t[n] == u'#')
        ++n;
    if (n > 6 || (n < t.size() && t[n] != u' ' && t[n] != u'\t'))
        return false;
    QString content = t.mid(n);
    if (!IsBlank(content)) {
        int j = int(content.size());
        while (j > 0 && content[j - 1] == u'#')
            --j;
        if (j < content.size() && j > 0 && content[j - 1] == u' ')
            content.truncate(j - 1);
    }
    auto *heading = ABlocks->Add<TCMHeadingBlock>(FCurrentLine, n);
    AddTextLine(heading, content);
    return true;
}

bool TCommonMarkEngine::ParseBlockQuote(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.CountWS() > 3 || CharAfterSpaces(ALine, 3) != u'>')
        return false;
    auto *quote = ABlocks->Add<TCMQuoteBlock>(FCurrentLine);
    BackUpLine();
    OpenContainer(quote, std::make_unique<TCMQuoteProcessor>(FFrames.back().Processor.get(), quote));
    return true;
}

namespace {
// A further item of AList, its content at column AContent. A blank line since the list began separates
// this item from the one before, which makes the list loose even when the new item stays empty.
void JoinList(TCMListBlock *AList, int AContent)
{
    AList->FLastIndent = AContent;
    if (AList->FHasSeenEmptyLine ||
        EndsWithBlankInNestedList(static_cast<const TCMContainerBlock *>(AList->Last())))
        AList->FLoose = true;
}
} // namespace

bool TCommonMarkEngine::ParseBulletListItem(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.IsEmpty())
        return false;
    const int ws = ALine.CountWS();
    if (ws > 3) {
        const int k = ALine.LeadingSpaces();
        if (k >= ALine.FocusLength() || !FindOpenList(ABlocks, false, ALine.FocusAt(k), ws, 1))
            return false;
    }
    const int ind = ws;
    if (ALine.FocusLength() < ind + 1)
        return false;
    const QChar marker = ALine.FocusAt(ind);
    if (marker != u'*' && marker != u'+' && marker != u'-')
        return false;
    // The marker is looked for as many characters in as the blanks are columns wide: after a tab that
    // lands on text, not on blanks, and the text before it would go with the marker.
    for (int i = 0; i < ind; ++i)
        if (const QChar c = ALine.FocusAt(i); c != u' ' && c != u'\t')
            return false;
    const bool restBlank = FocusBlankFrom(ALine, ind + 1);
    if (restBlank && HasOpenParagraph(ABlocks, false))
        return false;
    // The spacing is measured in the line's own columns: counting a tab as four wherever it stands would
    // put the content offset past the first character of the content.
    int w = restBlank ? 1 : ALine.BlankColumnsAt(ind + 1);
    if (w == 0)
        return false;
    if (w >= 5)
        w = 1;
    const int content = ind + w + 1;
    TCMListBlock *list = FindOpenList(ABlocks, false, marker, content, 1);
    if (list)
        JoinList(list, content);
    else {
        list = ABlocks->Add<TCMListBlock>(FCurrentLine);
        list->FOrdered = false;
        list->FBaseIndent = list->FLastIndent = content;
        list->FMarker = marker;
    }
    auto *item = list->Add<TCMListItemBlock>(FCurrentLine);
    BackUpLine();
    OpenContainer(item, std::make_unique<TCMListProcessor>(FFrames.back().Processor.get(), list, item));
    return true;
}

bool TCommonMarkEngine::ParseOrderedListItem(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.IsEmpty())
        return false;
    const int ws = ALine.CountWS();
    if (ws > 3) {
        int k = ALine.LeadingSpaces();
        while (ALine.FocusAt(k) >= u'0' && ALine.FocusAt(k) <= u'9')
            ++k;
        if (k >= ALine.FocusLength() || !FindOpenList(ABlocks, true, ALine.FocusAt(k), ws, 2))
            return false;
    }
    int ind = ws;
    ALine.Mark();
    ALine.SkipWS();
    int d = 0;
    while (ALine.FocusAt(d) >= u'0' && ALine.FocusAt(d) <= u'9')
        ++d;
    auto fail = [&] {
        ALine.Rewind();
        return false;
    };
    const QChar delim = ALine.FocusAt(d);
    if (d == 0 || d > 9 || d == ALine.FocusLength() || (delim != u'.' && delim != u')'))
        return fail();
    QString digits;
    for (int i = 0; i < d; ++i)
        digits += ALine.FocusAt(i);
    const bool openPara = HasOpenParagraph(ABlocks, false);
    if (openPara && digits != QLatin1String("1"))
        return fail();
    ind += d + 1;
    const bool restBlank = FocusBlankFrom(ALine, d + 1);
    if (restBlank && openPara)
        return fail();
    int w = restBlank ? 1 : ALine.BlankColumnsAt(d + 1);
    if (w == 0)
        return fail();
    if (w >= 5)
        w = 1;
    const int content = ind + w;
    TCMListBlock *list = FindOpenList(ABlocks, true, delim, content, 2);
    if (list)
        JoinList(list, content);
    else {
        list = ABlocks->Add<TCMListBlock>(FCurrentLine);
        list->FOrdered = true;
        list->FBaseIndent = list->FLastIndent = content;
        list->FMarker = delim;
        int z = 0;
        while (z < digits.size() - 1 && digits[z] == u'0')
            ++z;
        list->FStart = digits.mid(z);
    }
    auto *item = list->Add<TCMListItemBlock>(FCurrentLine);
    BackUpLine();
    OpenContainer(item, std::make_unique<TCMListProcessor>(FFrames.back().Processor.get(), list, item));
    return true;
}

bool TCommonMarkEngine::ParseIndentedCode(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.CountWS() <= 3 || ALine.IsWhitespace() || HasOpenParagraph(ABlocks, true))
        return false;
    auto *code = ABlocks->Add<TCMCodeBlock>(FCurrentLine, false, QString());
    ALine.Advance(4);
    code->Add<TCMTextBlock>(ALine.Index(), FocusText(ALine));
    while (!AtLastLine()) {
        TCMLine *next = PeekNextLine();
        next->Reset();
        bool lazy = false;
        if (ProcessLine(*next, true, 1, lazy))
            break;
        const bool continues = TextWidth(*next) > 4 ? LeadingWidth(*next) >= 4 : FocusBlankFrom(*next, 0);
        if (!continues)
            break;
        TCMLine *line = NextLine();
        ProcessLine(*line, true, 1, lazy);
        line->Advance(4);
        code->Add<TCMTextBlock>(line->Index(), FocusText(*line));
    }
    auto &blocks = code->Blocks();
    const std::size_t lines = blocks.size();
    while (!blocks.empty() && IsBlank(static_cast<TCMTextBlock *>(blocks.back().get())->Text()))
        blocks.pop_back();
    // Blank lines after the code are not part of it: in a list item they part it from what follows.
    if (blocks.size() < lines && FFrames.back().Container->Kind() == TCMBlockKind::ListItem) {
        TCMListBlock *list = static_cast<TCMListProcessor *>(FFrames.back().Processor.get())->List();
        list->FHasSeenEmptyLine = list->FEndsWithBlank = true;
    }
    return true;
}

bool TCommonMarkEngine::ParseFencedCode(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.CountWS() >= 4)
        return false;
    const QChar fc = ALine.FocusAt(FirstNonTrim(ALine));
    if (fc != u'`' && fc != u'~')
        return false;
    const QString focus = ALine.Focus();
    const QString t = TrimControl(focus);
    int fenceLength = 0;
    while (fenceLength < t.size() && t[fenceLength] == fc)
        ++fenceLength;
    if (fenceLength < 3)
        return false;
    int indent = 0;
    while (indent < focus.size() && focus[indent] == u' ')
        ++indent;
    int k = indent;
    while (k < focus.size() && focus[k] == fc)
        ++k;
    QString info = TrimControl(focus.mid(k));
    for (int i = 0; i < info.size();) {
        const QChar c = info[i];
        if (c == u'\\') {
            info.remove(i, 1);
            ++i; // the escaped character is taken as it stands
            continue;
        }
        if (c == u'`')
            return false;
        if (c == u'&') {
            const qsizetype semi = info.indexOf(u';', i + 1);
            if (semi >= 0) {
                const QString replacement = DecodeCharacterReference(info.mid(i, semi - i + 1));
                info.replace(i, semi - i + 1, replacement);
                i += int(replacement.size());
                continue;
            }
        }
        ++i;
    }
    const qsizetype space = info.indexOf(u' ');
    const QString lang = space < 0 ? info : info.left(space);
    if (lang.contains(fc))
        return false;
    auto *code = ABlocks->Add<TCMCodeBlock>(FCurrentLine, true, lang);
    auto closes = [&](const TCMLine &ALineAhead) {
        if (ALineAhead.CountWS() >= 4)
            return false;
        const QStringView c = TrimView(ALineAhead.Rest());
        if (c.size() < fenceLength)
            return false;
        for (QChar ch : c)
            if (ch != fc)
                return false;
        return true;
    };
    bool ended = false;
    bool reachedLast = false;
    while (true) {
        if (AtLastLine()) {
            reachedLast = true;
            break;
        }
        TCMLine *next = PeekNextLine();
        next->Reset();
        bool lazy = false;
        if (ProcessLine(*next, true, 2, lazy)) {
            ended = true;
            break;
        }
        if (closes(*next))
            break;
        TCMLine *line = NextLine();
        ProcessLine(*line, true, 2, lazy);
        int s = 0;
        while (s < indent && line->FocusAt(s) == u' ')
            ++s;
        line->Advance(s);
        code->Add<TCMTextBlock>(FCurrentLine, FocusText(*line));
    }
    if (!reachedLast && !ended)
        NextLine();
    return true;
}

QString TCommonMarkEngine::DecodeCharacterReference(const QString &AReference) const
{
    auto it = FEntities.constFind(AReference);
    if (it != FEntities.constEnd())
        return it.value();
    const QString name = AReference.mid(1, AReference.size() - 2);
    QString result;
    if (name.startsWith(u'#') && name.size() < 10 && NumericReference(name.mid(1), result))
        return result;
    return QString();
}

// ---------------------------------------------------------------------------------------------------------
// Tables

int TCommonMarkEngine::CountTableCells(QStringView ALine)
{
    if (!ALine.contains(u'|')) // most lines hold none
        return 0;
    int count = 0;
    for (int i = 0; i < ALine.size(); ++i) {
        if (ALine[i] == u'\\')
            ++i;
        else if (ALine[i] == u'|')
            ++count;
    }
    if (count == 0)
        return 0;
    const QStringView t = TrimView(ALine);
    if (!t.startsWith(u'|'))
        ++count;
    if (!t.endsWith(u'|') || t.endsWith(QLatin1String("\\|")))
        ++count;
    return count;
}

bool TCommonMarkEngine::EndsTable(const TCMLine *ALine)
{
    if (!ALine)
        return true;
    const QStringView s = ALine->Text();
    return TrimView(s).isEmpty() || s.startsWith(u'>') || s.startsWith(QLatin1String("   ")) ||
           s.startsWith(u'#') || s.startsWith(u'~');
}

bool TCommonMarkEngine::ParseTable(TCMContainerBlock *ABlocks, TCMLine &ALine)
{
    if (ALine.IsEmpty())
        return false;
    const int cells = CountTableCells(ALine.Text());
    if (cells == 0)
        return false;
    const TCMLine *next = PeekNextLine();
    if (!next)
        return false;
    const QString delimiter = TrimView(next->Text()).toString();
    for (QChar c : delimiter)
        if (c != u' ' && c != u'-' && c != u':' && c != u'|')
            return false;
    if (CountTableCells(next->Text()) != cells)
        return false;
    auto *table = ABlocks->Add<TCMTableBlock>(FCurrentLine);
    ParseTableRow(table, ALine);
    NextLine();
    QString d = delimiter;
    if (d.startsWith(u'|'))
        d.remove(0, 1);
    if (d.endsWith(u'|'))
        d.chop(1);
    for (const QString &part : d.split(u'|')) {
        const QString p = TrimControl(part);
        if (p.startsWith(u':') && p.endsWith(u':'))
            table->Columns().push_back(TTextAlign::taCenter);
        else if (p.endsWith(u':'))
            table->Columns().push_back(TTextAlign::taRight);
        else
            table->Columns().push_back(TTextAlign::taLeft);
    }
    while (!EndsTable(PeekNextLine()))
        ParseTableRow(table, *NextLine());
    return true;
}

void TCommonMarkEngine::ParseTableRow(TCMTableBlock *ATable, const TCMLine &ALine)
{
    auto *row = ATable->Add<TCMTableRowBlock>(ALine.Index());
    const QStringView s = ALine.Text();
    int i = s.startsWith(u'|') ? 1 : 0;
    int start = i;
    while (i < s.size()) {
        if (s[i] == u'\\') {
            i += 2;
            continue;
        }
        if (s[i] == u'|') {
            AddTableCell(row, s.mid(start, i - start), ALine.Index());
            start = i + 1;
        }
        ++i;
    }
    if (start < s.size())
        AddTableCell(row, s.mid(start), ALine.Index());
}

void TCommonMarkEngine::AddTableCell(TCMTableRowBlock *ARow, QStringView ACell, int ALine)
{
    QString cell = TrimView(ACell).toString();
    cell.replace(QLatin1String("\\|"), QLatin1String("|"));
    ARow->Add<TCMTextBlock>(ALine, cell);
}
