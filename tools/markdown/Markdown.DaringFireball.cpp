// The classic engine: reading, line classification, blocks and the emitter.

#include "tools/markdown/Markdown.DaringFireball.h"
#include "tools/markdown/Markdown.UnicodeUtils.h"

namespace {

// The punctuation whose backslash ReadUntil drops. A backslash before any other character is kept
// as text.
bool IsEscapable19(QChar c)
{
    static const QString chars = QStringLiteral("!\"#'()*+-.>[]\\_`{}~");
    return chars.contains(c);
}

// Lower case for the letters A to Z only, as the reference table compares ids.
QString KeyOf(const QString &AId)
{
    QString k = AId;
    // Only code units from A to Z change, so ids that differ in the case of an accented letter
    // stay different keys.
    for (QChar &c : k)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return k;
}

bool IsListType(TLineType t)
{
    return t == TLineType::ltULIST || t == TLineType::ltOLIST || t == TLineType::ltBLIST;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TLine

void TLine::Init()
{
    // Only the blank character counts as indentation; LoadLines has already turned tabs into
    // blanks by the time a line gets here.
    FLeading = 0;
    while (FLeading < FValue.size() && FValue[FLeading] == u' ')
        ++FLeading;
    if (FLeading == FValue.size()) {
        SetEmpty();
        return;
    }
    FIsEmpty = false;
    FTrailing = 0;
    // This needs no lower bound, because a line made only of blanks has returned above and some
    // other character must stop the count.
    while (FValue[FValue.size() - 1 - FTrailing] == u' ')
        ++FTrailing;
}

// Recounts the indentation after text was cut from the front. FTrailing is left alone: a cut at
// the front does not change the blanks at the end, and EmitTextLines still needs them for hard
// line breaks.
void TLine::InitLeading()
{
    FLeading = 0;
    while (FLeading < FValue.size() && FValue[FLeading] == u' ')
        ++FLeading;
    if (FLeading == FValue.size())
        SetEmpty();
}

// Makes a line blank in every field at once and tells both neighbours. ParseBlock uses it to wipe
// heading underlines and fence delimiters that must not be parsed or printed. While LoadLines
// calls Init the line has no neighbours yet, so AddLine sets those flags later.
void TLine::SetEmpty()
{
    FValue.clear();
    FLeading = FTrailing = 0;
    FIsEmpty = true;
    if (FPrevious)
        FPrevious->FNextEmpty = true;
    if (FNext)
        FNext->FPrevEmpty = true;
}

// Returns true when something other than blanks is left at FPosition, false when the line is used
// up.
bool TLine::SkipSpaces()
{
    while (FPosition < FValue.size() && FValue[FPosition] == u' ')
        ++FPosition;
    return FPosition < FValue.size();
}

// Reads from FPosition to the first unescaped character of ACharEnd and leaves FPosition on that
// character, not after it. With "]" as the end, the text a\]b] gives a]b. If no end character is
// found, the result is a null string and FPosition does not move.
QString TLine::ReadUntil(const QString &ACharEnd)
{
    QString out;
    int pos = FPosition;
    while (pos < FValue.size()) {
        const QChar c = FValue[pos];
        if (c == u'\\' && pos + 1 < FValue.size()) {
            if (IsEscapable19(FValue[pos + 1])) {
                out += FValue[pos + 1];
                pos += 2;
            } else {
                // Just the backslash is consumed here, so the character after it is still tested
                // as a possible end.
                out += c;
                ++pos;
            }
            continue;
        }
        if (ACharEnd.contains(c))
            break;
        out += c;
        ++pos;
    }
    // A line holds no newline of its own, so a newline in ACharEnd means that the end of the line
    // is also a valid end.
    if (pos >= FValue.size() && !ACharEnd.contains(u'\n'))
        return QString();
    FPosition = pos;
    return out;
}

// Classifies one line by its own text, and for underlined headings and HTML also by the lines
// after it. The order of the tests decides ambiguous lines. The call is not free of effects: a
// result of ltXML also sets FXmlEndLine, which ParseBlock reads. The answer can change when the
// line or its successor is edited.
TLineType TLine::GetLineType(const TConfiguration &AConfiguration)
{
    if (FIsEmpty)
        return TLineType::ltEMPTY;
    // Four or more blanks win over every marker below. A nested list item therefore reads as code
    // until StripListMarkers has taken one level of indentation away.
    if (FLeading > 3)
        return TLineType::ltCODE;
    const int n = int(FValue.size());
    const QChar c = FValue[FLeading];
    if (c == u'#')
        return TLineType::ltHEADLINE;
    if (c == u'>')
        return TLineType::ltBQUOTE;
    const int trimmed = n - FLeading - FTrailing;
    if (AConfiguration.FForceExtendedProfile && trimmed > 2 && (c == u'`' || c == u'~')) {
        int count = 0;
        int i = 0;
        // The scan starts at column 0, not at FLeading, so blanks before or inside the run are
        // passed over only when FAllowSpacesInFencedDelimiters is set. With it, three backquotes
        // separated by blanks still count as 3.
        for (; i < n; ++i) {
            if (FValue[i] == c)
                ++count;
            else if (FValue[i] == u' ' && AConfiguration.FAllowSpacesInFencedDelimiters)
                continue;
            else
                break;
        }
        // A backquote after the run makes the line a code span ("`` `a` `` is code"), not a fence that
        // would take the rest of the document.
        if (count >= 3 && !(c == u'`' && FValue.indexOf(u'`', i) >= 0))
            return TLineType::ltFENCED_CODE;
    }
    // This must come before the list test: "- - -" also starts with a dash and a blank, but its
    // three dashes and nothing else make it a ruler. "- - a" fails here and goes on to be a list
    // line.
    if (trimmed > 2 && (c == u'*' || c == u'-' || c == u'_')) {
        int count = 0;
        bool only = true;
        for (int i = FLeading; i < n && only; ++i) {
            if (FValue[i] == c)
                ++count;
            else if (FValue[i] != u' ')
                only = false;
        }
        if (only && count >= 3)
            return TLineType::ltHR;
    }
    // The blank after the marker is required, so "*word*" remains text.
    if (n - FLeading >= 2 && (c == u'*' || c == u'+' || c == u'-') && FValue[FLeading + 1] == u' ')
        return TLineType::ltULIST;
    if (n - FLeading >= 3 && c.isDigit()) {
        int i = FLeading + 1;
        while (i < n && FValue[i].isDigit())
            ++i;
        // The bound keeps i + 1 inside the line. For "12. x" the digits end at i = 2, where the
        // dot and the blank after it give ltOLIST; "12) x" gives ltBLIST, and "12.5" is neither.
        if (i < n - 1) {
            if (FValue[i] == u'.' && FValue[i + 1] == u' ')
                return TLineType::ltOLIST;
            if (FValue[i] == u')' && FValue[i + 1] == u' ')
                return TLineType::ltBLIST;
        }
    }
    if (c == u'<' && IsHtmlBlockStart())
        return TLineType::ltXML;
    // From here on the line can only be plain text or the text of an underlined heading, which
    // needs a non-blank line below it.
    if (!FNext || FNext->FIsEmpty)
        return TLineType::ltOTHER;
    const QString &next = FNext->FValue;
    for (QChar underline : {QChar(u'-'), QChar(u'=')}) {
        // The underline must start in column 0, but after that blanks are allowed and one
        // character is enough: "Title" above "-" is a second level heading.
        if (next.isEmpty() || next[0] != underline)
            continue;
        bool only = true;
        for (QChar ch : next)
            if (ch != underline && ch != u' ')
                only = false;
        if (only)
            return underline == u'-' ? TLineType::ltHEADLINE2 : TLineType::ltHEADLINE1;
    }
    return TLineType::ltOTHER;
}

// Takes an id written as {#id} off the end of the line and returns it, or returns an empty string
// and leaves the line untouched. "# Title {#top}" returns top and leaves "# Title". The search
// stops at the first unescaped opening brace, so "a {b} {#c}" has no id.
QString TLine::StripID()
{
    if (FIsEmpty)
        return QString();
    int last = int(FValue.size()) - 1;
    while (last >= 0 && FValue[last] == u' ')
        --last;
    if (last < 0 || FValue[last] != u'}')
        return QString();
    int p = FLeading;
    int open = -1;
    for (; p < FValue.size(); ++p) {
        if (FValue[p] == u'\\' && p + 1 < FValue.size() && FValue[p + 1] == u'{') {
            ++p;
            continue;
        }
        if (FValue[p] == u'{') {
            open = p;
            break;
        }
    }
    if (open < 0 || open + 1 >= FValue.size() || FValue[open + 1] != u'#')
        return QString();
    int close = -1;
    for (p = open + 2; p < FValue.size(); ++p) {
        if (FValue[p] == u'\\' && p + 1 < FValue.size() && FValue[p + 1] == u'}') {
            ++p;
            continue;
        }
        if (FValue[p] == u'}') {
            close = p;
            break;
        }
    }
    if (close < 0)
        return QString();
    const QString id = TrimControl(FValue.mid(open + 2, close - open - 2));
    if (id.isEmpty())
        return QString();
    FValue = FValue.left(FLeading) + TrimControl(FValue.mid(FLeading, open - FLeading));
    // The old count described blanks after the closing brace, which are gone with the id.
    FTrailing = 0;
    return id;
}

// Looks for the end of a comment in this line and all that follow, and stores the line that holds
// it in FXmlEndLine. An unclosed comment gives false, and the line is then judged by the tag
// rules.
bool TLine::FindCommentEnd()
{
    const int start = FLeading;
    if (FValue.mid(start, 4) != QLatin1String("<!--"))
        return false;
    TLine *line = this;
    // The search begins behind the four opening characters, so the dashes that open the comment
    // cannot also close it.
    int from = start + 4;
    while (line) {
        if (line->FValue.indexOf(QLatin1String("-->"), from) >= 0) {
            FXmlEndLine = line;
            return true;
        }
        line = line->FNext;
        from = 0;
    }
    return false;
}

// Decides whether an HTML block starts here and, if so, stores its last line in FXmlEndLine. Block
// elements are pushed on a stack when opened and popped when closed; the block ends on the line
// where the stack becomes empty. A closing tag that does not match the innermost open element, or
// the end of the lines, gives false, and the text is parsed as Markdown instead.
bool TLine::IsHtmlBlockStart()
{
    const int start = FLeading;
    if (start + 1 < FValue.size() && FValue[start + 1] == u'!' && FindCommentEnd())
        return true;
    QString tag;
    int end = TUtils::ReadXML(tag, FValue, start, false);
    if (end < 0)
        return false;
    QString name;
    TUtils::GetXMLTag(name, tag);
    name = name.toLower();
    if (!THTML::IsHtmlBlockElement(name))
        return false;
    // These elements have no closing tag to wait for, so the block is this single line.
    if (name == QLatin1String("hr") || tag.toLower().endsWith(QLatin1String("/>"))) {
        FXmlEndLine = this;
        return true;
    }
    QStringList stack{name};
    TLine *line = this;
    int pos = end + 1;
    while (true) {
        const QString &v = line->FValue;
        while (pos < v.size()) {
            // A "<" as the last character of a line cannot begin a tag that ReadXML could finish
            // within that line.
            if (v[pos] != u'<' || pos == v.size() - 1) {
                ++pos;
                continue;
            }
            QString t;
            const int e = TUtils::ReadXML(t, v, pos, false);
            if (e < 0) {
                ++pos;
                continue;
            }
            QString n;
            TUtils::GetXMLTag(n, t);
            n = n.toLower();
            // Tags that are not block elements do not touch the stack, so unbalanced inline markup
            // does not stop the block from being recognised. Rulers and self-closing tags are left
            // out because nothing would pop them.
            if (THTML::IsHtmlBlockElement(n) && n != QLatin1String("hr") &&
                !t.endsWith(QLatin1String("/>"))) {
                if (t.startsWith(QLatin1String("</"))) {
                    if (stack.isEmpty() || stack.last() != n)
                        return false;
                    stack.removeLast();
                } else
                    stack.append(n);
            }
            if (stack.isEmpty()) {
                FXmlEndLine = line;
                return true;
            }
            pos = e + 1;
        }
        line = line->FNext;
        if (!line)
            return false;
        pos = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TBlock

void TBlock::AddLine(TLine *ALine)
{
    // Both lines must have been through Init, since each one's FIsEmpty is copied into the other's
    // neighbour flag here.
    if (FLineTail) {
        FLineTail->FNext = ALine;
        ALine->FPrevious = FLineTail;
        ALine->FPrevEmpty = FLineTail->FIsEmpty;
        FLineTail->FNextEmpty = ALine->FIsEmpty;
    } else
        FLines = ALine;
    FLineTail = ALine;
}

// Unlinks the line without deleting it. The neighbours' FPrevEmpty and FNextEmpty are deliberately
// or not left as they were, so a line still reports a blank line before it after that blank line
// was trimmed; ParseBlock relies on this to tell paragraphs from tight item text.
void TBlock::RemoveLine(TLine *ALine)
{
    if (ALine->FPrevious)
        ALine->FPrevious->FNext = ALine->FNext;
    else
        FLines = ALine->FNext;
    if (ALine->FNext)
        ALine->FNext->FPrevious = ALine->FPrevious;
    else
        FLineTail = ALine->FPrevious;
    ALine->FPrevious = ALine->FNext = nullptr;
}

// Moves the lines from the head up to and including ALine into a new child block at the end of
// FBlocks; the rest stays here. With lines a, b, c, splitting at b gives a child with a and b and
// leaves c. ALine must be a line of this block and not null. The caller sets the child's type, and
// the blank-line flags on both sides of the cut keep their values.
TBlock *TBlock::SplitOff(TBlockPool &APool, TLine *ALine)
{
    TBlock *block = APool.NewBlock();
    block->FLines = FLines;
    block->FLineTail = ALine;
    FLines = ALine->FNext;
    ALine->FNext = nullptr;
    if (FLines)
        FLines->FPrevious = nullptr;
    else
        FLineTail = nullptr;
    if (FBlockTail)
        FBlockTail->FNext = block;
    else
        FBlocks = block;
    FBlockTail = block;
    return block;
}

bool TBlock::TrimLeadingEmptyLines()
{
    bool dropped = false;
    while (FLines && FLines->FIsEmpty) {
        RemoveLine(FLines);
        dropped = true;
    }
    return dropped;
}

void TBlock::TrimTrailingEmptyLines()
{
    while (FLineTail && FLineTail->FIsEmpty)
        RemoveLine(FLineTail);
}

void TBlock::TrimEmptyLines()
{
    if (!FLines)
        return;
    TrimTrailingEmptyLines();
    TrimLeadingEmptyLines();
}

// Prepares the lines of one list item for ParseBlock by removing one level of list syntax. "  - a"
// becomes "a" and "12. x" becomes "x". Other lines lose at most four blanks, so "    - b", which
// read as code before, becomes "- b" and is found as a nested list in the next pass.
void TBlock::StripListMarkers(const TConfiguration &AConfiguration)
{
    for (TLine *line = FLines; line; line = line->FNext) {
        if (line->FIsEmpty)
            continue;
        switch (line->GetLineType(AConfiguration)) {
        case TLineType::ltULIST:
            line->FValue = line->FValue.mid(line->FLeading + 2);
            break;
        case TLineType::ltOLIST:
            line->FValue = line->FValue.mid(line->FValue.indexOf(u'.') + 2);
            break;
        case TLineType::ltBLIST:
            line->FValue = line->FValue.mid(line->FValue.indexOf(u')') + 2);
            break;
        default:
            line->FValue = line->FValue.mid(std::min(line->FLeading, 4));
            break;
        }
        line->InitLeading();
    }
}

// Removes one quote level and one blank after it, so "> > a" becomes "> a" and the recursive
// ParseBlock finds the inner quote. Lines without the marker are continuation lines and stay as
// they are.
void TBlock::StripQuotePrefix()
{
    for (TLine *line = FLines; line; line = line->FNext) {
        if (line->FIsEmpty || line->FValue[line->FLeading] != u'>')
            continue;
        QString rest = line->FValue.mid(line->FLeading + 1);
        if (rest.startsWith(u' '))
            rest.remove(0, 1);
        line->FValue = rest;
        // A line that held nothing but the marker becomes blank here and so separates paragraphs
        // inside the quote.
        line->InitLeading();
    }
}

void TBlock::ParseHeadingLine()
{
    // A depth that is already set comes from an underlined heading, whose text has no hash prefix
    // to remove.
    if (FHlDepth > 0 || !FLines)
        return;
    TLine *line = FLines;
    int level = 0;
    int p = line->FLeading;
    while (p < line->FValue.size() && line->FValue[p] == u'#') {
        ++level;
        ++p;
    }
    while (p < line->FValue.size() && line->FValue[p] == u' ')
        ++p;
    if (p >= line->FValue.size())
        line->SetEmpty();
    else {
        int end = int(line->FValue.size()) - line->FTrailing;
        // Closing hashes and blanks go together: "## Title ##" becomes "Title" with level 2.
        while (end > p && (line->FValue[end - 1] == u'#' || line->FValue[end - 1] == u' '))
            --end;
        line->FValue = line->FValue.mid(p, end - p);
        line->FLeading = line->FTrailing = 0;
    }
    // Seven or more hashes still give a level 6 heading.
    FHlDepth = std::min(level, 6);
}

// Makes the items of one list look alike. If any item has a paragraph as a direct child, plain
// text children of every item become paragraphs too. Deeper lists are not visited, as ParseBlock
// calls this for each list it builds.
void TBlock::PromoteListParagraphs()
{
    if (FBlockType != TBlockType::btORDERED_LIST && FBlockType != TBlockType::btUNORDERED_LIST)
        return;
    bool loose = false;
    for (TBlock *item = FBlocks; item && !loose; item = item->FNext)
        for (TBlock *child = item->FBlocks; child; child = child->FNext)
            if (child->FBlockType == TBlockType::btPARAGRAPH) {
                loose = true;
                break;
            }
    if (!loose)
        return;
    for (TBlock *item = FBlocks; item; item = item->FNext)
        for (TBlock *child = item->FBlocks; child; child = child->FNext)
            if (child->FBlockType == TBlockType::btNONE)
                child->FBlockType = TBlockType::btPARAGRAPH;
}

// ---------------------------------------------------------------------------------------------------------
// Engine

TMarkdownDaringFireball::TMarkdownDaringFireball()
    : FConfig(std::make_unique<TConfiguration>(true)), FEmitter(std::make_unique<TEmitter>(FConfig.get()))
{}

TMarkdownDaringFireball::~TMarkdownDaringFireball() = default;

QString TMarkdownDaringFireball::Process(const QString &ASource)
{
    // Reset on each call, because a $profile$ definition in an earlier source may have changed it.
    FUseExtensions = FConfig->FForceExtendedProfile;
    FEmitter->FUseExtensions = FUseExtensions;
    TBlockPool pool;
    // Loading the whole source first collects all definitions, so a link may come before its
    // definition. The pool must outlive the Emit loop below, which walks the blocks made from it.
    TBlock *root = LoadLines(pool, ASource);
    root->TrimEmptyLines();
    ParseBlock(pool, root, false);
    QString out;
    for (TBlock *block = root->FBlocks; block; block = block->FNext)
        FEmitter->Emit(out, block);
    return out;
}

TBlock *TMarkdownDaringFireball::LoadLines(TBlockPool &APool, const QString &ASource)
{
    TBlock *root = APool.NewBlock();
    QString waiting;
    QString current;
    int column = 0;
    // Init has to run before ReadDefinition, which reads FLeading and FIsEmpty. A line taken as a
    // definition never joins the root, so the lines around it become direct neighbours.
    auto finish = [&] {
        TLine *line = APool.NewLine();
        line->FValue = current;
        line->Init();
        current.clear();
        column = 0;
        if (!ReadDefinition(line, waiting))
            root->AddLine(line);
    };
    const int n = int(ASource.size());
    bool pending = false; // characters (or a line) after the last line end
    for (int i = 0; i < n; ++i) {
        const QChar c = ASource[i];
        if (c.isNull())
            break;
        if (c == u'\n' || c == u'\r') {
            // Two different line end characters in a row are one line end; two equal ones are two,
            // which gives a blank line.
            if (i + 1 < n && ASource[i + 1] != c && (ASource[i + 1] == u'\n' || ASource[i + 1] == u'\r'))
                ++i;
            finish();
            pending = false;
            continue;
        }
        pending = true;
        if (c == u'\t') {
            // Tab stops are every four columns: at column 2 a tab adds 2 blanks, at column 4 it
            // adds 4.
            const int blanks = 4 - column % 4;
            current += QString(blanks, u' ');
            column += blanks;
        } else if (c == u'<' && FConfig->FPanicMode) {
            current += QLatin1String("&lt;");
            column += 4;
        } else {
            current += c;
            ++column;
        }
    }
    // Writes out a last line that has no line end. A source that does end with one gets no extra
    // blank line.
    if (pending)
        finish();
    return root;
}

// Returns true when the line is a link definition, or the title belonging to one, and must not
// appear in the text. [Foo]: /a "T" is stored under foo with link /a and title T. AWaitingKey
// carries the key of a definition without a title from one call to the next.
bool TMarkdownDaringFireball::ReadDefinition(TLine *ALine, QString &AWaitingKey)
{
    auto readTitle = [&](TLine *line) -> QString {
        // FPosition must be on the opening character. The title ends at the same quote, or at ")"
        // for "(", and is empty when the end is missing.
        const QChar open = line->FValue[line->FPosition];
        const QChar close = open == u'(' ? QChar(u')') : open;
        ++line->FPosition;
        return line->ReadUntil(QString(close));
    };
    auto isTitleOpener = [](QChar c) { return c == u'"' || c == u'\'' || c == u'('; };

    bool definition = false;
    if (!ALine->FIsEmpty && ALine->FLeading <= 3 && ALine->FValue[ALine->FLeading] == u'[') {
        ALine->FPosition = ALine->FLeading + 1;
        const QString id = ALine->ReadUntil(QStringLiteral("]"));
        const int close = ALine->FPosition;
        // When the bracket is not closed, id is empty and the other tests are not reached. The
        // size test asks for at least one character after the colon.
        if (!id.isEmpty() && close + 2 < ALine->FValue.size() && ALine->FValue[close] == u']' &&
            ALine->FValue[close + 1] == u':') {
            ALine->FPosition = close + 2;
            ALine->SkipSpaces();
            QString link;
            if (ALine->FPosition < ALine->FValue.size() && ALine->FValue[ALine->FPosition] == u'<') {
                ++ALine->FPosition;
                link = ALine->ReadUntil(QStringLiteral(">"));
                ++ALine->FPosition;
            } else
                link = ALine->ReadUntil(QStringLiteral(" \n"));
            if (!link.isEmpty()) {
                QString title;
                bool valid = true;
                // After the link there may be nothing but blanks or a closed, non-empty title.
                // With [a]: b c the line is no definition and stays in the text.
                if (ALine->SkipSpaces()) {
                    if (isTitleOpener(ALine->FValue[ALine->FPosition])) {
                        title = readTitle(ALine);
                        valid = !title.isEmpty();
                    } else
                        valid = false;
                }
                if (valid) {
                    definition = true;
                    const QString key = KeyOf(id);
                    // This key switches the profile and is not stored as a link. As it is handled
                    // during loading, before any block is parsed, it also applies to the text
                    // above it.
                    if (key == QLatin1String("$profile$")) {
                        FUseExtensions = link.toLower() == QLatin1String("extended");
                        FEmitter->FUseExtensions = FUseExtensions;
                        AWaitingKey.clear();
                    } else {
                        FEmitter->AddLinkRef(
                            key, TLinkRef(link, title, link == QLatin1String("*") && !title.isEmpty()));
                        if (title.isEmpty())
                            AWaitingKey = key;
                    }
                }
            }
        }
    }
    if (definition)
        return true;
    // A title on its own line completes the definition that waits for one.
    if (!AWaitingKey.isEmpty() && !ALine->FIsEmpty) {
        const QString key = AWaitingKey;
        // The key waits across blank lines, but the first other line uses it up, whether it is a
        // title or not.
        AWaitingKey.clear();
        if (isTitleOpener(ALine->FValue[ALine->FLeading])) {
            ALine->FPosition = ALine->FLeading;
            const QString title = readTitle(ALine);
            if (!title.isEmpty()) {
                if (TLinkRef *ref = FEmitter->FindLinkRef(key))
                    ref->FTitle = title;
                return true;
            }
        }
    }
    return false;
}

// Consumes the lines of ARoot from the head and turns them into child blocks in source order. Each
// case finds the last line of its element, splits it off with SplitOff and continues at the new
// head. Quotes and list items are stripped of their markers and parsed by recursion, with
// AListMode set for items.
void TMarkdownDaringFireball::ParseBlock(TBlockPool &APool, TBlock *ARoot, bool AListMode)
{
    const TConfiguration &config = *FConfig;
    if (AListMode) {
        ARoot->StripListMarkers(config);
        // The id is taken after the marker is gone and before the content is parsed, so in "- # T
        // {#x}" the id belongs to the item and not to the heading.
        if (FUseExtensions && ARoot->FLines && ARoot->FLines->GetLineType(config) != TLineType::ltCODE)
            ARoot->FId = ARoot->FLines->StripID();
    }
    TLine *line = ARoot->FLines;
    while (line && line->FIsEmpty)
        line = line->FNext;
    // Blank lines passed by the default case are still at the head of ARoot. They are put in a
    // block of their own, so that the next SplitOff returns the element alone.
    auto splitBefore = [&](TLine *ALine) {
        if (ALine->FPrevious)
            ARoot->SplitOff(APool, ALine->FPrevious);
    };
    while (line) {
        const TLineType type = line->GetLineType(config);
        switch (type) {
        case TLineType::ltOTHER: {
            const bool wasEmpty = line->FPrevEmpty;
            while (line && !line->FIsEmpty) {
                const TLineType t = line->GetLineType(config);
                // Outside lists and without extensions a marker line does not end a paragraph: "a"
                // followed by "- b" is one paragraph of two lines.
                if ((AListMode || FUseExtensions) && IsListType(t))
                    break;
                if (FUseExtensions && (t == TLineType::ltCODE || t == TLineType::ltFENCED_CODE))
                    break;
                // An underlined heading takes just the line above its underline; the text lines
                // before that line remain a paragraph.
                if (t == TLineType::ltHEADLINE || t == TLineType::ltHEADLINE1 ||
                    t == TLineType::ltHEADLINE2 || t == TLineType::ltBQUOTE || t == TLineType::ltHR ||
                    t == TLineType::ltXML)
                    break;
                line = line->FNext;
            }
            const bool byEmptyLine = line && line->FIsEmpty;
            TBlock *block = ARoot->SplitOff(APool, line ? line->FPrevious : ARoot->FLineTail);
            // Item text with no blank line before or after it is left as btNONE and printed
            // without paragraph tags. In "- a", blank, "- b" the blank line belongs to the first
            // item, so both texts become paragraphs.
            block->FBlockType =
                AListMode && !wasEmpty && !byEmptyLine ? TBlockType::btNONE : TBlockType::btPARAGRAPH;
            ARoot->TrimLeadingEmptyLines();
            line = ARoot->FLines;
            break;
        }
        case TLineType::ltHEADLINE:
        case TLineType::ltHEADLINE1:
        case TLineType::ltHEADLINE2: {
            splitBefore(line);
            // The underline stays in ARoot when the heading is split off. Unless it is wiped,
            // "---" would be parsed again as a ruler; as a blank line it is trimmed below.
            if (type != TLineType::ltHEADLINE && line->FNext)
                line->FNext->SetEmpty();
            TBlock *block = ARoot->SplitOff(APool, line);
            block->FBlockType = TBlockType::btHEADLINE;
            if (type != TLineType::ltHEADLINE)
                block->FHlDepth = type == TLineType::ltHEADLINE1 ? 1 : 2;
            // The id has to go first, because ParseHeadingLine can only remove closing hashes that
            // stand at the end: "## T ## {#x}" becomes "## T ##" and then "T".
            if (FUseExtensions)
                block->FId = block->FLines->StripID();
            block->ParseHeadingLine();
            ARoot->TrimLeadingEmptyLines();
            line = ARoot->FLines;
            break;
        }
        case TLineType::ltCODE: {
            // Blank lines between indented lines belong to the code; those at its ends are
            // trimmed. The four blanks of indentation stay until EmitCodeBlockLines removes them.
            while (line && (line->FIsEmpty || line->FLeading > 3))
                line = line->FNext;
            TBlock *block = ARoot->SplitOff(APool, line ? line->FPrevious : ARoot->FLineTail);
            block->FBlockType = TBlockType::btCODE;
            block->TrimEmptyLines();
            break;
        }
        case TLineType::ltULIST:
        case TLineType::ltOLIST:
        case TLineType::ltBLIST: {
            while (line) {
                // A list ends at an unindented line of another type that follows a blank line. "-
                // a" followed directly by "Text" continues the item, while "- a", blank, "1. b"
                // starts a second list.
                if (!line->FIsEmpty && line->FPrevEmpty && line->FLeading == 0 &&
                    line->GetLineType(config) != type)
                    break;
                line = line->FNext;
            }
            TBlock *list = ARoot->SplitOff(APool, line ? line->FPrevious : ARoot->FLineTail);
            list->FBlockType =
                type == TLineType::ltULIST ? TBlockType::btUNORDERED_LIST : TBlockType::btORDERED_LIST;
            // The blank line that usually stands before a list must not count for its first item,
            // or that item's text would become a paragraph and PromoteListParagraphs would loosen
            // the whole list.
            list->FLines->FPrevEmpty = false;
            list->FLineTail->FNextEmpty = false;
            list->TrimEmptyLines();
            if (list->FLines) {
                // Trimming may have put other lines at the ends, so the flags are cleared again.
                list->FLines->FPrevEmpty = false;
                list->FLineTail->FNextEmpty = false;
            }
            SplitListItems(APool, list);
            for (TBlock *item = list->FBlocks; item; item = item->FNext)
                ParseBlock(APool, item, true);
            // This has to follow the loop, since the types of the items' children are known only
            // after they are parsed.
            list->PromoteListParagraphs();
            break;
        }
        case TLineType::ltBQUOTE: {
            // A quote runs on through unmarked lines until an unindented one follows a blank line.
            while (line) {
                if (!line->FIsEmpty && line->FPrevEmpty && line->FLeading == 0 &&
                    line->GetLineType(config) != TLineType::ltBQUOTE)
                    break;
                line = line->FNext;
            }
            TBlock *block = ARoot->SplitOff(APool, line ? line->FPrevious : ARoot->FLineTail);
            block->FBlockType = TBlockType::btBLOCKQUOTE;
            block->TrimEmptyLines();
            block->StripQuotePrefix();
            ParseBlock(APool, block, false);
            line = ARoot->FLines;
            break;
        }
        case TLineType::ltHR: {
            splitBefore(line);
            ARoot->SplitOff(APool, line)->FBlockType = TBlockType::btRULER;
            ARoot->TrimLeadingEmptyLines();
            line = ARoot->FLines;
            break;
        }
        case TLineType::ltXML: {
            splitBefore(line);
            // FXmlEndLine was set by the GetLineType call at the top of this loop and may be
            // several lines further down.
            TLine *end = line->FXmlEndLine ? line->FXmlEndLine : line;
            ARoot->SplitOff(APool, end)->FBlockType = TBlockType::btXML;
            ARoot->TrimLeadingEmptyLines();
            line = ARoot->FLines;
            break;
        }
        case TLineType::ltFENCED_CODE: {
            TLine *end = line->FNext;
            // Without a closing fence the block takes all remaining lines of ARoot.
            while (end && end->GetLineType(config) != TLineType::ltFENCED_CODE)
                end = end->FNext;
            // Saved before the split, because SplitOff cuts the link from the closing fence to the
            // line after it.
            TLine *next = end ? end->FNext : nullptr;
            TBlock *block = ARoot->SplitOff(APool, end ? end : ARoot->FLineTail);
            block->FBlockType = TBlockType::btFENCED_CODE;
            // The fence line must be read before it is wiped in the next step.
            block->FMeta = TUtils::GetMetaFromFence(block->FLines->FValue);
            block->FLines->SetEmpty();
            // The tail is wiped only if it is a closing fence; in an unclosed block it is code. If
            // the opening fence is the only line, it is already blank here and the test fails.
            if (block->FLineTail->GetLineType(config) == TLineType::ltFENCED_CODE)
                block->FLineTail->SetEmpty();
            block->TrimEmptyLines();
            line = next;
            break;
        }
        default:
            line = line->FNext;
            break;
        }
    }
}

void TMarkdownDaringFireball::SplitListItems(TBlockPool &APool, TBlock *AList)
{
    if (!AList->FLines)
        return;
    TLine *line = AList->FLines->FNext;
    while (line) {
        const TLineType t = line->GetLineType(*FConfig);
        TLine *next = line->FNext;
        // A marker indented by up to three blanks starts a new item at this level. With four or
        // more it reads as code, stays with the current item and is split when that item is
        // parsed.
        if (IsListType(t) || (!line->FIsEmpty && line->FLeading == 0 && line->FPrevEmpty && !IsListType(t)))
            AList->SplitOff(APool, line->FPrevious)->FBlockType = TBlockType::btLIST_ITEM;
        line = next;
    }
    // The loop cuts in front of each new item, so the last item is still in AList.
    if (AList->FLines)
        AList->SplitOff(APool, AList->FLineTail)->FBlockType = TBlockType::btLIST_ITEM;
}

// ---------------------------------------------------------------------------------------------------------
// Emitter: blocks

void TEmitter::AddLinkRef(const QString &AKey, const TLinkRef &ALinkRef)
{
    // KeyOf is applied here and in FindLinkRef, so callers may pass an id in any case.
    FLinkRefs.insert(KeyOf(AKey), ALinkRef);
}

TLinkRef *TEmitter::FindLinkRef(const QString &AKey)
{
    auto it = FLinkRefs.find(KeyOf(AKey));
    // The pointer leads into the table itself, which lets ReadDefinition add a title to a stored
    // entry.
    return it == FLinkRefs.end() ? nullptr : &it.value();
}

// Must be called while the tag is still open: Emit writes the closing bracket of heading and item
// tags after it.
void TEmitter::AppendId(QString &AOut, const TBlock *ABlock) const
{
    if (FUseExtensions && !ABlock->FId.isEmpty()) {
        AOut += QLatin1String(" id=\"");
        // An attribute value: its quotes are written as references, so that the id cannot end the
        // attribute and add others (event handlers) to the tag.
        TUtils::AppendValue(AOut, ABlock->FId, 0, int(ABlock->FId.size()));
        AOut += u'"';
    }
}

void TEmitter::Emit(QString &AStringBuilder, TBlock *ARoot)
{
    TDecorator &d = *FConfig->FDecorator;
    QString &out = AStringBuilder;
    ARoot->TrimEmptyLines();
    // With a code block emitter installed, no decorator tags are written around code; the emitter
    // gets the lines and decides on the whole output.
    const bool codeHook = FConfig->FCodeBlockEmitter != nullptr;
    switch (ARoot->FBlockType) {
    case TBlockType::btBLOCKQUOTE:
        d.OpenBlockQuote(out);
        break;
    case TBlockType::btCODE:
    case TBlockType::btFENCED_CODE:
        if (!codeHook)
            d.OpenCodeBlock(out);
        break;
    case TBlockType::btHEADLINE:
        d.OpenHeadline(out, ARoot->FHlDepth);
        AppendId(out, ARoot);
        out += u'>';
        break;
    case TBlockType::btLIST_ITEM:
        d.OpenListItem(out);
        AppendId(out, ARoot);
        out += u'>';
        break;
    case TBlockType::btORDERED_LIST:
        d.OpenOrderedList(out);
        break;
    case TBlockType::btPARAGRAPH:
        d.OpenParagraph(out);
        break;
    case TBlockType::btUNORDERED_LIST:
        d.OpenUnOrderedList(out);
        break;
    case TBlockType::btRULER:
        d.HorizontalRuler(out);
        // A ruler returns at once, so the dashes or stars of its source line are not printed.
        return;
    case TBlockType::btNONE:
    case TBlockType::btXML:
        break;
    }
    // A block with lines left is a leaf and is printed as text, code or HTML. ParseBlock has moved
    // the lines of lists, items and quotes into children, which are printed by recursion.
    if (ARoot->FLines)
        EmitLines(out, ARoot);
    else
        for (TBlock *child = ARoot->FBlocks; child; child = child->FNext)
            Emit(out, child);
    switch (ARoot->FBlockType) {
    case TBlockType::btBLOCKQUOTE:
        d.CloseBlockQuote(out);
        break;
    case TBlockType::btCODE:
    case TBlockType::btFENCED_CODE:
        if (!codeHook)
            d.CloseCodeBlock(out);
        break;
    case TBlockType::btHEADLINE:
        d.CloseHeadline(out, ARoot->FHlDepth);
        break;
    case TBlockType::btLIST_ITEM:
        d.CloseListItem(out);
        break;
    case TBlockType::btORDERED_LIST:
        d.CloseOrderedList(out);
        break;
    case TBlockType::btPARAGRAPH:
        d.CloseParagraph(out);
        break;
    case TBlockType::btUNORDERED_LIST:
        d.CloseUnOrderedList(out);
        break;
    default:
        break;
    }
}

void TEmitter::EmitLines(QString &AStringBuilder, TBlock *ABlock)
{
    switch (ABlock->FBlockType) {
    case TBlockType::btCODE:
        EmitCodeBlockLines(AStringBuilder, ABlock, true);
        break;
    case TBlockType::btFENCED_CODE:
        EmitCodeBlockLines(AStringBuilder, ABlock, false);
        break;
    case TBlockType::btXML:
        EmitHtmlLines(AStringBuilder, ABlock);
        break;
    default:
        EmitTextLines(AStringBuilder, ABlock);
        break;
    }
}

void TEmitter::EmitTextLines(QString &AOut, TBlock *ABlock)
{
    // The lines are joined before the spans are read, so that emphasis or a link may run across a
    // line end. Indentation and trailing blanks are dropped, but two or more trailing blanks leave
    // a line break tag.
    QString text;
    for (TLine *line = ABlock->FLines; line; line = line->FNext) {
        if (!line->FIsEmpty) {
            text += line->FValue.mid(line->FLeading, line->FValue.size() - line->FLeading - line->FTrailing);
            if (line->FTrailing >= 2)
                text += QLatin1String("<br />");
        }
        if (line->FNext)
            text += u'\n';
    }
    // The entry added for this text is removed after EmitSpans, so FMemos has the same depth
    // before and after the call.
    FMemos.emplace_back();
    EmitSpans(AOut, text, 0, TSpanToken::stNone);
    FMemos.pop_back();
}

void TEmitter::EmitHtmlLines(QString &AOut, TBlock *ABlock)
{
    if (!FConfig->FSafeMode) {
        for (TLine *line = ABlock->FLines; line; line = line->FNext)
            AOut += line->FValue + u'\n';
        return;
    }
    // In safe mode the lines are joined first, so that ReadXML can follow a tag that continues on
    // the next line.
    QString text;
    for (TLine *line = ABlock->FLines; line; line = line->FNext)
        text += line->FValue + u'\n';
    for (int pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == u'<') {
            QString tag;
            const int end = TUtils::ReadXML(tag, text, pos, true);
            if (end >= 0) {
                AOut += tag;
                // The index is that of the tag's last character; the loop's own increment steps
                // past it.
                pos = end;
            } else
                AOut +=
                    QLatin1String("&lt;"); // an unfinished tag is shown, not left for the browser to guess
        } else
            AOut += text[pos];
    }
}

// Prints code line by line. ARemoveIndent is true for indented code, whose lines start with at
// least four blanks, and false for fenced code, where leading blanks are part of the content.
void TEmitter::EmitCodeBlockLines(QString &AOut, TBlock *ABlock, bool ARemoveIndent)
{
    if (FConfig->FCodeBlockEmitter) {
        QStringList lines;
        // The custom emitter gets the raw text of each line, with blank lines as empty strings, so
        // any escaping is its own task.
        for (TLine *line = ABlock->FLines; line; line = line->FNext)
            lines << (line->FIsEmpty ? QString() : ARemoveIndent ? line->FValue.mid(4) : line->FValue);
        FConfig->FCodeBlockEmitter->EmitBlock(AOut, lines, ABlock->FMeta);
        return;
    }
    for (TLine *line = ABlock->FLines; line; line = line->FNext) {
        if (!line->FIsEmpty) {
            const int from = ARemoveIndent ? std::min(4, int(line->FValue.size())) : 0;
            TUtils::AppendCode(AOut, line->FValue, from, int(line->FValue.size()));
        }
        AOut += u'\n';
    }
}
