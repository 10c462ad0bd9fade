// The built-in highlighter definitions and colour themes as the program reads them: every one imports,
// tokenizes its sample and mangled text, and colours what each language calls comment, string and
// keyword; every theme imports, round-trips and keeps its text readable.

#include "app/framework/Quillmate.DataModule.Language.Texts.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "tests/editor/highlighting/TestEditor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Loads the built-in definitions and colour themes through LanguageDataModule and checks what
// comes out. Definitions go through TLoaded, which ties a fresh highlighter to an editor, then
// through Tokenize, whose rejoined lines reveal lost text and whose tokens show the element given
// to a word. Themes are imported into a test editor, measured for contrast, exported and imported
// once more. LanguageDataModule is only used here, not created, so it has to exist before a test
// runs. The names below are the elements a definition may use; CheckElements reports one that is
// not listed.
const QStringList Elements = {"AssemblerComment",
                              "AssemblerReservedWord",
                              "Attribute",
                              "Character",
                              "Comment",
                              "Directive",
                              "Editor",
                              "HexNumber",
                              "HighlightedBlock",
                              "HighlightedBlockSymbol",
                              "LogicalOperator",
                              "Method",
                              "MethodItalic",
                              "MethodName",
                              "Number",
                              "ReservedWord",
                              "String",
                              "Symbol",
                              "Value",
                              "WebLink"};

// Hands out the built-in definitions for includes, as the editor control does.
class TBuiltInEditor : public TTestEditor
{
public:
    // Turns an empty stream into null, so the caller can tell a name without a definition from one
    // that has text.
    std::unique_ptr<QIODevice> CreateHighlighterStream(const QString &AName) override
    {
        auto stream = LanguageDataModule->CreateHighlighterStream(AName);
        if (stream->size() == 0)
            return nullptr;
        return stream;
    }
};

// The stream is a temporary that lives until the end of the statement; the returned bytes are a
// copy of their own.
QByteArray Definition(const QString &AName)
{
    return LanguageDataModule->CreateHighlighterStream(AName)->readAll();
}

// One definition loaded into a highlighter of its own, so no range or rule carries over from
// another language.
struct TLoaded
{
    // Must stay declared before Highlighter, which takes its address: members are built in this
    // order and destroyed in reverse.
    TBuiltInEditor Editor;
    TWrenpadHighlighter Highlighter{&Editor};
    explicit TLoaded(const QString &AName)
    {
        // The stream ends with this constructor, so everything needed from the definition has to
        // be read during the load.
        auto stream = LanguageDataModule->CreateHighlighterStream(AName);
        Highlighter.LoadFromStream(stream.get(), AName);
    }
};

// Element is empty when the highlighter gives the token no attribute. Position is where the token
// starts in its line, and ElementOf and the case table rely on tokens keeping line order.
struct TToken
{
    QString Text;
    QString Element;
    int Position;
};

// Tokenizes the lines in order, each starting in the range the line before ended in; AJoined gets
// each line's tokens rejoined.
std::vector<std::vector<TToken>> Tokenize(TWrenpadHighlighter &AHighlighter, const QStringList &ALines,
                                          QStringList *AJoined = nullptr)
{
    std::vector<std::vector<TToken>> result;
    // Reset once per text, not per line: a comment opened on one line has to stay open on the
    // next, but a range left open by an earlier call must not leak in.
    AHighlighter.ResetRange();
    for (const QString &line : ALines) {
        std::vector<TToken> tokens;
        QString joined;
        AHighlighter.SetLine(line);
        while (!AHighlighter.EndOfLine()) {
            const QString text = AHighlighter.GetToken();
            // Joined before blank tokens are dropped, because the callers compare the result with
            // the complete line, spaces included.
            joined += text;
            if (!text.trimmed().isEmpty())
                tokens.push_back(
                    {text,
                     AHighlighter.TokenAttribute() ? AHighlighter.TokenAttribute()->Element() : QString(),
                     AHighlighter.TokenPosition()});
            AHighlighter.Next();
        }
        if (AJoined)
            AJoined->append(joined);
        // An empty line adds an empty entry too, so the index in the result is the index of the
        // line.
        result.push_back(tokens);
    }
    return result;
}

// An empty sample still gives one empty line here, which is why the import test checks the sample
// itself for emptiness.
QStringList SampleLines(const TWrenpadHighlighter &AHighlighter)
{
    return AHighlighter.Sample().split(QStringLiteral("\r\n"));
}

