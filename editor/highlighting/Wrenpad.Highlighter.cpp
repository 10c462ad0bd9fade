/*
 * Cuts text into tokens by walking a tree of rule ranges, and loads, swaps and prepares that tree.
 * A load fills the tree through the importer and resolves the attribute colours; SetLine prepares
 * the tree when needed and reads the first token, and each Next reads on. FRange is the current
 * place in the tree and carries over from line to line. Lines, FAttributes, FToken and FRange
 * point into the tree, so they are dropped before ranges are freed.
 */
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsRightToLeft(char16_t AChar)
{
    return (AChar >= 0x0590 && AChar <= 0x06FF) || (AChar >= 0x0750 && AChar <= 0x077F);
}

bool IsBlank(char16_t AChar)
{
    return AChar == u'\t' || AChar == u' ';
}

void OpenForReading(QFile &AFile)
{
    if (!AFile.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFile.fileName(), AFile.errorString()));
}

} // namespace

TWrenpadHighlighter::TWrenpadHighlighter(IWrenpadHighlighterEditor *AOwner)
    : FEditor(AOwner), FMainRules(std::make_unique<TWrenpadRange>()), FColors(this)
{
    // The root is its own parent, so code that leaves a range by way of Parent() stays in the root
    // instead of reaching nil.
    FMainRules->SetParent(FMainRules.get());
    FRange = FMainRules.get();
    FAllDelimiters = DefaultDelimiters() | AbsoluteDelimiters();
    FFoldKeyChars.set(0);
}

// The control discards its lines together with its highlighter, so nothing is reset there, and the
// control is being destroyed, so it is not called.
TWrenpadHighlighter::~TWrenpadHighlighter() = default;

// A line's Range points into the tree, so this comes before any step that frees ranges. Without
// lines attached there is nothing to reset.
void TWrenpadHighlighter::ResetLineStates()
{
    if (!FLines)
        return;
    for (TWrenpadStringRecord &item : FLines->Items())
        item.Range = nullptr;
}

void TWrenpadHighlighter::ForgetTree()
{
    ResetLineStates();
    FreeTemporaryTokens();
    FToken = nullptr;
    FRange = FMainRules.get();
}

// Empties the definition but keeps the root object, so FRange can go on pointing at it. The
// options, BeforePrepare, the name, the sample and the element colours stay.
void TWrenpadHighlighter::Clear()
{
    FBythonPreprocessor = false;
    FFoldTags = false;
    FMatchingPairHighlight = true;
    FFoldKeyChars.reset();
    FFoldKeyChars.set(0);
    FFoldOpenKeyChars.reset();
    FFoldCloseKeyChars.reset();
    FSkipOpenKeyChars.reset();
    FSkipCloseKeyChars.reset();
    FAttributes.clear();
    // Sub-ranges are freed: no line may keep a state in them.
    ForgetTree();
    FMainRules->Clear();
    FComments.Clear();
    // The editor's fold ranges point at region items: the editor clears them before a load.
    FFolding.Clear();
    FMatchingPairs.clear();
    if (FEditor) {
        FEditor->ClearMatchingPair();
        FEditor->ClearHighlightLine();
    }
    FCodeFoldingVoidElements.reset();
}

// Nil gives an empty tree. The swap moves only pointers, so the root's link to itself stays valid.
// FRange is set after it, or it would point into the tree about to be freed.
void TWrenpadHighlighter::ReplaceMainRules(std::unique_ptr<TWrenpadRange> ARules)
{
    if (!ARules)
        ARules = std::make_unique<TWrenpadRange>();
    ARules->SetParent(ARules.get());
    ResetLineStates();
    FreeTemporaryTokens();
    FToken = nullptr;
    FAttributes.clear();
    std::swap(FMainRules, ARules);
    FRange = FMainRules.get();
    // ARules, the old tree, is freed here: nothing points into it any more.
}

