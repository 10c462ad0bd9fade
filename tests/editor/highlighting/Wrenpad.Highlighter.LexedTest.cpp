// The built-in definitions of common languages colour as comment and string exactly the characters
// that an independent lexer (pygments, run as a separate process) calls comment and string, on small
// programs without preprocessor lines or interpolated strings.

#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "tests/editor/highlighting/BuiltInDefinitionFolder.h"

#include "tests/editor/highlighting/TestEditor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString LexedFolder()
{
    return QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/" QUILLMATE_TEST_DATA "/lexed"));
}

// Prints, per line of the file, "c" for a comment character, "s" for a string character, "." for any
// other and a space for white space.
const char *const LexerScript = R"py(
import sys
from pygments.lexers import get_lexer_by_name
from pygments.token import Comment, String
name, path = sys.argv[1], sys.argv[2]
text = open(path, encoding='utf-8').read()
lexer = get_lexer_by_name(name, startinline=True, stripnl=False, ensurenl=False)
marks = ['.'] * len(text)
for index, kind, value in lexer.get_tokens_unprocessed(text):
    mark = 'c' if kind in Comment else 's' if kind in String else '.'
    for i in range(index, index + len(value)):
        marks[i] = mark
out = ''.join(' ' if c.isspace() and c != '\n' else ('\n' if c == '\n' else m) for c, m in zip(text, marks))
sys.stdout.write(out)
)py";

QStringList PeerMarks(const QString &ALexer, const QString &AFile)
{
    QProcess process;
    process.start(testsupport::PeerPath(QStringLiteral("python3")),
                  {QStringLiteral("-c"), QString::fromUtf8(LexerScript), ALexer, AFile});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
}

// The same marks from our tokenizer: each line starts in the range the line before ended in.
QStringList OurMarks(TWrenpadHighlighter &AHighlighter, const QStringList &ALines)
{
    QStringList result;
    AHighlighter.ResetRange();
    for (const QString &line : ALines) {
        QString marks(line.size(), u'.');
        AHighlighter.SetLine(line);
        while (!AHighlighter.EndOfLine()) {
            const TWrenpadHighlighterAttribute *attribute = AHighlighter.TokenAttribute();
            const QString element = attribute ? attribute->Element() : QString();
            const QChar mark = element == QLatin1String("Comment") ? u'c'
                               : element == QLatin1String("String") || element == QLatin1String("Character")
                                   ? u's'
                                   : u'.';
            for (int i = AHighlighter.TokenPosition();
                 i < AHighlighter.TokenPosition() + AHighlighter.TokenLength(); ++i)
                if (i >= 0 && i < marks.size())
                    marks[i] = mark;
            AHighlighter.Next();
        }
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i].isSpace())
                marks[i] = u' ';
        result << marks;
    }
    return result;
}

TEST(LexedLikeAPeer, CommentsAndStringsOfCommonLanguages)
{
    const struct
    {
        const char *Definition, *File, *Lexer;
    } cases[] = {
        {"C", "C.c", "c"},
        {"Java", "Java.java", "java"},
        {"JavaScript", "JavaScript.js", "javascript"},
        {"Python", "Python.py", "python"},
        {"Bash", "Bash.sh", "bash"},
        {"PHP", "PHP.php", "php"},
        {"Rust", "Rust.rs", "rust"},
        {"SQL - Standard", "SQL - Standard.sql", "sql"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Definition);
        const QString file = LexedFolder() + u'/' + QString::fromUtf8(c.File);
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
        const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');

        const QStringList peer = PeerMarks(QString::fromUtf8(c.Lexer), file);
        ASSERT_EQ(peer.size(), lines.size()) << "the peer did not run";

        TTestEditor editor;
        TWrenpadHighlighter highlighter(&editor);
        highlighter.LoadFromFile(BuiltInDefinitionFolder() + u'/' + QString::fromUtf8(c.Definition) +
                                 QStringLiteral(".json"));
        ASSERT_TRUE(highlighter.Loaded());
        const QStringList ours = OurMarks(highlighter, lines);
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(ours[i].toStdString(), peer[i].toStdString())
                << "line " << i + 1 << ": " << lines[i].toStdString();
    }
}

// Where the peer has no comment or string to compare: a lifetime takes the character colour up to
// the end of its name only, and never runs on over the rest of its line.
TEST(LexedLikeAPeer, RustLifetimesEndAtTheirName)
{
    TTestEditor editor;
    TWrenpadHighlighter highlighter(&editor);
    highlighter.LoadFromFile(BuiltInDefinitionFolder() + QStringLiteral("/Rust.json"));
    ASSERT_TRUE(highlighter.Loaded());
    const QString line = QStringLiteral("fn first<'a>(s: &'static str) -> char { '\\'' } // tail");
    EXPECT_EQ(OurMarks(highlighter, {line}).front().toStdString(),
              std::string(".. ......ss.... .sssssss .... .. .... . ssss . cc cccc"));
}

} // namespace
