// The engine's entry points, the processor and the HTML writer.

#include "tools/markdown/Markdown.CommonMark.h"

namespace {

// With an engine at hand the text is inline-parsed now and written straight into AOut; without
// one, the HTML the text block already holds is copied. The parent decides through WantsInlines
// whether inline markup applies, and a text without a parent counts as wanting it.
void RenderText(const TCMBlock *ABlock, const TCMBlock *AParent, QString &AOut, TCommonMarkEngine *AInlines)
{
    auto *text = static_cast<const TCMTextBlock *>(ABlock);
    if (AInlines)
        AInlines->WriteInlines(*text, !AParent || AParent->WantsInlines(), AOut);
    else
        AOut += text->Html();
}

// The newline goes between children and never after the last, so three children give two newlines
// and an empty block writes nothing. ABlock is handed down as the parent because RenderText asks
// it about inlines.
void RenderChildrenJoined(const TCMContainerBlock *ABlock, QString &AOut, TCommonMarkEngine *AInlines)
{
    bool first = true;
    for (const auto &child : ABlock->Blocks()) {
        if (!first)
            AOut += u'\n';
        first = false;
        child->RenderHtml(ABlock, AOut, AInlines);
    }
}

void RenderTableRow(const TCMTableRowBlock *ARow, const TCMTableBlock *ATable, QString &AOut,
                    TCommonMarkEngine *AInlines)
{
    // The header row is recognised by identity, as the table's first row, so callers need not say
    // which kind of row they pass.
    const bool header = !ATable->Blocks().empty() && ATable->Blocks().front().get() == ARow;
    AOut += QStringView(u"<tr>\n");
    const auto &cells = ARow->Blocks();
    // The table's columns drive the loop, not the row's cells. With three columns, a row of two
    // cells gets an empty third one, and a fourth cell in a row is not written.
    for (size_t i = 0; i < ATable->Columns().size(); ++i) {
        AOut += header ? QStringView(u"<th") : QStringView(u"<td");
        switch (ATable->Columns()[i]) {
        case TTextAlign::taCenter:
            AOut += QStringView(u" align=\"center\"");
            break;
        case TTextAlign::taRight:
            AOut += QStringView(u" align=\"right\"");
            break;
        case TTextAlign::taLeft:
            break;
        }
        AOut += u'>';
        if (i < cells.size())
            RenderText(cells[i].get(), ARow, AOut, AInlines);
        AOut += header ? QStringView(u"</th>\n") : QStringView(u"</td>\n");
    }
    AOut += QStringView(u"</tr>\n");
}

// Blocks whose content nests only a fixed number of levels deep.
void RenderFlat(const TCMBlock *ABlock, const TCMBlock *AParent, QString &AOut, TCommonMarkEngine *AInlines)
{
    switch (ABlock->Kind()) {
    case TCMBlockKind::Paragraph: {
        auto *p = static_cast<const TCMParagraphBlock *>(ABlock);
        static const QStringView tags[] = {u"p", u"h1", u"h2"};
        // The clamp keeps the index inside tags: 0 gives p, 1 gives h1, and anything from 2 up
        // gives h2.
        const QStringView tag = tags[std::clamp(p->Header(), 0, 2)];
        AOut += u'<';
        AOut += tag;
        AOut += u'>';
        RenderChildrenJoined(p, AOut, AInlines);
        AOut += QStringView(u"</");
        AOut += tag;
        AOut += QStringView(u">\n");
        break;
    }
    case TCMBlockKind::Heading: {
        auto *h = static_cast<const TCMHeadingBlock *>(ABlock);
        // The content is rendered into its own buffer first, because the id is derived from it yet
        // stands before it in the output.
        QString content;
        for (const auto &child : h->Blocks())
            child->RenderHtml(h, content, AInlines);
        QString id;
        // Only content free of tags yields an id; otherwise the attribute is written empty.
        // "Getting Started" becomes "getting-started": adding 32 turns A (65) into a (97), spaces
        // become hyphens, and other characters, including letters outside ASCII, stay as they are.
        if (!content.contains(u'<')) {
            id = content;
            for (QChar &c : id) {
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + 32);
                else if (c == u' ')
                    c = u'-';
            }
        }
        const QString level = QString::number(h->Level());
        for (const QStringView part : {QStringView(u"<h"), QStringView(level), QStringView(u" id=\""),
                                       QStringView(id), QStringView(u"\">"), QStringView(content),
                                       QStringView(u"</h"), QStringView(level), QStringView(u">\n")})
            AOut += part;
        break;
    }
    case TCMBlockKind::Code: {
        auto *c = static_cast<const TCMCodeBlock *>(ABlock);
        // The language lands inside an attribute value, so it is escaped on the way out. Without a
        // language the class attribute is left out altogether.
        if (!c->Lang().isEmpty()) {
            AOut += QStringView(u"<pre><code class=\"language-");
            TCommonMarkEngine::HtmlEscapeInto(c->Lang(), AOut);
            AOut += QStringView(u"\">");
        } else
            AOut += QStringView(u"<pre><code>");
        // Here every child is followed by a newline, the last one included, unlike in
        // RenderChildrenJoined.
        for (const auto &child : c->Blocks()) {
            child->RenderHtml(c, AOut, AInlines);
            AOut += u'\n';
        }
        AOut += QStringView(u"</code></pre>\n");
        break;
    }
    case TCMBlockKind::ThematicBreak:
        AOut += QStringView(u"<hr />\n");
        break;
    case TCMBlockKind::Text:
        RenderText(ABlock, AParent, AOut, AInlines);
        break;
    case TCMBlockKind::Table: {
        auto *t = static_cast<const TCMTableBlock *>(ABlock);
        const auto &rows = t->Blocks();
        AOut += QStringView(u"<table>\n<thead>\n");
        // The first row alone fills the thead. A tbody appears only when more rows follow, so a
        // table with just a header has none.
        if (!rows.empty())
            RenderTableRow(static_cast<const TCMTableRowBlock *>(rows.front().get()), t, AOut, AInlines);
        AOut += QStringView(u"</thead>\n");
        if (rows.size() > 1) {
            AOut += QStringView(u"<tbody>\n");
            for (size_t i = 1; i < rows.size(); ++i)
                RenderTableRow(static_cast<const TCMTableRowBlock *>(rows[i].get()), t, AOut, AInlines);
            AOut += QStringView(u"</tbody>\n");
        }
        AOut += QStringView(u"</table>\n");
        break;
    }
    case TCMBlockKind::TableRow:
        // A row takes its alignments and its number of cells from the table, so it writes nothing
        // when its parent is not one.
        if (AParent && AParent->Kind() == TCMBlockKind::Table)
            RenderTableRow(static_cast<const TCMTableRowBlock *>(ABlock),
                           static_cast<const TCMTableBlock *>(AParent), AOut, AInlines);
        break;
    default:
        break;
    }
}