// Moves the rules and folding and copies the settings. ASource gets a fresh empty root, so it
// stays usable. Taking from itself does nothing, because Clear would wipe the definition before
// the move.
void TWrenpadHighlighter::TakeDefinition(TWrenpadHighlighter &ASource)
{
    if (&ASource == this)
        return;
    Clear();
    ReplaceMainRules(std::move(ASource.FMainRules));
    ASource.FreeTemporaryTokens();
    ASource.FToken = nullptr;
    ASource.FMainRules = std::make_unique<TWrenpadRange>();
    ASource.FMainRules->SetParent(ASource.FMainRules.get());
    ASource.FRange = ASource.FMainRules.get();
    ASource.FAttributes.clear();

    FOptions = ASource.FOptions;
    BeforePrepare = std::move(ASource.BeforePrepare);
    ASource.BeforePrepare = nullptr;
    FExcludedWordBreakCharacters = ASource.FExcludedWordBreakCharacters;
    FSample = ASource.FSample;
    FComments = ASource.FComments;
    FMatchingPairs = std::move(ASource.FMatchingPairs);
    FCodeFoldingVoidElements = std::move(ASource.FCodeFoldingVoidElements);
    FBythonPreprocessor = ASource.FBythonPreprocessor;
    FFoldTags = ASource.FFoldTags;
    FMatchingPairHighlight = ASource.FMatchingPairHighlight;
    FIsSharedCloseFound = ASource.FIsSharedCloseFound;
    FFoldKeyChars = ASource.FFoldKeyChars;
    FFoldOpenKeyChars = ASource.FFoldOpenKeyChars;
    FFoldCloseKeyChars = ASource.FFoldCloseKeyChars;
    FSkipOpenKeyChars = ASource.FSkipOpenKeyChars;
    FSkipCloseKeyChars = ASource.FSkipCloseKeyChars;
    FColors.Elements() = ASource.FColors.Elements();
    FFolding = std::move(ASource.FFolding);
    ASource.FFolding.Clear();
}

void TWrenpadHighlighter::ImportDefinition(QIODevice *AStream)
{
    TWrenpadHighlighterImportJSON(this, &FFolding).ImportFromStream(AStream);
}

// The name is set before the editor is asked for additional keywords under it, and the words join
// the tree before UpdateAttributes so that they get their colours too.
void TWrenpadHighlighter::LoadFromStream(QIODevice *AStream, const QString &AName)
{
    const bool editorHadText = FEditor && !FEditor->IsEmpty();
    if (FEditor)
        FEditor->ClearCodeFolding();
    FName = AName;
    const bool wasLoaded = FLoaded;
    FLoaded = false;
    FLoading = true;
    try {
        if (AStream)
            AStream->seek(0);
        ImportDefinition(AStream);
        if (FEditor) {
            QStringList keywords;
            if (FEditor->AdditionalKeywords(FName, keywords) &&
                !keywords.join(QChar(u'\n')).trimmed().isEmpty())
                AddReservedWordList(keywords);
        }
        UpdateAttributes();
        // Makes the next SetLine run the callback before it prepares the tree.
        if (BeforePrepare)
            FOptions.Include(TWrenpadHighlighterOption::hoExecuteBeforePrepare);
    } catch (...) {
        FLoading = false;
        // A failed import leaves the previous definition in place and in use; its folding, cleared
        // above, is built again.
        FLoaded = wasLoaded;
        if (editorHadText)
            FEditor->InitCodeFolding();
        throw;
    }
    FLoading = false;
    // Loaded before the editor runs over its text: the editor tokenizes and folds only with a loaded
    // definition, and would otherwise store the line states of plain text and find no folds.
    FLoaded = true;
    if (editorHadText) {
        FEditor->RescanHighlighterRanges();
        FEditor->InitCodeFolding();
    }
}

void TWrenpadHighlighter::AddReservedWordList(const QStringList &AKeywords)
{
    auto keyList = std::make_unique<TWrenpadKeyList>();
    keyList->SetTokenType(TWrenpadRangeType::ttReservedWord);
    keyList->Attribute()->SetElement(QStringLiteral("ReservedWord"));
    keyList->Attribute()->SetParentForeground(false);
    keyList->Attribute()->SetParentBackground(true);
    for (const QString &line : AKeywords)
        keyList->Add(TextTrim(line));
    // The words take part only after a new preparation.
    FMainRules->Reset();
    FMainRules->AddKeyList(std::move(keyList));
}

