// The built-in highlighter definitions in a real control: the sample of every definition that folds
// has a block to collapse, and the first matching pair of every definition that has pairs is found
// on its sample.

#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using R = TWrenpadMatchingTokenResult;

// Points into the source tree, so the tests read the definition files as they are kept there.
QString DefinitionFolder()
{
    return QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters"));
}

// Name is the file name without its ending and is also what TSampleEditor uses to find the file
// again.
struct TDefinition
{
    QString Name;
    QJsonObject Json;
    QString Sample;
};

// Returns the definitions sorted by file name. A file that cannot be opened is left out; one that
// is not valid JSON gives an empty object, without folding ranges or pairs, and the tests below
// pass over it.
std::vector<TDefinition> Definitions()
{
    std::vector<TDefinition> result;
    const QDir folder(DefinitionFolder());
    for (const QString &file : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        TDefinition d;
        // Cuts off the five characters of ".json", so "C#.json" gives "C#".
        d.Name = file.chopped(5);
        d.Json = QJsonDocument::fromJson(f.readAll()).object();
        // The pieces are joined with nothing between them, so line breaks have to be part of the
        // sample's own strings.
        for (const QJsonValue &line :
             d.Json[QStringLiteral("Highlighter")][QStringLiteral("Sample")].toArray())
            d.Sample += line.toString();
        result.push_back(std::move(d));
    }
    return result;
}

// A control with the definition loaded from the resource folder, includes resolved beside it, and the
// sample as its text.
class TSampleEditor
{
public:
    explicit TSampleEditor(const TDefinition &ADefinition)
    {
        Editor.resize(800, 600);
        Editor.show();
        // Set before LoadFromFile, because included definitions are asked for while the main one
        // loads. The name comes without an ending. If the file cannot be opened, AStream is left
        // as it was.
        Editor.OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                              std::unique_ptr<QIODevice> &AStream) {
            auto file = std::make_unique<QFile>(DefinitionFolder() + u'/' + AName + QStringLiteral(".json"));
            if (file->open(QIODevice::ReadOnly))
                AStream = std::move(file);
        };
        Editor.HighlighterDefinition().LoadFromFile(DefinitionFolder() + u'/' + ADefinition.Name +
                                                    QStringLiteral(".json"));
        Editor.CodeFolding().SetVisible(true);
        // The text comes last, when the rules and the folding are in place.
        Editor.SetText(ADefinition.Sample);
    }
    TWrenpad Editor;
};

TEST(BuiltInDefinitions, EveryFoldingSampleHasABlockToCollapse)
{
    const std::vector<TDefinition> definitions = Definitions();
    // Without this, an empty or wrong folder would let the loop run zero times and the test pass.
    ASSERT_FALSE(definitions.empty()) << DefinitionFolder().toStdString();
    for (const TDefinition &d : definitions) {
        const QJsonArray ranges = d.Json[QStringLiteral("CodeFolding")][QStringLiteral("Ranges")].toArray();
        bool folds = false;
        // A definition counts as folding if one of its ranges lists fold regions or has the
        // FoldTags option switched on. The others are skipped, as their samples need no block.
        for (const QJsonValue &range : ranges)
            folds = folds || !range[QStringLiteral("FoldRegion")].toArray().isEmpty() ||
                    range[QStringLiteral("Options")][QStringLiteral("FoldTags")].toBool();
        if (!folds)
            continue;
        TSampleEditor sample(d);
        ASSERT_TRUE(sample.Editor.Highlighter().Loaded()) << d.Name.toStdString();
        IWrenpadFoldStore &store = sample.Editor.AllCodeFoldingRanges();
        bool collapsable = false;
        // An entry of the store can be null and is passed over. The search stops at the first
        // range that can be collapsed.
        for (int i = 0; i < store.AllCount() && !collapsable; ++i)
            if (const IWrenpadFoldRange *range = store.Items(i))
                collapsable = range->Collapsable();
        EXPECT_TRUE(collapsable) << d.Name.toStdString() << ": no block to collapse in its sample";
    }
}