// These kinds are walked by the loop in RenderHtml instead of by recursion. The list must agree
// with the switch in enter there: a kind added only here would fall through to RenderFlat and,
// with no case there either, write nothing.
bool IsNesting(TCMBlockKind AKind)
{
    return AKind == TCMBlockKind::Document || AKind == TCMBlockKind::Quote || AKind == TCMBlockKind::List ||
           AKind == TCMBlockKind::ListItem;
}

} // namespace

void TCMBlock::RenderHtml(const TCMBlock *AParent, QString &ABuilder, TCommonMarkEngine *AInlines) const
{
    if (!IsNesting(Kind())) {
        RenderFlat(this, AParent, ABuilder, AInlines);
        return;
    }
    // Quotes and lists may nest without limit: walk them with a stack of our own.
    struct TFrame
    {
        const TCMContainerBlock *Block;
        // Needed for list items, whose paragraphs are written according to whether the list above
        // them is loose.
        const TCMBlock *Parent;
        // Index of the next child to visit; once it reaches the number of children, the closing
        // tag is due.
        size_t Next;
        // True until a list item has written the newline that precedes its first child with an
        // element of its own.
        bool First;
    };
    std::vector<TFrame> stack;
    // Writes the opening tag and pushes a frame, which later brings the matching closing tag.
    // Blocks that are complete at once return before the push, so nothing is closed twice.
    auto enter = [&](const TCMBlock *ABlock, const TCMBlock *AParentBlock) {
        switch (ABlock->Kind()) {
        case TCMBlockKind::Quote:
            ABuilder += QStringView(u"<Blockquote>\n");
            break;
        case TCMBlockKind::List: {
            auto *l = static_cast<const TCMListBlock *>(ABlock);
            // The start is compared as text, and only a list that does not begin at "1" carries
            // the attribute: a list starting at 3 opens with start="3".
            if (!l->Ordered())
                ABuilder += QStringView(u"<ul>\n");
            else if (l->Start() == QStringView(u"1"))
                ABuilder += QStringView(u"<ol>\n");
            else {
                ABuilder += QStringView(u"<ol start=\"");
                ABuilder += l->Start();
                ABuilder += QStringView(u"\">\n");
            }
            break;
        }
        case TCMBlockKind::ListItem:
            // An empty item is written whole, on one line, and gets no frame.
            if (static_cast<const TCMContainerBlock *>(ABlock)->Blocks().empty()) {
                ABuilder += QStringView(u"<li></li>\n");
                return;
            }
            ABuilder += QStringView(u"<li>");
            break;
        case TCMBlockKind::Document:
            break;
        default:
            RenderFlat(ABlock, AParentBlock, ABuilder, AInlines);
            return;
        }
        stack.push_back({static_cast<const TCMContainerBlock *>(ABlock), AParentBlock, 0, true});
    };
    // The stack can still be empty after this, when the block itself is an empty list item; the
    // loop then does not run.
    enter(this, AParent);
    while (!stack.empty()) {
        TFrame &f = stack.back();
        const auto &children = f.Block->Blocks();
        if (f.Next < children.size()) {
            // Next is advanced before the child is entered, because the push in enter may move the
            // frames and leave f dangling.
            const TCMBlock *child = children[f.Next++].get();
            const TCMBlock *parent = f.Block;
            if (f.Block->Kind() == TCMBlockKind::ListItem) {
                // The parent of an item is taken to be its list. An item rendered without a parent
                // has a null list and is treated as tight.
                auto *list = static_cast<const TCMListBlock *>(f.Parent);
                auto *para =
                    child->IsParagraphBlock() ? static_cast<const TCMParagraphBlock *>(child) : nullptr;
                // A tight item holding "a" becomes <li>a</li>, while a loose one puts a newline
                // after <li> and keeps the p element. Only plain paragraphs are unwrapped; other
                // blocks in a tight list keep their elements.
                if (para && para->IsPlainPara() && !(list && list->Loose())) {
                    // A tight list writes its paragraphs without their p elements.
                    RenderChildrenJoined(para, ABuilder, AInlines);
                    continue;
                }
                // Separates <li>, or the bare text of a tight paragraph, from the first block
                // element. A tight item with text "a" and a nested list gives <li>a, a newline,
                // then <ul>. It is done once per item, since the blocks written by then end in a
                // newline themselves.
                if (f.First) {
                    ABuilder += u'\n';
                    f.First = false;
                }
            }
            enter(child, parent); // may grow the stack: f is not used afterwards
            continue;
        }
        // All children are written, so the element is closed. A document has no tags and only
        // leaves the stack.
        switch (f.Block->Kind()) {
        case TCMBlockKind::Quote:
            ABuilder += QStringView(u"</Blockquote>\n");
            break;
        case TCMBlockKind::List:
            ABuilder += static_cast<const TCMListBlock *>(f.Block)->Ordered() ? QStringView(u"</ol>\n")
                                                                              : QStringView(u"</ul>\n");
            break;
        case TCMBlockKind::ListItem:
            ABuilder += QStringView(u"</li>\n");
            break;
        default:
            break;
        }
        // This must come last, as f refers to the frame being removed.
        stack.pop_back();
    }
}