// Checks the range and its key lists, then calls itself for each nested range. The checks do not
// stop the walk, so one run reports all the wrong elements of a definition.
void CheckElements(TWrenpadRange *ARange, const QString &AName)
{
    // An include leaves an empty range beside the rules it brought, with no element of its own.
    const bool placeholder =
        ARange->RangeCount() == 0 && ARange->KeyListCount() == 0 && ARange->Attribute()->Element().isEmpty();
    EXPECT_TRUE(placeholder || Elements.contains(ARange->Attribute()->Element()))
        << AName.toStdString() << " range element " << ARange->Attribute()->Element().toStdString();
    for (int i = 0; i < ARange->KeyListCount(); ++i) {
        EXPECT_TRUE(Elements.contains(ARange->GetKeyList(i)->Attribute()->Element())) << AName.toStdString();
        EXPECT_FALSE(ARange->GetKeyList(i)->KeyList().isEmpty()) << AName.toStdString() << " empty key list";
    }
    for (int i = 0; i < ARange->RangeCount(); ++i)
        CheckElements(ARange->GetRange(i), AName);
}

// Checks each definition first as plain JSON and then through the loader, so a syntax error is
// reported with the parser's own message. The ASSERT checks end the whole test at the first
// definition that fails them, while the EXPECT checks let the loop go on.
TEST(BuiltInDefinitions, EveryOneImportsAndItsSampleTokenizesWhole)
{
    for (const QString &name : LanguageDataModule->GetHighlighters()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray text = Definition(name);
        ASSERT_FALSE(text.isEmpty());
        // The cast matters where char is signed: the byte 0xC3 would read as -61 and pass as less
        // than 128, while as uchar it is 195 and fails.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 128; }));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

        TLoaded loaded(name);
        ASSERT_TRUE(loaded.Highlighter.Loaded());
        CheckElements(loaded.Highlighter.MainRules(), name);

        const QStringList lines = SampleLines(loaded.Highlighter);
        ASSERT_FALSE(loaded.Highlighter.Sample().isEmpty());
        QStringList joined;
        Tokenize(loaded.Highlighter, lines, &joined);
        // A character that is skipped or handed out twice makes a line differ from its source.
        EXPECT_EQ(joined, lines);
        // Reads the state Tokenize left after the last line, so it must come before anything else
        // is tokenized with this highlighter.
        EXPECT_EQ(loaded.Highlighter.Range(), loaded.Highlighter.MainRules())
            << "the sample ends inside a range";

        // Fold tokens are matched against upper-cased text, pairs against the text as typed.
        for (const QJsonValue &range : document["CodeFolding"]["Ranges"].toArray())
            for (const QJsonValue &fold : range["FoldRegion"].toArray()) {
                // A token that is absent reads as an empty string, which equals its own upper
                // case, so definitions without folding pass.
                EXPECT_EQ(fold["OpenToken"].toString(), fold["OpenToken"].toString().toUpper());
                EXPECT_EQ(fold["CloseToken"].toString(), fold["CloseToken"].toString().toUpper());
            }
        for (const QJsonValue &pair : document["MatchingPair"]["Pairs"].toArray()) {
            EXPECT_EQ(pair["OpenToken"].toString(), pair["OpenToken"].toString().toLower());
            EXPECT_EQ(pair["CloseToken"].toString(), pair["CloseToken"].toString().toLower());
        }
    }
}