TEST(BuiltInDefinitions, TheFirstPairOfEveryDefinitionMatchesOnItsSample)
{
    for (const TDefinition &d : Definitions()) {
        const QJsonArray pairs = d.Json[QStringLiteral("MatchingPair")][QStringLiteral("Pairs")].toArray();
        if (pairs.isEmpty())
            continue;
        // Just the first pair in the definition's list is tried.
        const QString open = pairs.first()[QStringLiteral("OpenToken")].toString();
        const QString close = pairs.first()[QStringLiteral("CloseToken")].toString();
        TSampleEditor sample(d);
        // Some place of the sample where the open token stands must find its close token.
        const QStringList lines = d.Sample.split(QStringLiteral("\r\n"));
        bool found = false;
        // Tries each place where the open token's text occurs, ignoring case. A single miss proves
        // nothing, as the text may stand where it is no token of the pair, such as in a comment.
        for (int line = 0; line < lines.size() && !found; ++line)
            for (qsizetype at = lines[line].indexOf(open, 0, Qt::CaseInsensitive); at >= 0 && !found;
                 at = lines[line].indexOf(open, at + 1, Qt::CaseInsensitive)) {
                // indexOf counts from 0 and Char from 1, so a token at the very start of a line
                // gives {1, line}.
                sample.Editor.SetTextPosition({static_cast<int>(at) + 1, line});
                // Has to run after the caret is moved and before MatchingPair() is read, as it
                // works out the result for the new place.
                sample.Editor.ScanMatchingPair();
                const TWrenpadMatchingPair &pair = sample.Editor.MatchingPair();
                // The tokens are compared as well as the result, because a different pair of the
                // same definition might match at this place.
                found = pair.Current == R::trOpenAndCloseTokenFound &&
                        pair.CurrentMatch.OpenToken.compare(open, Qt::CaseInsensitive) == 0 &&
                        pair.CurrentMatch.CloseToken.compare(close, Qt::CaseInsensitive) == 0;
            }
        EXPECT_TRUE(found) << d.Name.toStdString() << ": \"" << open.toStdString() << "\" finds no \""
                           << close.toStdString() << "\" in its sample";
    }
}

} // namespace

// Links of the plain-text definition are tokens of their own kind, so that Ctrl+click opens them.
TEST(BuiltInDefinitions, LinksOfTheTextDefinitionAreLinkTokens)
{
    // The name is enough, since TSampleEditor loads the file by it. The sample stays empty and the
    // text is set below.
    TDefinition text;
    text.Name = QStringLiteral("Text");
    TSampleEditor sample(text);
    sample.Editor.SetText(QStringLiteral("see https://example.com/a?b=1 or mailto:me@example.com now"));
    // Columns count from 1. The web link fills columns 5 to 29 and the mail link 34 to 54, so 7,
    // 20 and 40 lie inside them. Columns 2 and 58 are in the first and last word, which must stay
    // ordinary text.
    const struct
    {
        int Char;
        TWrenpadRangeType Type;
    } cases[] = {{7, TWrenpadRangeType::ttWebLink},
                 {20, TWrenpadRangeType::ttWebLink},
                 {40, TWrenpadRangeType::ttMailtoLink},
                 {2, TWrenpadRangeType::ttUnspecified},
                 {58, TWrenpadRangeType::ttUnspecified}};
    for (const auto &c : cases) {
        QString token;
        TWrenpadRangeType type = TWrenpadRangeType::ttUnspecified;
        int start = 0;
        TWrenpadHighlighterAttribute *attribute = nullptr;
        ASSERT_TRUE(sample.Editor.GetTokenAtTextPosition({c.Char, 0}, token, type, start, attribute))
            << c.Char;
        EXPECT_EQ(int(type), int(c.Type)) << c.Char << " " << token.toStdString();
    }
}