// The two flags select the form: opener alone gives a start tag, both give a self-closing tag,
// closer alone gives an end tag, and neither means text. The tables are indexed by the element's
// numeric value, so their order must follow that of the enum.
void TCMTextNodes::RenderNode(const TCMTextNode &ANode, QString &ABuilder) const
{
    // Per element: the opening tag without attributes, its start when attributes follow, the closing tag.
    static const QStringView opens[] = {
        QStringView(u""),         QStringView(u"<a>"),    QStringView(u"<img>"), QStringView(u"<em>"),
        QStringView(u"<strong>"), QStringView(u"<code>"), QStringView(u"<del>")};
    static const QStringView starts[] = {QStringView(u"<"),   QStringView(u"<a"),      QStringView(u"<img"),
                                         QStringView(u"<em"), QStringView(u"<strong"), QStringView(u"<code"),
                                         QStringView(u"<del")};
    static const QStringView closes[] = {
        QStringView(u"</>"),       QStringView(u"</a>"),    QStringView(u"</img>"), QStringView(u"</em>"),
        QStringView(u"</strong>"), QStringView(u"</code>"), QStringView(u"</del>")};
    static const QStringView attrs[] = {QStringView(u" src=\""), QStringView(u" alt=\""),
                                        QStringView(u" href=\""), QStringView(u" title=\"")};
    const auto element = std::size_t(ANode.FElement);
    if (ANode.FOpener) {
        // A negative FAttrs means no attributes, and the ready-made tag can be written in one
        // piece.
        if (ANode.FAttrs < 0 && !ANode.FCloser) {
            ABuilder += opens[element];
            return;
        }
        ABuilder += starts[element];
        if (ANode.FAttrs >= 0) {
            // FAttrs is an index into FAttrSets. The Set flags, not the values, decide what is
            // written, so an attribute that is set but empty still appears, as in alt="". The
            // slots of Values must keep the order of attrs.
            const TAttrs &set = FAttrSets[std::size_t(ANode.FAttrs)];
            for (std::size_t i = 0; i < set.Values.size(); ++i)
                if (set.Set[i]) {
                    ABuilder += attrs[i];
                    ABuilder += set.Values[i];
                    ABuilder += u'"';
                }
        }
        ABuilder += ANode.FCloser ? QStringView(u" />") : QStringView(u">");
    } else if (ANode.FCloser) {
        ABuilder += closes[element];
    } else if (ANode.FLength == 1 && FStore[ANode.FFrom] == u'\n') {
        // Only a text node that is exactly one newline becomes a break; a newline within longer
        // text goes out as part of its content.
        ABuilder += QStringView(u"<br>");
    } else
        ABuilder += Content(ANode);
}