// The name is the file name up to its last dot: "Object.Pascal.json" loads as "Object.Pascal".
void TWrenpadHighlighter::LoadFromFile(const QString &AFileName)
{
    QFile file(AFileName);
    OpenForReading(file);
    LoadFromStream(&file, QFileInfo(AFileName).completeBaseName());
}

// Blank text keeps the present definition; any other is loaded under an empty name.
void TWrenpadHighlighter::LoadFromJSON()
{
    if (FJSON.join(QString()).trimmed().isEmpty())
        return;
    QByteArray text = FJSON.join(QStringLiteral("\r\n")).toUtf8();
    QBuffer stream(&text);
    stream.open(QIODevice::ReadOnly);
    LoadFromStream(&stream, QString());
}

// Fills FJSON only; LoadFromJSON does the import. The pattern tries \r\n first, so the pair counts
// as one break, and the empty piece behind a final break is dropped.
void TWrenpadHighlighter::SetLoad(const QString &AFileName)
{
    QFile file(AFileName);
    OpenForReading(file);
    const QString text = QString::fromUtf8(file.readAll());
    FJSON = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!FJSON.isEmpty() && FJSON.last().isEmpty())
        FJSON.removeLast();
}

// Depth-first, which fixes the indexes GetAttribute takes: a root with two key lists and one set
// has its first sub-range at index 4.
void TWrenpadHighlighter::AddAllAttributes(TWrenpadRange *ARange)
{
    FAttributes.push_back(ARange->Attribute());
    for (int i = 0; i < ARange->KeyListCount(); ++i)
        FAttributes.push_back(ARange->GetKeyList(i)->Attribute());
    for (int i = 0; i < ARange->SetCount(); ++i)
        FAttributes.push_back(ARange->GetSet(i)->Attribute());
    for (int i = 0; i < ARange->RangeCount(); ++i)
        AddAllAttributes(ARange->GetRange(i));
}

// Reset comes before Prepare so that rules added since the last preparation are taken in. The
// attribute list is rebuilt too, because such rules shift its indexes.
void TWrenpadHighlighter::PrepareRanges()
{
    FAttributes.clear();
    AddAllAttributes(FMainRules.get());
    FMainRules->Reset();
    FMainRules->Prepare();
}

TWrenpadHighlighterAttribute *TWrenpadHighlighter::GetAttribute(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FAttributes.size()))
        return nullptr;
    return FAttributes[std::size_t(AIndex)];
}

void TWrenpadHighlighter::UpdateAttributes()
{
    UpdateRangeAttributes(FMainRules.get(), nullptr);
}

// A range is resolved before its parts, since they copy its finished colours; so a colour can pass
// down several levels. The root has no enclosing range and takes its own element's colours.
void TWrenpadHighlighter::UpdateRangeAttributes(TWrenpadRange *ARange, TWrenpadRange *AParentRange)
{
    const auto update = [this](TWrenpadHighlighterAttribute *AAttribute, TWrenpadRange *AEnclosing) {
        TWrenpadHighlighterElement element;
        element.Background = 0;
        element.Foreground = 0;
        if (auto found = FColors.Elements().constFind(AAttribute->Element());
            found != FColors.Elements().cend())
            element = *found;
        if (AAttribute->ParentBackground() && AEnclosing)
            AAttribute->SetBackground(AEnclosing->Attribute()->Background());
        else
            AAttribute->SetBackground(element.Background);
        if (AAttribute->ParentForeground() && AEnclosing)
            AAttribute->SetForeground(AEnclosing->Attribute()->Foreground());
        else
            AAttribute->SetForeground(element.Foreground);
        // Font styles come from the element alone and are not inherited.
        AAttribute->SetFontStyles(element.FontStyles);
    };
    update(ARange->Attribute(), AParentRange);
    for (int i = 0; i < ARange->KeyListCount(); ++i)
        update(ARange->GetKeyList(i)->Attribute(), ARange);
    for (int i = 0; i < ARange->SetCount(); ++i)
        update(ARange->GetSet(i)->Attribute(), ARange);
    for (int i = 0; i < ARange->RangeCount(); ++i)
        UpdateRangeAttributes(ARange->GetRange(i), ARange);
}

