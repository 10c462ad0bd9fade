// The preview's HTML view: only the owner decides what is loaded and what a link does.

#include "platform/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// The HTML a piece of the page holds: small enough that a change is read again in a moment, large
// enough that a page of some megabytes makes no more than a few hundred pieces.
constexpr qsizetype PieceSize = 4096;

struct TKeepScrollPosition
{
    explicit TKeepScrollPosition(QAbstractScrollArea *AArea)
        : Vertical(AArea->verticalScrollBar()), Horizontal(AArea->horizontalScrollBar()),
          Top(Vertical->value()), Left(Horizontal->value())
    {}
    ~TKeepScrollPosition()
    {
        Vertical->setValue(Top);
        Horizontal->setValue(Left);
    }
    TKeepScrollPosition(const TKeepScrollPosition &) = delete;
    TKeepScrollPosition &operator=(const TKeepScrollPosition &) = delete;
    QScrollBar *Vertical, *Horizontal;
    int Top, Left;
};

// Qt numbers the items of a list again for every item added to it, so that a list of n items takes
// n * n steps to read (100,000 items would take hours). A long unordered list is read as lists of at
// most ListRun items one after the other, joined without the gap Qt leaves between two lists: they
// draw as the one list. Ordered lists are read whole, as Qt's reader takes no start number for the
// lists that would continue them.
constexpr std::size_t ListRun = 256;

void AppendBlock(QString &AOut, QStringView ABlock)
{
    if (!ABlock.startsWith(u"<ul>\n")) {
        AOut += ABlock;
        return;
    }
    // The list's own items: an "<li" with no list open inside it. The engine writes every "<" of the
    // text as a reference, so each one here opens or closes an element.
    std::vector<qsizetype> items;
    int depth = 0;
    for (qsizetype i = ABlock.indexOf(u'<'); i >= 0; i = ABlock.indexOf(u'<', i + 1)) {
        const QStringView tag = ABlock.mid(i, 4);
        if (tag.startsWith(u"<ul") || tag.startsWith(u"<ol"))
            ++depth;
        else if (tag.startsWith(u"</ul") || tag.startsWith(u"</ol"))
            --depth;
        else if (depth == 1 && tag.startsWith(u"<li"))
            items.push_back(i);
    }
    const qsizetype end = ABlock.lastIndexOf(u"</ul>");
    if (items.size() <= ListRun || end < items.back() || depth != 0) {
        AOut += ABlock;
        return;
    }
    for (std::size_t k = 0; k < items.size(); k += ListRun) {
        const bool last = k + ListRun >= items.size();
        AOut += k == 0 ? QLatin1String("<ul style=\"margin-bottom:0px\">\n")
                : last ? QLatin1String("<ul style=\"margin-top:0px\">\n")
                       : QLatin1String("<ul style=\"margin-top:0px;margin-bottom:0px\">\n");
        const qsizetype from = items[k], to = last ? end : items[k + ListRun];
        AOut += ABlock.mid(from, to - from);
        AOut += QLatin1String("</ul>");
    }
    AOut += ABlock.mid(end + 5);
}

QStringView BlockOf(const QString &AHtml, const std::vector<qsizetype> &AStarts, qsizetype AIndex)
{
    const qsizetype from = AStarts[std::size_t(AIndex)];
    const qsizetype to =
        AIndex + 1 < qsizetype(AStarts.size()) ? AStarts[std::size_t(AIndex) + 1] : AHtml.size();
    return QStringView(AHtml).mid(from, to - from);
}

} // namespace

THtmlView::THtmlView(QWidget *AParent) : QTextBrowser(AParent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // A view for reading: the pieces it replaces are no steps to undo.
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &AURL) {
        if (OnLinkClick)
            OnLinkClick(AURL);
    });
}

bool THtmlView::LoadHtml(const QString &AHtml)
{
    return LoadHtml(AHtml, {});
}

