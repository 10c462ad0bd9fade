/*
 * Lets a test check a parse by comparing strings. Parse runs the tokenizer and then the parser and
 * hands back both the tree and the tokenizer; ParseToText prints that tree from the root down, and
 * HasErrorMark reads a single attribute of the root. TMemIniFile stands apart from this path: it
 * offers the ini interface over a nested list, so settings can be written and read back without
 * touching the disk.
 */
#pragma once
// Helpers of the SQL formatter tests: a parse-tree printer (trees are checked as text), an in-memory
// ini file, and a one-call tokenize + parse.

#include "platform/IniFiles.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Node.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace sqltest {
// One line per node: two blanks per depth, the type name without "nt", the text in quotes when there
// is one, then the attributes that matter ("simpleText", "hasError", "errorFound").
inline void PrintNode(const TNode &ANode, int ADepth, QString &AOut)
{
    // With the type name "ntNumberValue" and the text 1, a node at depth 1 prints as two blanks,
    // then NumberValue "1". Text goes in unescaped, so a line break inside it also breaks the
    // printed line.
    AOut += QString(ADepth * 2, QLatin1Char(' ')) + NodeTypeName(ANode.NodeType()).mid(2);
    if (!ANode.TextValue().isEmpty())
        AOut += QStringLiteral(" \"") + ANode.TextValue() + QLatin1Char('"');
    const QString simple = ANode.GetAttributeValue(QStringLiteral("simpleText"));
    if (!simple.isEmpty())
        AOut += QStringLiteral(" {") + simple + QLatin1Char('}');
    if (ANode.GetAttributeValue(QStringLiteral("hasError")) == QLatin1String("1"))
        AOut += QStringLiteral(" !hasError");
    if (ANode.GetAttributeValue(QStringLiteral("errorFound")) == QLatin1String("1"))
        AOut += QStringLiteral(" !errorFound");
    AOut += QLatin1Char('\n');
    // Children follow their parent in tree order, one level deeper. The recursion goes as deep as
    // the tree does.
    for (const auto &c : ANode.Children())
        PrintNode(*c, ADepth + 1, AOut);
}

inline QString PrintTree(const TNode &ARoot)
{
    QString out;
    PrintNode(ARoot, 0, out);
    return out;
}

struct TParsed
{
    // Declared before Tree so that it is destroyed after it: members go in reverse order, and the
    // tree never outlives the tokenizer whose tokens it was parsed from.
    TSQLTokenizer Tokenizer;
    std::unique_ptr<TParseTree> Tree;
};

inline std::unique_ptr<TParsed> Parse(const QString &AText, TDatabase ADatabase = TDatabase::dbStandard,
                                      TSQLFormatterOptions *AOptions = nullptr)
{
    // Held on the heap, so the tokenizer keeps its address when the result is passed on to the
    // caller.
    auto p = std::make_unique<TParsed>();
    // These defaults and the parser end with this call; only the tokenizer and the tree leave with
    // the result.
    TSQLFormatterOptions defaults;
    TSQLTokenParser parser(ADatabase);
    p->Tree = parser.Execute(*p->Tokenizer.Execute(AText), AOptions ? AOptions : &defaults);
    return p;
}

inline QString ParseToText(const QString &AText, TDatabase ADatabase = TDatabase::dbStandard,
                           TSQLFormatterOptions *AOptions = nullptr)
{
    // The temporary TParsed lives until the end of the full expression, so the tree is still there
    // while PrintTree copies it into text.
    return PrintTree(*Parse(AText, ADatabase, AOptions)->Tree);
}

inline bool HasErrorMark(const QString &AText, TDatabase ADatabase = TDatabase::dbStandard)
{
    return Parse(AText, ADatabase)->Tree->GetAttributeValue(QStringLiteral("errorFound")) ==
           QLatin1String("1");
}

// An ini file held in memory: sections and keys in the order they were first written.
class TMemIniFile : public TCustomIniFile
{
public:
    TMemIniFile() : TCustomIniFile(QStringLiteral("memory.ini")) {}

    QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) override
    {
        const int s = FindSection(ASection);
        if (s < 0)
            return ADefault;
        // A key stored with an empty value returns that empty value; ADefault is only for a
        // missing section or key.
        for (const auto &kv : FSections[s].second)
            if (kv.first.compare(AIdent, Qt::CaseInsensitive) == 0)
                return kv.second;
        return ADefault;
    }
    void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue) override
    {
        int s = FindSection(ASection);
        if (s < 0) {
            FSections.append({ASection, {}});
            // Works by index because the append may move the list's storage, which would leave an
            // earlier reference dangling.
            s = FSections.size() - 1;
        }
        for (auto &kv : FSections[s].second)
            if (kv.first.compare(AIdent, Qt::CaseInsensitive) == 0) {
                // Only the value changes: writing Key=1 and then KEY=2 leaves Key=2, in its first
                // place and spelling.
                kv.second = AValue;
                return;
            }
        FSections[s].second.append({AIdent, AValue});
    }
    void ReadSection(const QString &ASection, QStringList &AStrings) override
    {
        AStrings.clear();
        const int s = FindSection(ASection);
        if (s >= 0)
            for (const auto &kv : FSections[s].second)
                AStrings.append(kv.first);
    }
    void ReadSections(QStringList &AStrings) override
    {
        AStrings.clear();
        for (const auto &s : FSections)
            AStrings.append(s.first);
    }
    void ReadSectionValues(const QString &ASection, QStringList &AStrings) override
    {
        AStrings.clear();
        const int s = FindSection(ASection);
        if (s >= 0)
            for (const auto &kv : FSections[s].second)
                AStrings.append(kv.first + QLatin1Char('=') + kv.second);
    }
    void EraseSection(const QString &ASection) override
    {
        const int s = FindSection(ASection);
        if (s >= 0)
            FSections.removeAt(s);
    }
    void DeleteKey(const QString &ASection, const QString &AIdent) override
    {
        const int s = FindSection(ASection);
        if (s < 0)
            return;
        auto &keys = FSections[s].second;
        for (int i = 0; i < keys.size(); ++i)
            if (keys[i].first.compare(AIdent, Qt::CaseInsensitive) == 0) {
                // Removal shifts the later keys down, so the loop ends here. One match is enough,
                // as WriteString does not store a name twice. A section that loses its last key
                // stays and is still listed by ReadSections.
                keys.removeAt(i);
                return;
            }
    }
    // Writes take effect at once in FSections, so there is nothing to flush.
    void UpdateFile() override {}

private:
    // Returns the index of the section, compared without case, or -1, which callers must test
    // before indexing.
    int FindSection(const QString &ASection) const
    {
        for (int i = 0; i < FSections.size(); ++i)
            if (FSections[i].first.compare(ASection, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Section names, each with its list of key and value pairs. Names are unique without regard to
    // case, which holds because WriteString is the only method that adds entries and it searches
    // first.
    QList<QPair<QString, QList<QPair<QString, QString>>>> FSections;
};
} // namespace sqltest