// Appends to AList without emptying it, and takes only the key lists of the root, not those of
// sub-ranges.
void TWrenpadHighlighter::GetKeywords(QStringList *AList) const
{
    if (!AList)
        return;
    for (int i = 0; i < FMainRules->KeyListCount(); ++i)
        AList->append(FMainRules->GetKeyList(i)->KeyList());
}

// Only the low byte is kept, so 0x0141 sets 0x41, the slot of 'A', and a set bit means no more
// than a possible match. FFoldKeyChars covers fold open and close characters together.
void TWrenpadHighlighter::AddKeyChar(TWrenpadKeyCharType AKeyCharType, QChar AChar)
{
    const std::size_t c = AChar.unicode() & 0xFF;
    switch (AKeyCharType) {
    case TWrenpadKeyCharType::ctFoldOpen:
        FFoldOpenKeyChars.set(c);
        FFoldKeyChars.set(c);
        break;
    case TWrenpadKeyCharType::ctFoldClose:
        FFoldCloseKeyChars.set(c);
        FFoldKeyChars.set(c);
        break;
    case TWrenpadKeyCharType::ctSkipOpen:
        FSkipOpenKeyChars.set(c);
        break;
    case TWrenpadKeyCharType::ctSkipClose:
        FSkipCloseKeyChars.set(c);
        break;
    }
}

bool TWrenpadHighlighter::InCodeFoldingVoidElements(const QString &AName) const
{
    return FCodeFoldingVoidElements && FCodeFoldingVoidElements->contains(AName, Qt::CaseInsensitive);
}

void TWrenpadHighlighter::CreateCodeFoldingVoidElements()
{
    if (!FCodeFoldingVoidElements)
        FCodeFoldingVoidElements = std::make_unique<QStringList>();
}