bool THtmlView::LoadHtml(const QString &AHtml, const std::vector<qsizetype> &ABlockStarts)
{
    if (AHtml == FHtml && ABlockStarts == FBlockStarts)
        return false;
    const QString previous = std::exchange(FHtml, AHtml);
    const std::vector<qsizetype> previousStarts = std::exchange(FBlockStarts, ABlockStarts);
    if (FBlockStarts.empty() || previousStarts.empty() || FPieces.empty() ||
        QStringView(previous).left(previousStarts.front()) != QStringView(FHtml).left(FBlockStarts.front()) ||
        FStyleSheet != document()->defaultStyleSheet() || FFont != document()->defaultFont()) {
        Reload();
        return true;
    }
    const TKeepScrollPosition keep(this);
    if (!Update(previous, previousStarts))
        Build();
    ++FLoadCount;
    return true;
}

void THtmlView::Reload()
{
    const TKeepScrollPosition keep(this);
    if (FBlockStarts.empty()) {
        // Clearing drops the document's cached resources: an image that failed before is asked for again.
        FPieces.clear();
        document()->clear();
        setHtml(FHtml);
    } else
        Build();
    ++FLoadCount;
}

QStringView THtmlView::Block(qsizetype AIndex) const
{
    return BlockOf(FHtml, FBlockStarts, AIndex);
}

// Qt reads a table as a frame of its own, which ends a piece with a block that the whole page would
// not have: no piece begins or ends beside a block that holds one.
bool THtmlView::IsTable(qsizetype AIndex) const
{
    return Block(AIndex).contains(QLatin1String("<table"), Qt::CaseInsensitive);
}

void THtmlView::Build()
{
    FPieces.clear();
    // Clearing drops the document's cached resources: an image that failed before is asked for again.
    document()->clear();
    FStyleSheet = document()->defaultStyleSheet();
    FFont = document()->defaultFont();
    // One edit for all pieces: at the end of every edit that brings a table in, Qt walks the whole
    // document for its frames again, so that piece by piece the walks would add up with the square of
    // the page's length.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    InsertPieces(0, qsizetype(FBlockStarts.size()), 0, 0);
    cursor.endEditBlock();
}

int THtmlView::InsertPiece(int APosition, qsizetype AFirst, qsizetype ALast)
{
    const qsizetype from = FBlockStarts[std::size_t(AFirst)];
    const qsizetype to =
        ALast < qsizetype(FBlockStarts.size()) ? FBlockStarts[std::size_t(ALast)] : FHtml.size();
    QString html;
    html.reserve(FBlockStarts.front() + to - from);
    html += QStringView(FHtml).left(FBlockStarts.front());
    for (qsizetype i = AFirst; i < ALast; ++i) {
        QStringView block = Block(i);
        // White space after the last block of a piece would become text of its own; between two blocks
        // of the whole page it is dropped.
        if (i + 1 == ALast && ALast < qsizetype(FBlockStarts.size()))
            while (!block.isEmpty() && block.back().isSpace())
                block.chop(1);
        AppendBlock(html, block);
    }
    QTextDocument piece;
    piece.setUndoRedoEnabled(false);
    piece.setDefaultFont(FFont);
    piece.setDefaultStyleSheet(FStyleSheet);
    piece.setHtml(html);
    if (APosition > 0) {
        // The break in front of the piece's first block carries that block's formats: inserted after
        // the block before it, the piece keeps them, and that block keeps its own.
        QTextCursor start(&piece);
        start.insertBlock(start.blockFormat(), start.blockCharFormat());
    }
    const int before = document()->characterCount();
    QTextCursor cursor(document());
    cursor.setPosition(APosition);
    cursor.insertFragment(QTextDocumentFragment(&piece));
    return document()->characterCount() - before;
}

void THtmlView::InsertPieces(qsizetype AFirst, qsizetype ALast, int APosition, std::size_t AAt)
{
    std::vector<TPiece> pieces;
    for (qsizetype i = AFirst; i < ALast;) {
        qsizetype j = i, size = 0;
        do {
            size += Block(j).size();
            ++j;
        } while (j < ALast && (size < PieceSize || IsTable(j - 1) || IsTable(j)));
        const int length = InsertPiece(APosition, i, j);
        pieces.push_back({i, j - i, length});
        APosition += length;
        i = j;
    }
    FPieces.insert(FPieces.begin() + std::ptrdiff_t(AAt), pieces.begin(), pieces.end());
}