// Feeds each highlighter text that opens ranges and does not close them, cut lines and very long
// lines. It passes when the loop in Tokenize ends for each line and the tokens still add up to the
// input.
TEST(BuiltInDefinitions, MangledTextTokenizesWithoutFault)
{
    for (const QString &name : LanguageDataModule->GetHighlighters()) {
        SCOPED_TRACE(name.toStdString());
        TLoaded loaded(name);
        QStringList lines = SampleLines(loaded.Highlighter);
        // Reversed lines meet closing tokens before their opening ones.
        std::reverse(lines.begin(), lines.end());
        // A copy, because the loop below walks lines while it appends to mangled.
        QStringList mangled = lines;
        for (const QString &line : lines) {
            QString unbalanced = line;
            // Removes the quotes that would pair up, then adds openers with nothing after them.
            // The line s = "a"; becomes s = a; followed by the eleven added characters, 17 in all,
            // and its half keeps the first 8, ending just after the two quotes.
            unbalanced.remove(QLatin1Char('"'))
                .remove(QLatin1Char('\''))
                .append(QStringLiteral("\"'`/*{(<!--"));
            mangled << unbalanced << unbalanced.left(unbalanced.size() / 2);
        }
        // One line of 10000 characters made from the whole sample. With 300 joined characters the
        // count is 10000 / 300 + 1 = 34 copies, 10200 characters, then cut. The lower bound of 1
        // avoids dividing by zero for an empty sample.
        mangled << lines.join(QLatin1Char(' '))
                       .repeated(10000 / std::max<qsizetype>(1, lines.join(' ').size()) + 1)
                       .left(10000);
        // A single word of 10000 letters, then an empty line that is entered in whatever range the
        // text before it left open.
        mangled << QString(10000, QLatin1Char('x')) << QString();
        QStringList joined;
        Tokenize(loaded.Highlighter, mangled, &joined);
        EXPECT_EQ(joined, mangled);
    }
}

// The element of the first token with that text on the line.
QString ElementOf(const std::vector<TToken> &ATokens, const QString &AText)
{
    // A prefix is enough, since a definition may hand out a longer token that begins with the
    // text.
    for (const TToken &t : ATokens)
        if (t.Text == AText || t.Text.startsWith(AText))
            return t.Element;
    // Not the name of an element, so a comparison with an expected element fails and shows that
    // the token was missing.
    return QStringLiteral("<none>");
}

// Runs one line per case through a fresh highlighter and looks at the tokens lying within the
// expected piece, found by position rather than by text.
TEST(BuiltInDefinitions, KeywordsCommentsAndStringsGetTheirElements)
{
    struct TCase
    {
        // Token has to occur in Line, and its first occurrence is the one checked.
        const char *Language;
        const char *Line;
        const char *Token;
        const char *Element;
    };
    // Some pieces hold the opener of another range, such as the comment start inside the C string,
    // to show that the outer range wins.
    const TCase cases[] = {
        {"C", "int main(void) { return 0; }", "int", "ReservedWord"},
        {"C", "x = 1; // note", "// note", "Comment"},
        {"C", "s = \"a /* b\";", "\"a /* b\"", "String"},
        {"C", "c = 0x1F + 42;", "0x1F", "HexNumber"},
        {"C++", "class A : public B {};", "class", "ReservedWord"},
        {"C#", "var s = @\"C:\\path\";", "@\"C:\\path\"", "String"},
        {"Java", "public static void main(String[] a) {}", "public", "ReservedWord"},
        {"Java", "/* block */ x", "/* block */", "Comment"},
        {"JavaScript", "const f = function () { return 'it''s'; };", "function", "ReservedWord"},
        {"JavaScript", "let t = `template`;", "`template`", "String"},
        {"TypeScript", "interface A { readonly x: number; }", "interface", "ReservedWord"},
        {"Python", "def f(): pass  # why", "# why", "Comment"},
        {"Python", "lambda: 'single'", "'single'", "String"},
        {"Python", "while True: yield", "while", "ReservedWord"},
        {"Bash", "for f in *; do echo \"$f\"; done # end", "# end", "Comment"},
        {"Bash", "for f in *; do echo 'x'; done", "for", "ReservedWord"},
        {"PHP", "function f() { echo \"x\"; }", "function", "ReservedWord"},
        {"Rust", "fn main() { let mut v = 1; }", "fn", "ReservedWord"},
        {"Go", "func main() { defer x() }", "func", "ReservedWord"},
        {"SQL - Standard", "SELECT name FROM t WHERE x = 'y' -- c", "-- c", "Comment"},
        {"SQL - Standard", "select name from t", "select", "ReservedWord"},
        {"SQL - Standard", "select 'it' from t", "'it'", "String"},
        {"SQL - PostgreSQL", "select 1 ilike 2", "ilike", "ReservedWord"},
        {"Object Pascal", "begin WriteLn('x'); end;", "begin", "ReservedWord"},
        {"Object Pascal", "{ comment } x", "{ comment }", "Comment"},
        {"Lua", "local x = 1 -- c", "-- c", "Comment"},
        {"Ruby", "def x; end", "def", "ReservedWord"},
        {"JSON", "{\"a\": true}", "\"a\"", "String"},
        {"CSS", "/* c */ body { color: red; }", "/* c */", "Comment"},
        {"XML", "<a b=\"c\"><!-- note --></a>", "<!-- note -->", "Comment"},
        {"Markdown", "# Heading", "# Heading", "ReservedWord"},
        {"Text", "see https://example.com/a?b=1 now", "https://example.com/a?b=1", "WebLink"},
        {"Command File", "FileSave", "FileSave", "ReservedWord"},
        {"Command File", "// comment", "// comment", "Comment"},
        {"CMake", "add_executable(app main.cpp)", "add_executable", "ReservedWord"},
        {"Assembler - 6502", "LDA #$01 ; load", "; load", "AssemblerComment"},
        {"Assembler - 6502", "LDA #$01", "LDA", "AssemblerReservedWord"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Language) + ": " + c.Line);
        TLoaded loaded(QString::fromUtf8(c.Language));
        const auto tokens = Tokenize(loaded.Highlighter, {QString::fromUtf8(c.Line)});
        // Every token inside the piece, whatever the ranges cut it into, carries the element.
        const QString line = QString::fromUtf8(c.Line), piece = QString::fromUtf8(c.Token);
        const int start = int(line.indexOf(piece));
        // indexOf gives -1 when the piece is not in the line, which would mean a mistake in the
        // table and not in the definition.
        ASSERT_GE(start, 0);
        // Counts the characters of the piece found in whole tokens. For "// note" at 7 in "x = 1;
        // // note", the tokens "//" and "note" give 2 + 4 = 6, the length of the piece without its
        // blank. A token reaching past either end is left out, so the sum falls short.
        int covered = 0;
        for (const TToken &t : tokens[0])
            if (t.Position >= start && t.Position + t.Text.size() <= start + piece.size()) {
                EXPECT_EQ(t.Element, QString::fromUtf8(c.Element)) << "token " << t.Text.toStdString();
                covered += int(t.Text.trimmed().size());
            }
        EXPECT_EQ(covered, int(QString(piece).remove(QLatin1Char(' ')).size()))
            << "the piece is cut across tokens";
    }
}