// ---------------------------------------------------------------------------------------------------------
// Engine entry points

TCommonMarkEngine::TCommonMarkEngine() : FEntities(SharedEntityTable()) {}

TCommonMarkEngine::~TCommonMarkEngine() = default;

// The block tree must be complete before ParseInlines runs over it. The engine is local to the
// call, so no parsing state carries over to the next one.
std::unique_ptr<TCommonMarkDocument> TCommonMarkEngine::Parse(const QString &ASource, bool AGFM)
{
    TCommonMarkEngine engine;
    std::unique_ptr<TCommonMarkDocument> document = engine.ParseBlockTree(ASource, AGFM);
    engine.ParseInlines(document.get());
    return document;
}

// The lines and the extension flag are set up before ParseBlocks, which takes only the document
// and finds the rest in the engine.
std::unique_ptr<TCommonMarkDocument> TCommonMarkEngine::ParseBlockTree(const QString &ASource, bool AGFM)
{
    SplitLines(ASource);
    FGFMExtensions = AGFM;
    auto document = std::make_unique<TCommonMarkDocument>();
    ParseBlocks(document.get());
    return document;
}

QString TCommonMarkEngine::Render(const TCommonMarkDocument &ADocument)
{
    QString builder;
    ADocument.RenderHtml(nullptr, builder);
    return builder;
}

