// Every built-in definition colours a keyword, comment or string of its language's own lines with the
// element the language calls it; the table is data/elements.txt, one line per case.

#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "tests/editor/highlighting/BuiltInDefinitionFolder.h"
#include "tests/support/TestSupport.h"

#include "tests/editor/highlighting/TestEditor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <memory>

namespace {

struct TElementCase
{
    // The order is that of the table's fields, because a row is brace-initialised by position.
    QString Definition, Line, Piece, Element;
};

std::vector<TElementCase> ElementCases()
{
    std::vector<TElementCase> result;
    QFile file(testsupport::SourceDir() + QStringLiteral("/" QUILLMATE_TEST_DATA "/elements.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        // '|' cannot be escaped, so a line of code that contains one splits into more than four
        // fields and is dropped without a message by the size check.
        const QStringList fields = line.split(u'|');
        if (fields.size() == 4)
            result.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return result;
}

// A definition with its includes handed out from the same folder.
struct TLoadedDefinition
{
    explicit TLoadedDefinition(const QString &AName)
    {
        // The streams have to be in place before LoadFromFile, which needs them to resolve
        // includes. Their keys lack ".json" because an include names its file without it.
        for (const QString &file :
             QDir(BuiltInDefinitionFolder()).entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(BuiltInDefinitionFolder() + u'/' + file);
            if (f.open(QIODevice::ReadOnly))
                Editor.Streams[file.chopped(5)] = f.readAll();
        }
        Highlighter.LoadFromFile(BuiltInDefinitionFolder() + u'/' + AName + QStringLiteral(".json"));
    }
    // Declared before the highlighter, which takes its address; members are destroyed in reverse
    // order, so the editor outlives it.
    TTestEditor Editor;
    TWrenpadHighlighter Highlighter{&Editor};
};

TEST(BuiltInElements, EachDefinitionColoursItsLanguagesWords)
{
    const std::vector<TElementCase> cases = ElementCases();
    ASSERT_FALSE(cases.empty());
    std::map<QString, std::unique_ptr<TLoadedDefinition>> loaded;
    for (const TElementCase &c : cases) {
        SCOPED_TRACE((c.Definition + QStringLiteral(": ") + c.Line).toStdString());
        // operator[] inserts a null pointer on first use, so a definition is loaded once and
        // reused by its later cases.
        std::unique_ptr<TLoadedDefinition> &definition = loaded[c.Definition];
        if (!definition)
            definition = std::make_unique<TLoadedDefinition>(c.Definition);
        TWrenpadHighlighter &highlighter = definition->Highlighter;
        ASSERT_TRUE(highlighter.Loaded());
        const qsizetype from = c.Line.indexOf(c.Piece);
        ASSERT_GE(from, 0) << "the piece is not on its line";
        const qsizetype to = from + c.Piece.size();
        // Every token inside the piece, however the rules cut it, carries the element.
        int inside = 0;
        highlighter.ResetRange();
        highlighter.SetLine(c.Line);
        while (!highlighter.EndOfLine()) {
            const int start = highlighter.TokenPosition(), end = start + highlighter.TokenLength();
            // Half-open overlap test: with a piece at 4 to 7, a token at 0 to 4 is outside since 4
            // > 4 is false, while one at 3 to 5 counts and then fails the containment check below.
            // Blank tokens are skipped.
            if (start < to && end > from && !highlighter.GetToken().trimmed().isEmpty()) {
                ++inside;
                const TWrenpadHighlighterAttribute *attribute = highlighter.TokenAttribute();
                EXPECT_EQ((attribute ? attribute->Element() : QString()).toStdString(),
                          c.Element.toStdString())
                    << "token \"" << highlighter.GetToken().toStdString() << "\"";
                EXPECT_TRUE(start >= from && end <= to)
                    << "token \"" << highlighter.GetToken().toStdString() << "\" runs out of the piece";
            }
            highlighter.Next();
        }
        // Fails when no token overlapped the piece, in which case the loop compared nothing.
        EXPECT_GT(inside, 0);
    }
    // The map holds one entry per distinct definition in the table, so a built-in definition that
    // has no case there is noticed here.
    EXPECT_EQ(loaded.size(), 113u);
}

} // namespace
