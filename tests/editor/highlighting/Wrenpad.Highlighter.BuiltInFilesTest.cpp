// The resource folders hold exactly the built-in definitions and colour themes the program offers,
// each readable by an independent JSON reader, and every font a theme names is installed.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

namespace {

// The cleaned path has no trailing slash, so callers put '/' before a file name.
QString ResourceFolder(const char *AName)
{
    return QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/") +
                           QString::fromUtf8(AName));
}

// Each entry is a file name without ".json", spelled exactly as on disk, since the comparison is
// case-sensitive. The order has no effect because the names go into a set, but a repeated name
// would make std::size larger than the folder's file count and fail the test. The 113 entries
// match the number of definitions the elements test expects to have loaded, so the two change
// together.
const char *const Definitions[] = {"ABAP",
                                   "ActionScript",
                                   "Ada",
                                   "Apex",
                                   "Arduino",
                                   "ASP",
                                   "Assembler - 6502",
                                   "Assembler - 68HC11",
                                   "AutoHotkey",
                                   "AutoIt v3",
                                   "AWK",
                                   "Bash",
                                   "Batch",
                                   "C#",
                                   "C",
                                   "C++",
                                   "Carbon",
                                   "Chapel",
                                   "Clojure",
                                   "CMake",
                                   "Cobol",
                                   "CoffeeScript",
                                   "Component Pascal",
                                   "Command File",
                                   "CSS",
                                   "D",
                                   "Dart",
                                   "Delphi Form Module",
                                   "Diff",
                                   "DWScript",
                                   "Eiffel",
                                   "Elixir",
                                   "Elm",
                                   "Erlang",
                                   "Euphoria",
                                   "F#",
                                   "FreeBASIC",
                                   "Free Pascal",
                                   "G-code",
                                   "GDScript",
                                   "Git",
                                   "GLSL",
                                   "Go",
                                   "Gravity",
                                   "Groovy",
                                   "Hack",
                                   "HTML with Scripts",
                                   "INI",
                                   "Inno Setup",
                                   "Java",
                                   "JavaScript",
                                   "JSON",
                                   "JSON5",
                                   "Julia",
                                   "Kotlin",
                                   "LaTex",
                                   "Lisp",
                                   "Log file",
                                   "Lua",
                                   "Makefile",
                                   "Markdown",
                                   "MATLAB",
                                   "MIME",
                                   "Modula-2",
                                   "Modula-3",
                                   "Nim",
                                   "NSIS",
                                   "Objeck",
                                   "Object Pascal",
                                   "Objective-C",
                                   "Objective-C++",
                                   "OCaml",
                                   "Odin",
                                   "Perl",
                                   "PHP",
                                   "PowerShell",
                                   "PureBasic",
                                   "Python",
                                   "R",
                                   "Racket",
                                   "Red",
                                   "Rich Text Format",
                                   "Ruby",
                                   "Rust",
                                   "Scala",
                                   "Solidity",
                                   "SQL - Firebird",
                                   "SQL - Informix",
                                   "SQL - InterBase",
                                   "SQL - MariaDB",
                                   "SQL - MySQL",
                                   "SQL - Oracle",
                                   "SQL - PostgreSQL",
                                   "SQL - SQLite",
                                   "SQL - Standard",
                                   "SQL - Sybase",
                                   "SQL - Transact",
                                   "Structured Text",
                                   "Swift",
                                   "TclTk",
                                   "Text",
                                   "TypeScript",
                                   "UnrealScript",
                                   "V",
                                   "VBScript",
                                   "Visual Basic",
                                   "Visual FoxPro",
                                   "VRCalc++",
                                   "VTL",
                                   "XML",
                                   "XSL",
                                   "YAML",
                                   "Zig"};

// These 24 names drive both tests below: the folder has to match them, and each named file is
// opened to collect its fonts.
const char *const Themes[] = {"Blue",
                              "Classic",
                              "Darcula",
                              "Dark Icon",
                              "Dark",
                              "Darker",
                              "Default",
                              "Dracula",
                              "Fluent Night",
                              "GitHub Dark",
                              "Monokai Distilled",
                              "Monokai",
                              "Oblivion",
                              "Obsidian",
                              "Ocean",
                              "Oceanic",
                              "Okaidia",
                              "Purple",
                              "Tokyo Light",
                              "Tokyo Night",
                              "Twilight",
                              "Visual Studio Dark",
                              "Visual Studio",
                              "Windows 11 Dark"};