// Writes the first ACount top-level blocks to FOut and then drops them from the document. FOut
// must be set, and ACount must not exceed the number of blocks.
void TCommonMarkEngine::WriteBlocks(TCommonMarkDocument *ADocument, std::size_t ACount)
{
    auto &blocks = ADocument->Blocks();
    for (std::size_t i = 0; i < ACount; ++i) {
        // The offset is taken before the block is written and counts from the start of the whole
        // output, head included. With a head of 10 characters and a first block <p>Hi</p> plus
        // newline, also 10, the starts are 10 and 20.
        if (FOutStarts)
            FOutStarts->push_back(FOut->size());
        blocks[i]->RenderHtml(ADocument, *FOut, this);
    }
    // Erasing after the loop keeps the indexes valid during it, and lets the next call begin at
    // the first block not yet written.
    blocks.erase(blocks.begin(), blocks.begin() + std::ptrdiff_t(ACount));
}

QString TCommonMarkEngine::Process(const QString &ASource, bool AGFM, std::vector<qsizetype> *ABlockStarts,
                                   const QString &AHead)
{
    // The document writes its blocks one after the other with nothing between them, each as the block
    // pass finishes it; the text blocks are inline-parsed as the renderer reaches them and written
    // straight into the result: no block keeps HTML of its own. The blocks live only while ASource
    // does, so their texts may be views of it.
    TCommonMarkEngine engine;
    engine.FShareSource = true;
    // The HTML is rarely much longer than its source: one allocation instead of a chain of copies.
    QString builder;
    // A head of 100 and a source of 1000 characters reserve 1664. This is an estimate, not a
    // limit: longer output still grows the string.
    builder.reserve(AHead.size() + ASource.size() + ASource.size() / 2 + 64);
    builder += AHead;
    engine.FOut = &builder;
    // Offsets left from an earlier call are cleared, so the vector describes this result alone.
    if (ABlockStarts) {
        ABlockStarts->clear();
        engine.FOutStarts = ABlockStarts;
    }
    // The output, the starts and the sharing flag must all be in place before this call, since
    // blocks may be written while it runs.
    std::unique_ptr<TCommonMarkDocument> document = engine.ParseBlockTree(ASource, AGFM);
    // Writes whatever blocks the document still holds once parsing has ended.
    engine.WriteBlocks(document.get(), document->Blocks().size());
    return builder;
}

// ---------------------------------------------------------------------------------------------------------
// Processor

void TCommonMarkProcessor::SetAllowUnsafe(bool AValue)
{
    // Passing false is accepted and changes nothing; only true is refused.
    if (AValue)
        throw EMarkdownProcessor(QStringLiteral("The common mark processor cannot operate in unsafe mode+"));
}

QString TCommonMarkProcessor::Process(const QString &ASource)
{
    // The processor always turns the GFM extensions on.
    return TCommonMarkEngine::Process(ASource, true);
}

QString TCommonMarkProcessor::ProcessBlocks(const QString &AHead, const QString &ASource,
                                            std::vector<qsizetype> &ABlockStarts)
{
    // AHead is copied unchanged to the front of the result, and ABlockStarts receives one offset
    // into that result for each top-level block.
    return TCommonMarkEngine::Process(ASource, true, &ABlockStarts, AHead);
}