TEST(BuiltInDefinitions, ScriptsInHTMLTakeTheIncludedLanguage)
{
    TLoaded loaded(QStringLiteral("HTML with Scripts"));
    // All four lines go into one call, because the range opened by the script tag on the second
    // line has to reach the third. The result is indexed by line, so tokens[2] is the script body.
    const auto tokens = Tokenize(
        loaded.Highlighter, {QStringLiteral("<p>function</p>"), QStringLiteral("<script>"),
                             QStringLiteral("function f() { return 'x'; }"), QStringLiteral("</script>")});
    EXPECT_NE(ElementOf(tokens[0], QStringLiteral("function")), QStringLiteral("ReservedWord"));
    EXPECT_EQ(ElementOf(tokens[2], QStringLiteral("function")), QStringLiteral("ReservedWord"));
    // Looks for a token that starts with x itself, so the opening quote has to lie in an earlier
    // token.
    EXPECT_EQ(ElementOf(tokens[2], QStringLiteral("x")), QStringLiteral("String"));
}

// The words a peer names all lie in one definition's key lists.
void ExpectWordsKnown(const QString &ALanguage, const QStringList &AWords, bool AExact)
{
    TLoaded loaded(ALanguage);
    QSet<QString> known;
    // Points into loaded, so it is valid only while that lives. Only the key lists of the main
    // rules are gathered, not those of nested ranges.
    TWrenpadRange *rules = loaded.Highlighter.MainRules();
    for (int i = 0; i < rules->KeyListCount(); ++i)
        if (!AExact || rules->GetKeyList(i)->Attribute()->Element() == QStringLiteral("ReservedWord"))
            for (const QString &w : rules->GetKeyList(i)->KeyList())
                known.insert(w);
    // PeerWords returns an empty list when the program did not finish, and this makes that a
    // failure instead of a check of nothing.
    ASSERT_FALSE(AWords.isEmpty());
    for (const QString &w : AWords)
        EXPECT_TRUE(known.contains(w) || known.contains(w.toLower()))
            << ALanguage.toStdString() << ": " << w.toStdString();
}