bool THtmlView::Update(const QString &APreviousHtml, const std::vector<qsizetype> &APreviousStarts)
{
    // The pieces must still be what the document holds.
    int total = 0;
    for (const TPiece &piece : FPieces)
        total += piece.Length;
    if (total + 1 != document()->characterCount())
        return false;
    const qsizetype oldCount = qsizetype(APreviousStarts.size()), newCount = qsizetype(FBlockStarts.size());
    if (FPieces.back().First + FPieces.back().Count != oldCount)
        return false;
    // The blocks that stayed the same at the start and at the end.
    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount &&
           BlockOf(APreviousHtml, APreviousStarts, prefix) == Block(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           BlockOf(APreviousHtml, APreviousStarts, oldCount - 1 - suffix) == Block(newCount - 1 - suffix))
        ++suffix;
    // The pieces that hold the changed blocks (or the place where blocks came in).
    const auto pieceOf = [this](qsizetype ABlock) {
        std::size_t k = 0;
        while (k + 1 < FPieces.size() && FPieces[k].First + FPieces[k].Count <= ABlock)
            ++k;
        return k;
    };
    std::size_t first = pieceOf(prefix);
    std::size_t last = oldCount - suffix > prefix ? pieceOf(oldCount - suffix - 1) : first;
    const qsizetype delta = newCount - oldCount;
    qsizetype newFirst = 0, newLast = 0;
    for (;;) {
        newFirst = FPieces[first].First;
        newLast = FPieces[last].First + FPieces[last].Count + delta;
        if (newLast <= newFirst) {
            // The blocks of these pieces are gone: the piece beside them is read again in their place.
            if (last + 1 < FPieces.size())
                ++last;
            else if (first > 0)
                --first;
            else
                return false;
            continue;
        }
        if (first > 0 && (IsTable(newFirst - 1) || IsTable(newFirst))) {
            --first;
            continue;
        }
        if (last + 1 < FPieces.size() && (IsTable(newLast - 1) || IsTable(newLast))) {
            ++last;
            continue;
        }
        break;
    }
    if (first == 0 && last + 1 == FPieces.size())
        return false;
    int start = 0;
    for (std::size_t k = 0; k < first; ++k)
        start += FPieces[k].Length;
    int length = 0;
    for (std::size_t k = first; k <= last; ++k)
        length += FPieces[k].Length;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The pieces go from the break after the block before them: Qt joins that block with the last
    // one removed and keeps the latter's formats, so the block before gets its own back.
    QTextBlockFormat keptFormat;
    QTextCharFormat keptCharFormat;
    if (start > 0) {
        const QTextBlock kept = document()->findBlock(start);
        keptFormat = kept.blockFormat();
        keptCharFormat = kept.charFormat();
    }
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (start > 0) {
        cursor.setBlockFormat(keptFormat);
        cursor.setBlockCharFormat(keptCharFormat);
    }
    FPieces.erase(FPieces.begin() + std::ptrdiff_t(first), FPieces.begin() + std::ptrdiff_t(last) + 1);
    for (std::size_t k = first; k < FPieces.size(); ++k)
        FPieces[k].First += delta;
    InsertPieces(newFirst, newLast, start, first);
    cursor.endEditBlock();
    return true;
}

QVariant THtmlView::loadResource(int AType, const QUrl &AName)
{
    if (AType != QTextDocument::ImageResource)
        return QVariant();
    const QString name = AName.toString();
    QByteArray data;
    if (OnStreamRequest && OnStreamRequest(name, data)) {
        QImage image;
        if (image.loadFromData(data))
            return image;
        return QVariant();
    }
    if (!AName.scheme().isEmpty() && !AName.isLocalFile())
        return QVariant();
    QString path = AName.isLocalFile() ? AName.toLocalFile() : AName.path();
    if (OnExpandName)
        path = OnExpandName(path);
    QImage image;
    if (QFileInfo(path).isFile() && image.load(path))
        return image;
    return QVariant();
}