// A comment that begins on a preprocessor line is a comment there, and a block comment goes on over
// the following lines as it does elsewhere; a string there (where the language has strings) holds no
// comment. C# is left out: its
// directives take no delimited comments, and a comment mark inside a region name is its text.
TEST(BuiltInDefinitions, CommentsOnPreprocessorLinesAreCommentsAndContinue)
{
    // Counts the definitions that were really tested, as many are skipped by the conditions below.
    int checked = 0;
    for (const TDefinition &d : Definitions()) {
        QString directive, lineComment;
        bool blockComment = false, strings = false;
        for (const QJsonValue &range :
             d.Json[QStringLiteral("Highlighter")][QStringLiteral("MainRules")][QStringLiteral("SubRules")]
                 [QStringLiteral("Range")]
                     .toArray()) {
            const QJsonObject object = range.toObject();
            const QString type = object[QStringLiteral("Type")].toString();
            const QString open = object[QStringLiteral("TokenRange")][QStringLiteral("Open")].toString();
            // Takes the one-character mark that opens a directive at the beginning of a line. The
            // text built below puts "define" right behind it.
            if (type == QLatin1String("Directive") && open.size() == 1 &&
                object[QStringLiteral("Properties")][QStringLiteral("OpenBeginningOfLine")].toBool())
                directive = open;
            if (type == QLatin1String("LineComment") && lineComment.isEmpty())
                lineComment = open;
            blockComment |= type == QLatin1String("BlockComment") && open == QLatin1String("/*");
            strings |= type == QLatin1String("String") && open == QLatin1String("\"");
        }
        // The text below needs a directive, a line comment and this form of block comment, so a
        // language without one of them is skipped.
        if (directive.isEmpty() || lineComment.isEmpty() || !blockComment || d.Name == QLatin1String("C#"))
            continue;
        ++checked;
        TSampleEditor sample(d);
        sample.Editor.SetText(directive + QStringLiteral("define X 1 /* open\n") + QStringLiteral("still */ 2\n") +
                              QStringLiteral("int y;\n") + directive +
                              (strings ? QStringLiteral("define S \"/*\"\n") : QStringLiteral("define S 3\n")) +
                              QStringLiteral("int z;\n") + directive + QStringLiteral("define T 2 ") + lineComment +
                              QStringLiteral(" note\n") + QStringLiteral("int w;"));
        // The directive mark and "define T 2 " take 12 columns. With a comment mark of two
        // characters this gives 17, the "o" of "note".
        const int note = 12 + int(lineComment.size()) + 3;
        const struct
        {
            int Char, Line;
            TWrenpadRangeType Type;
            bool Equal;
        } cases[] = {{3, 0, TWrenpadRangeType::ttDirective, true},
                     {16, 0, TWrenpadRangeType::ttBlockComment, true},
                     {2, 1, TWrenpadRangeType::ttBlockComment, true},
                     {2, 2, TWrenpadRangeType::ttBlockComment, false},
                     {2, 4, TWrenpadRangeType::ttBlockComment, false},
                     {note, 5, TWrenpadRangeType::ttLineComment, true},
                     {2, 6, TWrenpadRangeType::ttLineComment, false}};
        for (const auto &c : cases) {
            QString token;
            TWrenpadRangeType type = TWrenpadRangeType::ttUnspecified;
            int start = 0;
            TWrenpadHighlighterAttribute *attribute = nullptr;
            ASSERT_TRUE(sample.Editor.GetTokenAtTextPosition({c.Char, c.Line}, token, type, start, attribute))
                << d.Name.toStdString() << " " << c.Char << "," << c.Line;
            EXPECT_EQ(type == c.Type, c.Equal) << d.Name.toStdString() << " " << c.Char << "," << c.Line
                                               << " token \"" << token.toStdString() << "\" type " << int(type);
        }
    }
    // A change in the definitions' layout could make the search above find nothing. This lower
    // bound keeps the test from passing without having checked anything.
    EXPECT_GE(checked, 9);
}