// Collects keys as reserved words, scanning each line from its end. In "name: value" the colon is
// at 4, the walk back ends at -1 and "name:" is added, colon included; in "{a: 1}" the brace ends
// the walk and gives "a:". Without lines the option is left as it was.
void TWrenpadHighlighter::PrepareYAMLHighlighter()
{
    if (!FLines)
        return;
    FMainRules->ClearReservedWords();
    auto keyList = std::make_unique<TWrenpadKeyList>();
    keyList->SetTokenType(TWrenpadRangeType::ttReservedWord);
    keyList->Attribute()->SetElement(QStringLiteral("ReservedWord"));
    keyList->Attribute()->SetParentBackground(true);
    keyList->Attribute()->SetParentForeground(false);
    // Runs after a failure too, so that the option is cleared and SetLine does not repeat the scan
    // for each line. The move empties keyList, so this may run only once.
    const auto finish = [&] {
        if (!keyList->KeyList().isEmpty()) {
            FMainRules->AddKeyList(std::move(keyList));
            UpdateAttributes();
        }
        FOptions.Exclude(TWrenpadHighlighterOption::hoExecuteBeforePrepare);
    };
    try {
        for (int line = FLines->Count() - 1; line >= 0; --line) {
            const QString &text = FLines->GetTextLines(line);
            bool inQuote = false;
            // The first character of a line is never a quote or a colon of a key.
            for (qsizetype j = text.size() - 1; j >= 1; --j) {
                const QChar c = text.at(j);
                if (c == u'"' || (c == u'`' && text.at(j - 1) == u'`')) {
                    inQuote = !inQuote;
                    continue;
                }
                if (c != u':' || inQuote)
                    continue;
                qsizetype k = j - 1;
                while (k >= 0 && IsBlank(text.at(k).unicode()))
                    --k;
                while (k >= 0 && !IsBlank(text.at(k).unicode()) && text.at(k) != u'(' && text.at(k) != u'{')
                    --k;
                const QString key = text.mid(k + 1, j - k);
                if (key.trimmed() != QStringLiteral(":"))
                    keyList->Add(key);
                j = k + 1;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Tokenizing

void TWrenpadHighlighter::SetLine(const QString &AText)
{
    // While the option stays set, the callback and the full preparation run for each line.
    // PrepareRanges follows the callback directly, so rules the callback adds take part.
    if (FOptions.Contains(TWrenpadHighlighterOption::hoExecuteBeforePrepare)) {
        if (BeforePrepare)
            BeforePrepare();
        PrepareRanges();
    } else if (FRange && !FRange->Prepared())
        PrepareRanges();
    FreeTemporaryTokens();
    FLineText = AText;
    // FLine points into FLineText, which keeps the characters alive. Next looks for the closing
    // zero, so a null text is given a literal that holds just that.
    FLine = FLineText.isNull() ? reinterpret_cast<const QChar *>(u"") : FLineText.constData();
    FRunPosition = 0;
    FTokenPosition = 0;
    FEndOfLine = false;
    FPreviousEndOfLine = false;
    FRightToLeftToken = false;
    FBeginningOfLine = true;
    FToken = nullptr;
    // FRange is not touched: the line begins in the range where the last one ended, unless the
    // caller has set another.
    Next();
}

void TWrenpadHighlighter::NextToEndOfLine()
{
    while (!FEndOfLine)
        Next();
}

void TWrenpadHighlighter::Next()
{
    if (!FTemporaryTokens.empty()) {
        FreeTemporaryTokens();
        FToken = nullptr;
    }

    // The end takes two calls: the one that reaches it sets FPreviousEndOfLine, the next one
    // leaves ranges and sets FEndOfLine. So the last token can still be read with its range.
    if (FPreviousEndOfLine) {
        // The root is its own parent: it cannot be left.
        while (FRange && (FRange->CloseOnEndOfLine() || FRange->CloseOnTerm()) && FRange->Parent() != FRange)
            FRange = FRange->Parent();
        FEndOfLine = true;
        return;
    }

    // FRunPosition does not move here, so the parent reads the closing text as its own token. Near
    // the end of the line the closing zero breaks off the comparison.
    if (FRange && FRange->AlternativeCloseArrayCount() > 0)
        for (const QString &close : FRange->AlternativeCloseArray()) {
            const QChar *text = FLine + FRunPosition;
            qsizetype i = 0;
            while (i < close.size() && text[i] == close.at(i))
                ++i;
            if (i == close.size()) {
                FRange = FRange->Parent();
                break;
            }
        }

    FTokenPosition = FRunPosition;

    if (FRange) {
        const QChar c = FLine[FRunPosition];
        // A delimiter ends the range but is not consumed; the parent reads it. FSkipWhitespace
        // holds this off, and absolute delimiters do not end a range that skips whitespace.
        // CloseOnAnyTerm ends it at whatever character comes next.
        if ((!FSkipWhitespace && FRange->CloseOnTerm() && CharInSet(c, FRange->Delimiters()) &&
             (!FRange->SkipWhitespace() || !CharInSet(c, AbsoluteDelimiters()))) ||
            FRange->CloseOnAnyTerm()) {
            const bool closeParent = FRange->CloseParent();
            FRange = FRange->Parent();
            if (closeParent && FRange)
                FRange = FRange->Parent();
        }
    }

    if (!FRange) {
        FToken = nullptr;
        if (FLine[FRunPosition].unicode() != 0)
            ++FRunPosition;
    } else {
        TWrenpadRange *range = FRange;
        const char16_t c = FLine[FRunPosition].unicode();
        std::size_t k;
        if (c <= 255)
            k = range->CaseFunct()(QChar(c)).unicode() & 0xFF;
        else
            switch (c) {
            case 286: // Ğ ğ
            case 287:
                k = 71;
                break;
            case 304: // İ ı
            case 305:
                k = 73;
                break;
            case 350: // Ş ş
            case 351:
                k = 83;
                break;
            default:
                k = 97;
            }
        FRightToLeftToken = false;
        TWrenpadAbstractParser *parser = range->SymbolList()[k];
        if (!parser) {
            FToken = nullptr;
            ++FRunPosition;
        } else {
            TWrenpadToken *token = nullptr;
            std::unique_ptr<TWrenpadToken> temporary;
            if (parser->GetToken(range, FLine, FRunPosition, token, temporary)) {
                FToken = token;
                if (temporary)
                    FTemporaryTokens.push_back(std::move(temporary));
                TWrenpadRange *opened = nullptr;
                // The close test comes first, so a token that could also open a range closes the
                // current one.
                if (token == range->ClosingToken())
                    FRange = range->Parent();
                else if (token->OpenRule() && (opened = token->OpenRule()->AsRange())) {
                    FRange = opened;
                    // The close symbol depends on which open symbol was read, so it is set at each
                    // opening.
                    opened->SetClosingToken(token->ClosingToken());
                    // If set, this lasts until plain text is read or another range opens, so
                    // delimiters right after the open symbol do not close the range.
                    FSkipWhitespace = opened->SkipWhitespaceOnce();
                    if (opened->AllowedCharacters().none()) {
                        // A range tied to the beginning or end of the line is left at once when
                        // its symbol stands elsewhere, and the symbol takes the parent's default
                        // token.
                        if ((opened->OpenBeginningOfLine() && !FBeginningOfLine) ||
                            (opened->OpenEndOfLine() && FLine[FRunPosition].unicode() != 0)) {
                            FRange = opened->Parent();
                            FToken = FRange ? FRange->DefaultToken() : nullptr;
                        }
                    } else {
                        // With allowed characters the range is read here in full, and the next
                        // token starts in its parent.
                        while (FLine[FRunPosition].unicode() != 0 &&
                               CharInSet(FLine[FRunPosition], opened->AllowedCharacters()))
                            ++FRunPosition;
                        FRange = opened->Parent();
                    }
                }
            } else {
                FToken = range->DefaultToken();
                FSkipWhitespace = false;
                if (IsRightToLeft(c)) {
                    FRightToLeftToken = true;
                    for (char16_t d = FLine[FRunPosition].unicode(); IsBlank(d) || IsRightToLeft(d);
                         d = FLine[FRunPosition].unicode())
                        ++FRunPosition;
                    // Trailing blanks are not part of the token.
                    while (FRunPosition > 1 && IsBlank(FLine[FRunPosition - 1].unicode()))
                        --FRunPosition;
                } else if (FRunPosition > 0 && FLine[FRunPosition - 1].unicode() >= 32) {
                    // Plain text runs on to a delimiter, a control character or the length limit,
                    // which splits very long words into several tokens. If so set, a change
                    // between characters up to 255 and above ends it too.
                    TWrenpadCharSet textDelimiters;
                    const TWrenpadCharSet *delimiters = &FAllDelimiters;
                    if (range->UseDelimitersForText()) {
                        textDelimiters = range->Delimiters();
                        textDelimiters.set(0);
                        delimiters = &textDelimiters;
                    }
                    const int limit = FRunPosition + FMaxLengthOfContinuousString;
                    while (FRunPosition < limit) {
                        const char16_t d = FLine[FRunPosition].unicode();
                        if (d < 32 || CharInSet(d, *delimiters))
                            break;
                        if (FBreakTokenOnCharsetChange &&
                            ((d > 255) != (FLine[FRunPosition - 1].unicode() > 255)))
                            break;
                        ++FRunPosition;
                    }
                }
            }
        }
    }

    // Tested on the last character read, so absolute delimiters before an open symbol still leave
    // it at the beginning of the line for OpenBeginningOfLine.
    if (FRunPosition > 0 && !CharInSet(FLine[FRunPosition - 1], AbsoluteDelimiters()))
        FBeginningOfLine = false;
    if (FLine[FRunPosition].unicode() == 0)
        FPreviousEndOfLine = true;
}

// FRange is the range after the token was read, so a token that opens a lasting range reports that
// range's type. Key lists are asked only when the range has no type, and the first that contains
// the token's text decides.
TWrenpadRangeType TWrenpadHighlighter::TokenType() const
{
    // A range of allowed characters (a web or mail link) is read whole as one token and ends where
    // it began, back in its parent: the token's own range tells its kind.
    if (FToken && FToken->OpenRule())
        if (TWrenpadRange *opened = FToken->OpenRule()->AsRange();
            opened && opened->AllowedCharacters().any() &&
            opened->TokenType() != TWrenpadRangeType::ttUnspecified)
            return opened->TokenType();
    if (!FRange)
        return TWrenpadRangeType::ttUnspecified;
    if (FRange->TokenType() != TWrenpadRangeType::ttUnspecified)
        return FRange->TokenType();
    const QStringView text = GetTokenView();
    for (int i = 0; i < FRange->KeyListCount(); ++i)
        if (FRange->GetKeyList(i)->Contains(text))
            return FRange->GetKeyList(i)->TokenType();
    return TWrenpadRangeType::ttUnspecified;
}
