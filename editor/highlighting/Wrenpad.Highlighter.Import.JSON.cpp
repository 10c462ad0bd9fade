/*
 * Turns a JSON highlighter definition into rules, folding data and a list of editor changes, and
 * passes colour themes on to the editor. ImportFromStream parses the text, lets ImportDocument
 * fill a staging highlighter and a local folding object, then hands both to the target and runs
 * the queued changes. FHighlighter and FFolding mean the staged objects while a definition is
 * read. Readers that accept a "File" key share one pattern: IncludedDocument fetches the named
 * document, its name stays in FIncluding during the nested read, and the reader calls itself on
 * the matching section.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"

#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <algorithm>

namespace {

// Includes deeper than this are refused: a chain of definitions that never ends.
constexpr int MaxIncludeDepth = 16;

// RangeTypeOf casts a name's position to TWrenpadRangeType, so the order here has to follow the
// enumeration; a name inserted in only one of the two shifts every type after it.
const char *const RangeTypeNames[] = {"Unspecified",
                                      "Address",
                                      "AssemblerComment",
                                      "AssemblerReservedWord",
                                      "Attribute",
                                      "BlockComment",
                                      "Character",
                                      "Directive",
                                      "HexNumber",
                                      "HighlightedBlock",
                                      "HighlightedBlockSymbol",
                                      "LineComment",
                                      "MailtoLink",
                                      "Method",
                                      "MethodName",
                                      "Number",
                                      "ReservedWord",
                                      "String",
                                      "Symbol",
                                      "WebLink"};

// Letter case does not matter; an empty or unknown name gives ttUnspecified rather than an error.
TWrenpadRangeType RangeTypeOf(const QString &AText)
{
    for (int i = 0; i < int(std::size(RangeTypeNames)); ++i)
        if (AText.compare(QLatin1String(RangeTypeNames[i]), Qt::CaseInsensitive) == 0)
            return TWrenpadRangeType(i);
    return TWrenpadRangeType::ttUnspecified;
}

// Unlike the range types, these names are compared exactly. An absent text counts as "Term", while
// an unknown one such as "term" gives btUnspecified.
TWrenpadBreakType BreakTypeOf(const QString &AText)
{
    if (AText == QLatin1String("Any"))
        return TWrenpadBreakType::btAny;
    if (AText.isEmpty() || AText == QLatin1String("Term"))
        return TWrenpadBreakType::btTerm;
    return TWrenpadBreakType::btUnspecified;
}

// Takes the first UTF-16 unit and ignores the rest; an empty text gives the null character, which
// the escape character fields use for none.
QChar CharOf(const QString &AText)
{
    return AText.isEmpty() ? QChar(0) : AText[0];
}

// The default serves two cases: the member is absent, or its text is neither a truth word nor a
// number.
bool TextBooleanOf(const TJSONValue &AObject, const QString &AName, bool ADefault)
{
    const TJSONValue *value = AObject.Find(AName);
    return value ? JSONTextToBoolean(value->AsString(), ADefault) : ADefault;
}

// The elements of an array that must be objects.
const TJSONValue &AsObject(const TJSONValue &AValue, const QString &AWhere)
{
    if (!AValue.IsObject())
        throw EJSONValueError(QStringLiteral("An element of \"%1\" is not an object").arg(AWhere));
    return AValue;
}

QStringList StringsOf(const TJSONValue &AObject, const QString &AName)
{
    QStringList result;
    for (const TJSONValue &e : AObject.ArrayOf(AName).Elements()) {
        // A nested array or object is refused here instead of being turned into some text that
        // would end up among the words or tokens.
        if (e.IsArray() || e.IsObject())
            throw EJSONValueError(QStringLiteral("An element of \"%1\" is not a text").arg(AName));
        result << e.AsString();
    }
    return result;
}

// The names are compared exactly, and whatever is not one of the three tested, an empty text
// included, is taken as a multi-line string.
TWrenpadSkipRegionItemType RegionTypeOf(const QString &AText)
{
    if (AText == QLatin1String("SingleLine"))
        return TWrenpadSkipRegionItemType::ritSingleLineComment;
    if (AText == QLatin1String("MultiLine"))
        return TWrenpadSkipRegionItemType::ritMultiLineComment;
    if (AText == QLatin1String("SingleLineString"))
        return TWrenpadSkipRegionItemType::ritSingleLineString;
    return TWrenpadSkipRegionItemType::ritMultiLineString;
}

} // namespace

// Accepts the words in any letter case and otherwise a number, where anything but zero is true: "
// True " and "2" give true, "0.0" gives false, and "yes" gives ADefault.
bool JSONTextToBoolean(const QString &AText, bool ADefault)
{
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value != 0 : ADefault;
}

// Characters are reduced to their low 8 bits to fit the set, so U+0141 sets the same entry, 0x41,
// as the letter A. Order and repetition in the text make no difference.
TWrenpadCharSet JSONTextToCharSet(const QString &AText)
{
    TWrenpadCharSet set;
    for (QChar c : AText)
        set.set(c.unicode() & 0xFF);
    return set;
}

// Without a folding object from the caller the importer owns one, so FFolding and FTargetFolding
// are set in either case. FEditor stays null when the highlighter's editor does not offer the
// definition interface; the readers then skip includes and queue no editor changes.
TWrenpadHighlighterImportJSON::TWrenpadHighlighterImportJSON(TWrenpadHighlighter *AHighlighter,
                                                             TWrenpadHighlighterFolding *AFolding)
    : FHighlighter(AHighlighter), FFolding(AFolding), FTarget(AHighlighter), FTargetFolding(AFolding)
{
    Assert(AHighlighter != nullptr, "the import needs a highlighter");
    if (!FFolding) {
        FOwnFolding = std::make_unique<TWrenpadHighlighterFolding>();
        FFolding = FOwnFolding.get();
        FTargetFolding = FFolding;
    }
    FEditor = dynamic_cast<IWrenpadDefinitionEditor *>(AHighlighter->Editor());
}

TWrenpadHighlighterImportJSON::~TWrenpadHighlighterImportJSON() = default;

bool TWrenpadHighlighterImportJSON::MultiHighlighter() const
{
    // During a definition import this asks the staged highlighter, so the answer is the new
    // definition's own setting once ImportDocument has stored it.
    return FHighlighter->Options().Contains(TWrenpadHighlighterOption::hoMultiHighlighter);
}

// Works in two phases, so that an error anywhere in the document or its includes leaves the
// target's rules, its folding data and the editor as they were: everything is read first, and only
// then handed over.
void TWrenpadHighlighterImportJSON::ImportFromStream(QIODevice *AStream)
{
    // A syntax error leaves here before anything is cleared.
    const TJSONValue root = JSONParseStream(AStream);
    // The definition is built into a highlighter without editor, so that clearing it touches nothing of
    // the editor; it starts from the target's options and element table, which the import only amends.
    TWrenpadHighlighter staging;
    staging.SetOptions(FTarget->Options());
    staging.Colors().Elements() = FTarget->Colors().Elements();
    TWrenpadHighlighterFolding folding;
    FHighlighter = &staging;
    FFolding = &folding;
    // A failed import leaves its queued changes behind; they must not run with the next one.
    FEditorChanges.clear();
    // Whichever way the import ends, the importer points at the target again.
    struct TRestore
    {
        TWrenpadHighlighterImportJSON &Import;
        ~TRestore()
        {
            Import.FHighlighter = Import.FTarget;
            Import.FFolding = Import.FTargetFolding;
        }
    };
    {
        // The inner block ends before the hand-over, so the pointers are back on the target by
        // then. It also ends while staging and folding still exist, so FHighlighter and FFolding
        // never point at destroyed objects.
        TRestore restore{*this};
        try {
            if (!root.IsObject())
                throw EJSONValueError(QStringLiteral("The root of the document is not an object"));
            ImportDocument(root);
        } catch (const EJSONImportException &) {
            // An import error passes through unchanged; other exceptions, such as a value of the
            // wrong kind, are converted below so that callers meet one kind of error.
            throw;
        } catch (const Exception &e) {
            throw JSONImportError(e.Message());
        }
    }
    // Reached only when the whole document was read without an error.
    FTarget->TakeDefinition(staging);
    *FTargetFolding = std::move(folding);
    // The changes run after the target has its new definition and in the order they were queued:
    // editor switches, folding visibility, then highlight line items.
    for (const std::function<void()> &change : FEditorChanges)
        change();
    FEditorChanges.clear();
}

// There is no staging here: the theme is applied straight to the editor. Without a theme editor
// the text is still parsed and its root checked, so a malformed document is reported, but nothing
// is applied.
void TWrenpadHighlighterImportJSON::ImportColorsFromStream(QIODevice *AStream)
{
    const TJSONValue root = JSONParseStream(AStream);
    if (IWrenpadThemeEditor *editor = dynamic_cast<IWrenpadThemeEditor *>(FHighlighter->Editor()))
        ImportTheme(root, *editor);
    else if (!root.IsObject())
        throw JSONImportError(QStringLiteral("The root of the document is not an object"));
}

// Returns false when there is no editor to ask or it supplies no stream, which callers treat as an
// include that brings nothing. A broken or circular include raises an error instead. The caller
// must append AName to FIncluding before it reads the document's sections, and remove it
// afterwards, or the test for cycles has nothing to compare with.
bool TWrenpadHighlighterImportJSON::IncludedDocument(const QString &AName, TJSONValue &ADocument)
{
    if (!FEditor)
        return false;
    // If A includes B and B includes A, the list holds A and B when A is asked for again, and the
    // import stops. The outermost document has no name in the list, so one that includes itself is
    // read once more before it is refused. The depth limit stops chains in which the names keep
    // changing: with 16 names open, the next is refused.
    if (FIncluding.contains(AName) || FIncluding.size() >= MaxIncludeDepth)
        throw EJSONValueError(QStringLiteral("\"%1\" includes itself").arg(AName));
    std::unique_ptr<QIODevice> stream = FEditor->CreateHighlighterStream(AName);
    if (!stream)
        return false;
    ADocument = JSONParseStream(stream.get());
    if (!ADocument.IsObject())
        throw EJSONValueError(QStringLiteral("The root of \"%1\" is not an object").arg(AName));
    return true;
}

// The order matters: the multi-highlighter option has to be stored before any section is read,
// because it decides whether their "File" keys are followed. Editor settings are only queued here,
// never applied.
void TWrenpadHighlighterImportJSON::ImportDocument(const TJSONValue &ARoot)
{
    FHighlighter->Clear();
    FFolding->Clear();

    const TJSONValue &highlighter = ARoot.ObjectOf(QStringLiteral("Highlighter"));
    FHighlighter->SetOption(TWrenpadHighlighterOption::hoMultiHighlighter,
                            highlighter.BooleanOf(QStringLiteral("MultiHighlighter")));
    FHighlighter->SetExcludedWordBreakCharacters(
        JSONTextToCharSet(highlighter.StringOf(QStringLiteral("ExcludedWordBreakCharacters"))));
    if (highlighter.BooleanOf(QStringLiteral("YAML"))) {
        // The callback outlives the staging highlighter, so it captures the target, on which it
        // has to work later.
        TWrenpadHighlighter *h = FTarget;
        FHighlighter->BeforePrepare = [h] { h->PrepareYAMLHighlighter(); };
    } else
        FHighlighter->BeforePrepare = nullptr;
    FHighlighter->SetSample(StringsOf(highlighter, QStringLiteral("Sample")).join(QString()));
    const TJSONValue &editor = highlighter.ObjectOf(QStringLiteral("Editor"));
    if (FEditor) {
        const bool uriOpener = TextBooleanOf(editor, QStringLiteral("URIOpener"), false);
        const bool outlining = TextBooleanOf(editor, QStringLiteral("Outlining"), false);
        // Outlining brings text folding with it: "Outlining" true and "TextFolding" false still
        // make text folding active.
        const bool textFolding = outlining || TextBooleanOf(editor, QStringLiteral("TextFolding"), false);
        IWrenpadDefinitionEditor *e = FEditor;
        // The values are captured rather than the JSON objects, and applied once the definition is
        // in place.
        FEditorChanges.push_back([e, uriOpener, outlining, textFolding] {
            e->SetURIOpener(uriOpener);
            e->CodeFolding().SetOutlining(outlining);
            e->CodeFolding().TextFolding().SetActive(textFolding);
        });
    }
    // The main rules have no enclosing range, hence the null parent; their elements carry no
    // prefix.
    ImportRange(FHighlighter->MainRules(), highlighter.ObjectOf(QStringLiteral("MainRules")), nullptr, false,
                QString());

    ImportCodeFolding(ARoot.ObjectOf(QStringLiteral("CodeFolding")));
    ImportMatchingPairs(ARoot.ObjectOf(QStringLiteral("MatchingPair")));
    ImportCompletionProposal(ARoot.ObjectOf(QStringLiteral("CompletionProposal")));

    if (FEditor && !FEditor->InDesignState()) {
        // The table is replaced as a whole, so an element name that the editor's colours no longer
        // supply does not linger.
        FHighlighter->Colors().Elements().clear();
        for (const TWrenpadThemeElement &e : ThemeElements(FEditor->Colors(), FEditor->FontStyles()))
            FHighlighter->Colors().SetElement({e.Background, e.FontStyles, e.Foreground, e.Name});
    }

    ImportHighlightLine(ARoot.ObjectOf(QStringLiteral("HighlightLine")));
}

// The prefix keeps the elements of an included language apart from those of the host: "Css" with
// "ReservedWord" gives "CssReservedWord". The escape character is only touched when its key is
// present, and an empty text then sets it to none.
void TWrenpadHighlighterImportJSON::ImportAttributes(TWrenpadHighlighterAttribute *AAttribute,
                                                     const TJSONValue &AObject, const QString &AElementPrefix)
{
    AAttribute->SetElement(AElementPrefix + AObject.StringOf(QStringLiteral("Element")));
    AAttribute->SetParentForeground(TextBooleanOf(AObject, QStringLiteral("ParentForeground"), false));
    AAttribute->SetParentBackground(TextBooleanOf(AObject, QStringLiteral("ParentBackground"), false));
    if (AObject.Contains(QStringLiteral("EscapeChar")))
        AAttribute->SetEscapeChar(CharOf(AObject.StringOf(QStringLiteral("EscapeChar"))));
}

// Fills ARange from one JSON object, in one of two ways. An object with a "File" in a
// multi-highlighter is replaced by a range of another document; any other object supplies its own
// keys and then its sub-rules, recursively. ASkipOwnKeys leaves ARange's own settings alone and
// only adds the sub-rules, which is how an included language is merged into an existing range.
// AElementPrefix goes before the element names of this range and its direct key lists and sets.
void TWrenpadHighlighterImportJSON::ImportRange(TWrenpadRange *ARange, const TJSONValue &AObject,
                                                TWrenpadRange *AParent, bool ASkipOwnKeys,
                                                const QString &AElementPrefix)
{
    const QString file = AObject.StringOf(QStringLiteral("File"));
    // In an ordinary highlighter a "File" key is ignored and the object is read as a range of its
    // own.
    if (MultiHighlighter() && !file.isEmpty()) {
        const QString prefix = AObject.StringOf(QStringLiteral("ElementPrefix"));
        const QString includeRange = AObject.StringOf(QStringLiteral("IncludeRange"));
        TJSONValue document;
        // With no document ARange stays as it was passed in; a sub-range is then still added by
        // the caller, without any rules.
        if (!IncludedDocument(file, document))
            return;
        FIncluding.append(file);
        const TJSONValue &mainRules =
            document.ObjectOf(QStringLiteral("Highlighter")).ObjectOf(QStringLiteral("MainRules"));
        // "IncludeRange" names either the included main rules or one of their direct sub-ranges.
        // With main rules named "Main", "Main" merges all their sub-rules into the parent, while
        // "Script" looks for a sub-range of that name. Deeper ranges are not searched, and a name
        // that is not found adds nothing.
        if (mainRules.StringOf(QStringLiteral("Name")) != includeRange) {
            for (const auto &[name, member] : mainRules.ObjectOf(QStringLiteral("SubRules")).Members()) {
                if (name != QLatin1String("Range") || !member.IsArray())
                    continue;
                for (const TJSONValue &element : member.Elements())
                    if (element.IsObject() && element.StringOf(QStringLiteral("Name")) == includeRange) {
                        // The range found is read into ARange with its own keys. The parent goes
                        // along because that range may itself be an include whose sub-rules have
                        // to join it.
                        ImportRange(ARange, element, AParent, false, prefix);
                        break;
                    }
            }
        } else if (AParent)
            // The included main rules' sub-rules join the enclosing range; the main rules themselves
            // have no enclosing range to join, so an include there adds nothing.
            ImportRange(AParent, mainRules, nullptr, true, prefix);
        // Every path after the append comes through here, apart from an exception, so the name is
        // dropped before a sibling includes the same document again.
        FIncluding.removeLast();
        return;
    }

    if (!ASkipOwnKeys) {
        ARange->Clear();
        ARange->SetCaseSensitive(AObject.BooleanOf(QStringLiteral("CaseSensitive")));
        ImportAttributes(ARange->Attribute(), AObject.ObjectOf(QStringLiteral("Attributes")), AElementPrefix);
        const QString allowed = AObject.StringOf(QStringLiteral("AllowedCharacters"));
        // An empty text means the key has nothing to say, so the range keeps the set it has after
        // Clear instead of receiving an empty one.
        if (!allowed.isEmpty())
            ARange->SetAllowedCharacters(JSONTextToCharSet(allowed));
        const QString delimiters = AObject.StringOf(QStringLiteral("Delimiters"));
        if (!delimiters.isEmpty())
            ARange->SetDelimiters(JSONTextToCharSet(delimiters));
        ARange->SetTokenType(RangeTypeOf(AObject.StringOf(QStringLiteral("Type"))));

        const TJSONValue &properties = AObject.ObjectOf(QStringLiteral("Properties"));
        const auto flag = [&](const char *AName) { return properties.BooleanOf(QLatin1String(AName)); };
        ARange->SetCloseOnAnyTerm(flag("CloseOnAnyTerm"));
        ARange->SetCloseOnEndOfLine(flag("CloseOnEndOfLine"));
        ARange->SetCloseOnTerm(flag("CloseOnTerm"));
        ARange->SetCloseParent(flag("CloseParent"));
        ARange->SetHereDocument(flag("HereDocument"));
        ARange->SetOpenBeginningOfLine(flag("OpenBeginningOfLine"));
        ARange->SetOpenEndOfLine(flag("OpenEndOfLine"));
        ARange->SetSkipWhitespace(flag("SkipWhitespace"));
        ARange->SetSkipWhitespaceOnce(flag("SkipWhitespaceOnce"));
        ARange->SetUseDelimitersForText(flag("UseDelimitersForText"));
        const QStringList alternativeClose = StringsOf(properties, QStringLiteral("AlternativeClose"));
        if (!alternativeClose.isEmpty())
            ARange->AlternativeCloseArray() = alternativeClose;

        const TJSONValue &tokenRange = AObject.ObjectOf(QStringLiteral("TokenRange"));
        // Both tokens are emptied and their break types reset before the new pair is given. A
        // missing break type in the document still ends up as btTerm through BreakTypeOf.
        ARange->OpenToken().Clear();
        ARange->OpenToken().SetBreakType(TWrenpadBreakType::btUnspecified);
        ARange->CloseToken().Clear();
        ARange->CloseToken().SetBreakType(TWrenpadBreakType::btUnspecified);
        const QString open = tokenRange.StringOf(QStringLiteral("Open"));
        const QString close = tokenRange.StringOf(QStringLiteral("Close"));
        ARange->AddTokenRange(open, BreakTypeOf(tokenRange.StringOf(QStringLiteral("OpenBreakType"))), close,
                              BreakTypeOf(tokenRange.StringOf(QStringLiteral("CloseBreakType"))));
        // The comment tokens are also recorded on the highlighter for the comment commands. Ranges
        // taken from included documents pass here too, so their comment tokens are collected
        // alongside; AddBlockComment and AddLineComment drop repeats.
        if (ARange->TokenType() == TWrenpadRangeType::ttBlockComment)
            FHighlighter->Comments().AddBlockComment(open, close);
        else if (ARange->TokenType() == TWrenpadRangeType::ttLineComment)
            FHighlighter->Comments().AddLineComment(open);
    }

    // Sub-rules are added in document order. A null member is skipped and any other non-array is
    // an error, even under an unknown name; an array under an unknown name is ignored.
    for (const auto &[name, member] : AObject.ObjectOf(QStringLiteral("SubRules")).Members()) {
        if (member.IsNull())
            continue;
        if (!member.IsArray())
            throw EJSONValueError(QStringLiteral("\"%1\" of \"SubRules\" is not an array").arg(name));
        if (name == QLatin1String("Range")) {
            for (const TJSONValue &element : member.Elements()) {
                auto range = std::make_unique<TWrenpadRange>();
                // ARange is passed as the parent so that an include in the element can merge into
                // it. The prefix is not handed down: a nested range starts with an empty one.
                ImportRange(range.get(), AsObject(element, name), ARange, false, QString());
                ARange->AddRange(std::move(range));
            }
        } else if (name == QLatin1String("KeyList")) {
            for (const TJSONValue &element : member.Elements()) {
                const TJSONValue &object = AsObject(element, name);
                auto keyList = std::make_unique<TWrenpadKeyList>();
                keyList->SetTokenType(RangeTypeOf(object.StringOf(QStringLiteral("Type"))));
                keyList->AddStrings(StringsOf(object, QStringLiteral("Words")));
                // Key lists and sets belong directly to this range and so share its prefix.
                ImportAttributes(keyList->Attribute(), object.ObjectOf(QStringLiteral("Attributes")),
                                 AElementPrefix);
                ARange->AddKeyList(std::move(keyList));
            }
        } else if (name == QLatin1String("Set")) {
            for (const TJSONValue &element : member.Elements()) {
                const TJSONValue &object = AsObject(element, name);
                auto set = std::make_unique<TWrenpadSet>(TWrenpadCharSet());
                set->SetCharSet(JSONTextToCharSet(object.StringOf(QStringLiteral("Symbols"))));
                ImportAttributes(set->Attribute(), object.ObjectOf(QStringLiteral("Attributes")),
                                 AElementPrefix);
                ARange->AddSet(std::move(set));
            }
        }
    }
}

// Goes over the ranges twice. The first pass gathers options and counts the blocks; the second
// builds them. Options therefore hold for the whole definition: an "EscapeChar" given only in the
// second element also reaches the region of the first, and when several elements give one, the
// last wins.
void TWrenpadHighlighterImportJSON::ImportCodeFolding(const TJSONValue &ACodeFolding)
{
    const std::vector<TJSONValue> &ranges = ACodeFolding.ArrayOf(QStringLiteral("Ranges")).Elements();
    QChar escapeChar(0), stringEscapeChar(0);
    bool visible = true;
    bool hideGuideLineAtFirstColumn = false;
    int count = 0;
    for (const TJSONValue &element : ranges) {
        const TJSONValue &object = AsObject(element, QStringLiteral("Ranges"));
        const TJSONValue &options = object.ObjectOf(QStringLiteral("Options"));
        if (options.Contains(QStringLiteral("BythonPreprocessor"))) {
            // This option does two things: it sets the highlighter's flag and decides whether
            // folding is shown at all.
            visible = options.BooleanOf(QStringLiteral("BythonPreprocessor"));
            FHighlighter->SetBythonPreprocessor(visible);
        }
        if (options.Contains(QStringLiteral("EscapeChar")))
            escapeChar = CharOf(options.StringOf(QStringLiteral("EscapeChar")));
        if (options.Contains(QStringLiteral("StringEscapeChar")))
            stringEscapeChar = CharOf(options.StringOf(QStringLiteral("StringEscapeChar")));
        // The next three options work in one direction: tags and the hidden guide line can only be
        // switched on here, and pair highlighting only off. A later element with the opposite
        // value does not undo them.
        if (options.BooleanOf(QStringLiteral("FoldTags")))
            FHighlighter->SetFoldTags(true);
        if (options.Contains(QStringLiteral("MatchingPairHighlight")) &&
            !options.BooleanOf(QStringLiteral("MatchingPairHighlight")))
            FHighlighter->SetMatchingPairHighlight(false);
        if (options.BooleanOf(QStringLiteral("HideGuideLineAtFirstColumn")))
            hideGuideLineAtFirstColumn = true;
        // An element with neither key carries options alone and gets no region: options, folds,
        // skips and folds make three elements but a count of 2.
        if (object.Contains(QStringLiteral("FoldRegion")) || object.Contains(QStringLiteral("SkipRegion")))
            ++count;
    }
    // The new entries are null. The second pass uses the same test as the count, so it fills every
    // one of them and index stays within the array.
    FFolding->SetCodeFoldingRangeCount(count);

    int index = 0;
    for (const TJSONValue &object : ranges) {
        // The first pass has already made sure that each element is an object.
        const QStringList voidElements = StringsOf(object, QStringLiteral("VoidElements"));
        if (!voidElements.isEmpty()) {
            FHighlighter->CreateCodeFoldingVoidElements();
            QStringList &list = *FHighlighter->CodeFoldingVoidElements();
            for (const QString &name : voidElements)
                if (!list.contains(name, Qt::CaseInsensitive)) {
                    // The list is kept sorted without regard to case and free of repeats. With
                    // "br" and "img" present, "HR" goes to index 1, and a later "hr" is left out.
                    const auto place = std::lower_bound(list.begin(), list.end(), name,
                                                        [](const QString &A, const QString &B) {
                                                            return A.compare(B, Qt::CaseInsensitive) < 0;
                                                        });
                    list.insert(place, name);
                }
        }
        if (!object.Contains(QStringLiteral("FoldRegion")) && !object.Contains(QStringLiteral("SkipRegion")))
            continue;
        auto region = std::make_unique<TWrenpadCodeFoldingRegion>();
        region->EscapeChar = escapeChar;
        region->StringEscapeChar = stringEscapeChar;
        // The reference is taken before the pointer moves into the array; the region itself stays
        // where it is, so r remains valid.
        TWrenpadCodeFoldingRegion &r = *region;
        FFolding->CodeFoldingRegions[size_t(index++)] = std::move(region);
        // Skip regions go first because they may add fold items for multi-line comments, against
        // which the included fold regions are then checked for an equal open token.
        if (object.Contains(QStringLiteral("SkipRegion")))
            ImportSkipRegions(r, object);
        if (object.Contains(QStringLiteral("FoldRegion")))
            ImportFoldRegions(r, object);
    }

    if (FEditor) {
        IWrenpadDefinitionEditor *e = FEditor;
        // A definition without any ranges hides folding, whatever the options say.
        const bool foldingVisible = !ranges.empty() && visible;
        FEditorChanges.push_back([e, foldingVisible, hideGuideLineAtFirstColumn] {
            e->CodeFolding().SetVisible(foldingVisible);
            e->CodeFolding().GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHideAtFirstColumn,
                                                    hideGuideLineAtFirstColumn);
        });
    }
}

// Reads the skip regions of one block. An element with a "File" first takes in those of the named
// document, from the first of its "Ranges" only, and then its own tokens unless that pair is
// already there. Each item's first characters are registered as key characters.
void TWrenpadHighlighterImportJSON::ImportSkipRegions(TWrenpadCodeFoldingRegion &ARegion,
                                                      const TJSONValue &AElement)
{
    // The option is read from the editor now, during the import, so changing it later does not
    // convert regions that were already read.
    const bool foldComments = FEditor && FEditor->CodeFolding().Options().Contains(
                                             TWrenpadCodeFoldingOption::cfoFoldMultilineComments);
    for (const TJSONValue &element : AElement.ArrayOf(QStringLiteral("SkipRegion")).Elements()) {
        const TJSONValue &object = AsObject(element, QStringLiteral("SkipRegion"));
        const QString open = object.StringOf(QStringLiteral("OpenToken"));
        const QString close = object.StringOf(QStringLiteral("CloseToken"));
        const QString file = object.StringOf(QStringLiteral("File"));
        if (MultiHighlighter() && !file.isEmpty()) {
            TJSONValue document;
            if (IncludedDocument(file, document) && document.Contains(QStringLiteral("CodeFolding"))) {
                const auto &ranges =
                    document.ObjectOf(QStringLiteral("CodeFolding")).ArrayOf(QStringLiteral("Ranges"));
                if (!ranges.Elements().empty()) {
                    FIncluding.append(file);
                    ImportSkipRegions(ARegion, AsObject(ranges.Elements().front(), QStringLiteral("Ranges")));
                    FIncluding.removeLast();
                }
            }
            // The test covers only elements with a "File": the included region wins over a pair
            // repeated in the host.
            if (ARegion.SkipRegions().Contains(open, close))
                continue;
        }
        const TWrenpadSkipRegionItemType type = RegionTypeOf(object.StringOf(QStringLiteral("RegionType")));
        // A multi-line comment that is to be folded becomes a fold item instead of a skip region,
        // never both. NoSubs stops fold tokens inside the comment from opening ranges of their
        // own, which the skip region would otherwise have prevented.
        if (type == TWrenpadSkipRegionItemType::ritMultiLineComment && foldComments) {
            ARegion.Add(open, close).NoSubs = true;
            if (!open.isEmpty())
                FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctFoldOpen, open[0]);
            if (!close.isEmpty())
                FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctFoldClose, close[0]);
            continue;
        }
        TWrenpadSkipRegionItem &item = ARegion.SkipRegions().Add(open, close);
        item.RegionType = type;
        item.SkipEmptyChars = object.BooleanOf(QStringLiteral("SkipEmptyChars"));
        // An absent key leaves the item's own default, whereas an empty text would set the null
        // character.
        if (object.Contains(QStringLiteral("NextCharIsNot")))
            item.SkipIfNextCharIsNot = CharOf(object.StringOf(QStringLiteral("NextCharIsNot")));
        // Either token may be empty, and an empty text has no character 0 to register.
        if (!open.isEmpty())
            FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctSkipOpen, open[0]);
        if (!close.isEmpty())
            FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctSkipClose, close[0]);
    }
}

// Works like ImportSkipRegions: the first range of an included document is read into the same
// region, followed by the element's own item.
void TWrenpadHighlighterImportJSON::ImportFoldRegions(TWrenpadCodeFoldingRegion &ARegion,
                                                      const TJSONValue &AElement)
{
    FHighlighter->SetIsSharedCloseFound(false);
    for (const TJSONValue &element : AElement.ArrayOf(QStringLiteral("FoldRegion")).Elements()) {
        const TJSONValue &object = AsObject(element, QStringLiteral("FoldRegion"));
        const QString open = object.StringOf(QStringLiteral("OpenToken"));
        const QString close = object.StringOf(QStringLiteral("CloseToken"));
        const QString file = object.StringOf(QStringLiteral("File"));
        if (MultiHighlighter() && !file.isEmpty()) {
            TJSONValue document;
            if (IncludedDocument(file, document)) {
                const auto &ranges =
                    document.ObjectOf(QStringLiteral("CodeFolding")).ArrayOf(QStringLiteral("Ranges"));
                if (!ranges.Elements().empty()) {
                    FIncluding.append(file);
                    ImportFoldRegions(ARegion, AsObject(ranges.Elements().front(), QStringLiteral("Ranges")));
                    FIncluding.removeLast();
                }
            }
            // Here the open token alone decides, without regard to ASCII letter case: after an
            // include brought "BEGIN", an element with "begin" is dropped even if its close token
            // differs. Elements without a "File" are added regardless, after those with an equal
            // open token.
            if (ARegion.Contains(open))
                continue;
        }
        TWrenpadCodeFoldingRegionItem &item = ARegion.Add(open, close);
        const TJSONValue &properties = object.ObjectOf(QStringLiteral("Properties"));
        // A property that is absent keeps the default of the item class. That matters for
        // BreakCharFollows, which starts as true; reading absent keys as false would turn it off.
        const auto flag = [&](const char *AName, bool &AField) {
            if (properties.Contains(QLatin1String(AName)))
                AField = properties.BooleanOf(QLatin1String(AName));
        };
        flag("OpenTokenBeginningOfLine", item.OpenTokenBeginningOfLine);
        flag("CloseTokenBeginningOfLine", item.CloseTokenBeginningOfLine);
        flag("SharedClose", item.SharedClose);
        flag("OpenIsClose", item.OpenIsClose);
        flag("TokenEndIsPreviousLine", item.TokenEndIsPreviousLine);
        flag("NoDuplicateClose", item.NoDuplicateClose);
        flag("NoSubs", item.NoSubs);
        flag("BeginWithBreakChar", item.BeginWithBreakChar);
        flag("OpenTokenBreaksLine", item.OpenTokenBreaksLine);
        flag("RemoveRange", item.RemoveRange);
        flag("CheckIfThenOneLiner", item.CheckIfThenOneLiner);
        flag("BreakCharFollows", item.BreakCharFollows);
        item.OpenTokenCanBeFollowedBy = properties.StringOf(QStringLiteral("OpenTokenCanBeFollowedBy"));
        item.BreakIfNotFoundBeforeNextRegion =
            properties.StringOf(QStringLiteral("BreakIfNotFoundBeforeNextRegion"));
        item.OpenTokenEnd = properties.StringOf(QStringLiteral("OpenTokenEnd"));
        const QStringList skip = StringsOf(properties, QStringLiteral("SkipIfFoundAfterOpenToken"));
        if (!skip.isEmpty())
            item.SkipIfFoundAfterOpenTokenArray = skip;
        // The default differs from the item class: an imported region shows its guide line unless
        // the definition says otherwise, while a folded comment added by ImportSkipRegions keeps
        // false.
        item.ShowGuideLine = TextBooleanOf(properties, QStringLiteral("ShowGuideLine"), true);
        if (item.SharedClose)
            FHighlighter->SetIsSharedCloseFound(true);
        if (!open.isEmpty())
            FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctFoldOpen, open[0]);
        // This token is registered under the open type as well, next to the open token's first
        // character, although it opens no range itself.
        if (!item.BreakIfNotFoundBeforeNextRegion.isEmpty())
            FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctFoldOpen,
                                     item.BreakIfNotFoundBeforeNextRegion[0]);
        if (!close.isEmpty())
            FHighlighter->AddKeyChar(TWrenpadKeyCharType::ctFoldClose, close[0]);
    }
}

void TWrenpadHighlighterImportJSON::ImportMatchingPairs(const TJSONValue &AObject)
{
    for (const TJSONValue &element : AObject.ArrayOf(QStringLiteral("Pairs")).Elements()) {
        const TJSONValue &object = AsObject(element, QStringLiteral("Pairs"));
        const QString file = object.StringOf(QStringLiteral("File"));
        TJSONValue document;
        if (MultiHighlighter() && !file.isEmpty() && IncludedDocument(file, document)) {
            // Included pairs are appended before the pair of the element that names the file, so
            // the list keeps reading order across documents.
            FIncluding.append(file);
            ImportMatchingPairs(document.ObjectOf(QStringLiteral("MatchingPair")));
            FIncluding.removeLast();
        }
        FHighlighter->MatchingPairs().push_back(
            {object.StringOf(QStringLiteral("OpenToken")), object.StringOf(QStringLiteral("CloseToken"))});
    }
}

// Fills the skip regions of the staged folding object, so a later error in the document leaves the
// target's regions alone. An included document contributes through its own "CompletionProposal"
// section.
void TWrenpadHighlighterImportJSON::ImportCompletionProposal(const TJSONValue &AObject)
{
    TWrenpadSkipRegions &regions = FFolding->CompletionProposalSkipRegions;
    for (const TJSONValue &element : AObject.ArrayOf(QStringLiteral("SkipRegion")).Elements()) {
        const TJSONValue &object = AsObject(element, QStringLiteral("SkipRegion"));
        const QString open = object.StringOf(QStringLiteral("OpenToken"));
        const QString close = object.StringOf(QStringLiteral("CloseToken"));
        if (MultiHighlighter()) {
            const QString file = object.StringOf(QStringLiteral("File"));
            TJSONValue document;
            if (!file.isEmpty() && IncludedDocument(file, document) &&
                document.Contains(QStringLiteral("CompletionProposal"))) {
                FIncluding.append(file);
                ImportCompletionProposal(document.ObjectOf(QStringLiteral("CompletionProposal")));
                FIncluding.removeLast();
            }
            // In a multi-highlighter this holds for each element, with or without a "File": the
            // first occurrence of a token pair stays. An ordinary highlighter adds its elements
            // without the test.
            if (regions.Contains(open, close))
                continue;
        }
        TWrenpadSkipRegionItem &item = regions.Add(open, close);
        item.RegionType = RegionTypeOf(object.StringOf(QStringLiteral("RegionType")));
        item.SkipEmptyChars = object.BooleanOf(QStringLiteral("SkipEmptyChars"));
    }
}

// Queues one highlight line item per element, with the items of an included document ahead of the
// element that names it. The editor's list is not touched until the import has succeeded.
void TWrenpadHighlighterImportJSON::ImportHighlightLine(const TJSONValue &AObject)
{
    for (const TJSONValue &element : AObject.ArrayOf(QStringLiteral("Items")).Elements()) {
        const TJSONValue &object = AsObject(element, QStringLiteral("Items"));
        const QString file = object.StringOf(QStringLiteral("File"));
        TJSONValue document;
        if (MultiHighlighter() && !file.isEmpty() && IncludedDocument(file, document)) {
            FIncluding.append(file);
            ImportHighlightLine(document.ObjectOf(QStringLiteral("HighlightLine")));
            FIncluding.removeLast();
        }
        TColor background = JSONTextToColor(object.StringOf(QStringLiteral("BackgroundColor")));
        TColor foreground = JSONTextToColor(object.StringOf(QStringLiteral("ForegroundColor")));
        if (!FEditor)
            continue;
        const QString elementName = object.StringOf(QStringLiteral("Element"));
        // These two elements take the editor's colours as they are at import time, in place of any
        // colours in the document.
        if (elementName == QLatin1String("Method")) {
            background = FEditor->Colors().EditorMethodBackground();
            foreground = FEditor->Colors().EditorMethodForeground();
        } else if (elementName == QLatin1String("MethodName")) {
            background = FEditor->Colors().EditorMethodNameBackground();
            foreground = FEditor->Colors().EditorMethodNameForeground();
        }
        const bool ignoreCase = object.BooleanOf(QStringLiteral("IgnoreCase"));
        const bool multiline = object.BooleanOf(QStringLiteral("Multiline"));
        const QString pattern = object.StringOf(QStringLiteral("Pattern"));
        IWrenpadDefinitionEditor *e = FEditor;
        // All values are captured by copy, since an included document is destroyed before the
        // queued change runs.
        FEditorChanges.push_back([e, background, foreground, ignoreCase, multiline, pattern] {
            e->HighlightLine().SetActive(true);
            TWrenpadHighlightLineItem &item = e->HighlightLine().Items().Add();
            item.Imported = true;
            item.SetBackground(background);
            item.SetForeground(foreground);
            // The options are read, amended and written back, so those other than the two set here
            // keep their values.
            TWrenpadHighlightLineItemOptions options = item.Options();
            options.Set(TWrenpadHighlightLineItemOption::hlIgnoreCase, ignoreCase);
            options.Set(TWrenpadHighlightLineItemOption::hlMultiline, multiline);
            item.SetOptions(options);
            item.SetPattern(pattern);
        });
    }
}