// A missing or unreadable folder lists nothing, so the result is an empty set that shows up as a
// difference from the expected names, not as an error here.
QSet<QString> JsonFiles(const QString &AFolder)
{
    QSet<QString> result;
    // chopped(5) drops the five characters of ".json" and nothing else, so "C++.json" gives "C++".
    for (const QString &file : QDir(AFolder).entryList({QStringLiteral("*.json")}, QDir::Files))
        result.insert(file.chopped(5));
    return result;
}

// Taking the array by reference lets the compiler deduce N and keeps the length for the loop.
// Repeated names collapse in the set, which is why the test compares counts as well.
template <std::size_t N> QSet<QString> Names(const char *const (&ANames)[N])
{
    QSet<QString> result;
    for (const char *name : ANames)
        result.insert(QString::fromUtf8(name));
    return result;
}

// jq's verdict on a file: it exits 0 only on valid JSON.
bool JqReads(const QString &AFile)
{
    // jq prints the parsed document back, and only its exit code matters here, so the output goes
    // to the null device. The redirection has to be set before start() to take effect.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    // With -e the exit code also depends on the last value, so an empty file, which yields none,
    // and a bare null or false fail too. The path is its own argument and passes no shell, so
    // names such as "Assembler - 6502.json" or "C#.json" need no quoting.
    process.start(QStringLiteral("jq"), {QStringLiteral("-e"), QStringLiteral("."), AFile});
    // waitForFinished is false when jq cannot be started or takes over 20 seconds. The exit status
    // is tested before the exit code, because the code means nothing after a crash.
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// fc-match answers with the closest font even when the one asked for is not installed, so getting
// a name back proves nothing; the caller has to compare it with the name it asked for.
QString InstalledFamily(const QString &AFamily)
{
    QProcess process;
    process.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"), AFamily});
    // An empty result stands for an fc-match that did not start or finish in time; it differs from
    // a named family, so the caller's comparison fails.
    if (!process.waitForFinished(20000))
        return {};
    // fc-match lists the family's names separated by commas; the first is its own.
    return QString::fromUtf8(process.readAllStandardOutput()).section(u',', 0, 0);
}

TEST(BuiltInFiles, ExactlyTheOfferedDefinitionsAndThemesEachReadByJq)
{
    const QString definitions = ResourceFolder("Highlighters");
    const QString themes = ResourceFolder("Themes");
    EXPECT_EQ(JsonFiles(definitions), Names(Definitions));
    EXPECT_EQ(JsonFiles(themes), Names(Themes));
    // Counts files whatever their extension, which the *.json filter above would miss: a stray
    // text file beside the 113 definitions gives 114 and fails. The cast makes both sides signed
    // for the comparison.
    EXPECT_EQ(QDir(definitions).entryList(QDir::Files).size(), qsizetype(std::size(Definitions)));
    EXPECT_EQ(QDir(themes).entryList(QDir::Files).size(), qsizetype(std::size(Themes)));
    // The paths come from the list, not from the folder, so a missing file fails here under its
    // own name. EXPECT lets the loop go on to the remaining files.
    for (const char *name : Definitions)
        EXPECT_TRUE(JqReads(definitions + u'/' + QString::fromUtf8(name) + QStringLiteral(".json"))) << name;
    for (const char *name : Themes)
        EXPECT_TRUE(JqReads(themes + u'/' + QString::fromUtf8(name) + QStringLiteral(".json"))) << name;
}

TEST(BuiltInFiles, EveryThemeFontIsInstalled)
{
    QSet<QString> families;
    for (const char *name : Themes) {
        QFile file(ResourceFolder("Themes") + u'/' + QString::fromUtf8(name) + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // Unparsable JSON gives a null document, and indexing it or a missing key gives an
        // undefined value whose toObject() is empty. A broken theme thus reaches the count below
        // as 0 fonts instead of crashing.
        const QJsonObject fonts =
            QJsonDocument::fromJson(file.readAll())[QStringLiteral("Theme")][QStringLiteral("Fonts")]
                .toObject();
        EXPECT_EQ(fonts.size(), 6) << name;
        for (const QString &area : fonts.keys())
            families.insert(fonts[area].toString());
    }
    // Without this check an empty set would skip the loop below and the test would pass having
    // compared no font.
    ASSERT_FALSE(families.isEmpty());
    // The match is exact and case-sensitive, so a theme has to spell a family just as fontconfig
    // reports its first name.
    for (const QString &family : families)
        EXPECT_EQ(InstalledFamily(family), family)
            << "fc-match gives another font for " << family.toStdString();
}

} // namespace