// Runs the program and splits its standard output at white space, so words may come on one line or
// on many. The exit code is not looked at.
QStringList PeerWords(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    process.start(testsupport::PeerPath(AProgram), AArguments);
    // False after 20 seconds or when the program could not be started; both give an empty list.
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The check goes one way: each word the installed program lists must be in the definition, which
// may hold more. A newer program with a new keyword therefore fails here until the definition
// gains it.
TEST(BuiltInDefinitions, PeersWordsAreKeywords)
{
    ExpectWordsKnown(
        QStringLiteral("Python"),
        PeerWords(QStringLiteral("python3"),
                  {QStringLiteral("-c"), QStringLiteral("import keyword; print(*keyword.kwlist)")}),
        true);
    ExpectWordsKnown(QStringLiteral("Bash"),
                     PeerWords(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("compgen -k")}),
                     true);
    ExpectWordsKnown(QStringLiteral("CMake"),
                     PeerWords(QStringLiteral("cmake"), {QStringLiteral("--help-command-list")}), true);
}

// Relative luminance and contrast of two colours as the accessibility guidelines define them.
double Luminance(QColor AColor)
{
    // Takes a channel from 0 to 1, as redF gives it, and undoes the gamma curve: 0.5 becomes about
    // 0.21, while 0 and 1 stay as they are.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(AColor.redF()) + 0.7152 * channel(AColor.greenF()) +
           0.0722 * channel(AColor.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and white on black gives 1.05 / 0.05 = 21.
double Contrast(TColor A, TColor B)
{
    const double a = Luminance(ColorToQColor(A)), b = Luminance(ColorToQColor(B));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Takes each theme through the checks on its keys, its contrast and its export, with new editors
// for each so that no colour remains from the theme before.
TEST(BuiltInThemes, EveryOneImportsRoundTripsAndStaysReadable)
{
    QSet<QString> importedKeys;
    for (const TWrenpadColorProperty *p : ThemeImportedColors())
        importedKeys.insert(QString::fromUtf8(p->Name));
    for (const char16_t *themeName : languagetexts::HighlighterColorThemes) {
        const QString name = QString::fromUtf16(themeName);
        SCOPED_TRACE(name.toStdString());
        const QByteArray text = LanguageDataModule->CreateHighlighterColorStream(name)->readAll();
        ASSERT_FALSE(text.isEmpty());
        const QJsonObject colors = QJsonDocument::fromJson(text)["Theme"]["Colors"].toObject();
        const QStringList keys = colors.keys();
        // Compared as sets, so a key the importer does not know fails just as a missing one does.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), importedKeys);

        TTestEditor first;
        TWrenpadHighlighter highlighter(&first);
        auto stream = LanguageDataModule->CreateHighlighterColorStream(name);
        // The import goes through the highlighter but lands in the editor it was made with, which
        // is why the checks below read first.
        highlighter.Colors().LoadFromStream(stream.get());
        const TWrenpadColors &c = first.EditorColors;
        EXPECT_GE(Contrast(c.EditorForeground(), c.EditorBackground()), 4.5);
        EXPECT_GE(Contrast(c.SelectionForeground(), c.SelectionBackground()), 4.5);
        // Each element is measured against the editor background, with the lower limit of 3
        // instead of the 4.5 asked of plain and selected text.
        for (const TWrenpadThemeElement &e : ThemeElements(c, first.EditorFontStyles))
            EXPECT_GE(Contrast(e.Foreground, c.EditorBackground()), 3.0) << e.Name.toStdString();
        // Luminance is not linear in the colour value: a grey of 30 out of 255 gives about 0.013
        // and is dark, while white gives 1. A theme whose name has none of the words below is not
        // held to either side.
        const bool dark = Luminance(ColorToQColor(c.EditorBackground())) < 0.2;
        if (name.contains(QStringLiteral("Dark")) || name.contains(QStringLiteral("Night"))) {
            EXPECT_TRUE(dark);
        }
        if (name.contains(QStringLiteral("Light"))) {
            EXPECT_FALSE(dark);
        }
        EXPECT_EQ(first.EditorFonts.Text().Name(), QStringLiteral("DejaVu Sans Mono"));

        // Two exports are compared, not the export with the built-in text, so layout and key order
        // in the built-in text do not matter.
        const QByteArray exported = ExportThemeText(first);
        TTestEditor second;
        TWrenpadHighlighter other(&second);
        // QBuffer needs a byte array it may change, while exported stays const for the comparison.
        QByteArray copy = exported;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        other.Colors().LoadFromStream(&buffer);
        EXPECT_EQ(ExportThemeText(second), exported);
    }
}

} // namespace
