// The results file of the output pane: the result tabs with their search parameters and hits, kept
// between runs of the program.

#include "app/files/Quillmate.Output.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <optional>

namespace {

// The joined form for FormatOutputFile. The reading functions view the same constant directly, so
// both directions depend on one separator.
const QString Separator = QString::fromUtf16(OutputFileSeparator);

// "-1"/"0" as written, "True"/"False" as the platform reads them; anything else is false.
bool ReadBoolean(const QString &AText)
{
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    // A field that is empty or holds some other word leaves ok false and reads as false. "-1" and
    // "1" both count as true because just zero is excluded.
    const int value = text.toInt(&ok);
    return ok && value != 0;
}

// The counterpart of ReadBoolean: "-1" comes back as true because it is a number other than zero.
QString WriteBoolean(bool AValue)
{
    return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

// The place of the next separator in ALine from AFrom, -1 when there is none. The separator's first
// character is rare in text, so a vector search for it does most of the work.
qsizetype FindSeparator(QStringView ALine, qsizetype AFrom)
{
    const QStringView separator(OutputFileSeparator);
    for (;;) {
        const qsizetype at = ALine.indexOf(separator.front(), AFrom);
        // A first character too near the end cannot begin a whole separator, and a later one would
        // be nearer still, so the search ends here. The test also keeps the slice below inside the
        // line.
        if (at < 0 || at + separator.size() > ALine.size())
            return -1;
        if (ALine.sliced(at, separator.size()) == separator)
            return at;
        // Moves on by a single character, since the real separator may begin inside the stretch
        // that just failed to match.
        AFrom = at + 1;
    }
}

// The fields of a line: each the text before the next separator, the last one everything that remains.
int TakeFields(QStringView ALine, int ACount, QStringView *AFields)
{
    // The fields are views into ALine, so its text has to outlive them. At least one field is
    // returned, even for an empty line. With ACount 6 and seven parts, the sixth field holds the
    // last two parts with the separator between them.
    const qsizetype separatorSize = QStringView(OutputFileSeparator).size();
    qsizetype from = 0;
    int count = 0;
    while (count < ACount - 1) {
        const qsizetype at = FindSeparator(ALine, from);
        if (at < 0)
            break;
        AFields[count++] = ALine.sliced(from, at - from);
        from = at + separatorSize;
    }
    AFields[count++] = ALine.sliced(from);
    return count;
}

// Gives no value for text that is not a number or does not fit an int, so that a caller can tell a
// damaged field from a real 0.
std::optional<int> StrictInteger(QStringView AText)
{
    bool ok = false;
    const int value = AText.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// Turns the bytes into UTF-16 text and walks it line by line. A line starting with "s:" or "x:"
// opens a tab, and other lines are hits of the tab opened last. A hit line that cannot be used is
// passed over, so it does not cost its neighbours.
std::vector<TOutputFileTab> ParseOutputFile(const QByteArray &ABytes)
{
    std::vector<TOutputFileTab> tabs;
    qsizetype start = 0;
    // The byte order mark is optional; without it the bytes are still read as little-endian
    // UTF-16.
    if (ABytes.size() >= 2 && uchar(ABytes[0]) == 0xFF && uchar(ABytes[1]) == 0xFE)
        start = 2;
    // A trailing odd byte is no character.
    const qsizetype units = (ABytes.size() - start) / 2;
    // Left uninitialized because both branches below write every one of its units.
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        std::memcpy(out, ABytes.constData() + start, std::size_t(units) * 2);
    else {
        const auto *bytes = reinterpret_cast<const uchar *>(ABytes.constData()) + start;
        for (qsizetype i = 0; i < units; ++i)
            out[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    const QStringView all(text);
    const qsizetype size = all.size();
    qsizetype from = 0;
    QString lastFilename;
    QStringView fields[9];
    // Both places are kept from line to line. Once a character is not found its place stays -1 and
    // it is not looked for again, so a file with one kind of line end is not scanned to its end
    // for each line.
    qsizetype nextCR = all.indexOf(QLatin1Char('\r'));
    qsizetype nextLF = all.indexOf(QLatin1Char('\n'));
    while (from < size) {
        // The next CR and LF, each searched again only once passed.
        if (nextCR >= 0 && nextCR < from)
            nextCR = all.indexOf(QLatin1Char('\r'), from);
        if (nextLF >= 0 && nextLF < from)
            nextLF = all.indexOf(QLatin1Char('\n'), from);
        qsizetype end = size;
        if (nextCR >= 0)
            end = nextCR;
        if (nextLF >= 0 && nextLF < end)
            end = nextLF;
        const QStringView line = all.sliced(from, end - from);
        from = end;
        // CR, LF and CR followed by LF each end one line. An empty line has no separator and is
        // dropped further down.
        if (from < size && all[from] == QLatin1Char('\r'))
            ++from;
        if (from < size && all[from] == QLatin1Char('\n'))
            ++from;
        // This form carries the search text alone and leaves the other members at their defaults.
        // It is tested before the separator check because it needs no separator.
        if (line.startsWith(QLatin1String("s:"))) {
            TOutputFileTab tab;
            tab.FindWhat = line.sliced(2).toString();
            tabs.push_back(std::move(tab));
            continue;
        }
        if (FindSeparator(line, 0) < 0)
            continue;
        if (line.startsWith(QLatin1String("x:"))) {
            const int count = TakeFields(line.sliced(2), 9, fields);
            // The fields array is reused from line to line, so entries from count on may still
            // view an earlier line. A short header gets empty text for them instead, which
            // ReadBoolean takes as false.
            const auto field = [&](int AIndex) {
                return AIndex < count ? fields[AIndex].toString() : QString();
            };
            TOutputFileTab tab;
            tab.FindWhat = field(0);
            tab.FileType = field(1);
            tab.Directories = field(2);
            tab.CaseSensitive = ReadBoolean(field(3));
            tab.WholeWords = ReadBoolean(field(4));
            tab.IncludeSubdirectories = ReadBoolean(field(5));
            tab.EngineName = field(6);
            tab.ShowOnlyResult = ReadBoolean(field(7));
            tab.IgnoreComments = ReadBoolean(field(8));
            tabs.push_back(std::move(tab));
            continue;
        }
        // A hit ahead of the first tab header has no tab to go to.
        if (tabs.empty())
            continue;
        const int count = TakeFields(line, 6, fields);
        // File name, line, character, text and search text are required; the sixth field, the
        // length, may be absent.
        if (count < 5)
            continue;
        const std::optional<int> lineNumber = StrictInteger(fields[1]);
        const std::optional<int> character = StrictInteger(fields[2]);
        // A negative line is refused, since AddLine takes -1 as the mark of a message and would
        // not make a hit of it.
        if (!lineNumber || !character || *lineNumber < 0)
            continue;
        TOutputFileHit hit;
        // Hits of one file share its name.
        if (fields[0] != lastFilename)
            lastFilename = fields[0].toString();
        hit.Filename = lastFilename;
        hit.Line = *lineNumber;
        hit.Character = *character;
        hit.Text = fields[3].toString();
        std::vector<TOutputFileHit> &hits = tabs.back().Hits;
        // So do the hits of one search.
        if (!hits.empty() && fields[4] == hits.back().SearchString)
            hit.SearchString = hits.back().SearchString;
        else
            hit.SearchString = fields[4].toString();
        // The fallback for a line without a usable length: the search text "for" gives 3. A sixth
        // field that is a number replaces it, as the match may differ in length from the search
        // text.
        hit.Length = int(hit.SearchString.size());
        if (count > 5)
            if (const std::optional<int> length = StrictInteger(fields[5]))
                hit.Length = *length;
        hits.push_back(std::move(hit));
    }
    return tabs;
}

// Writes what ParseOutputFile reads: an "x:" line with nine fields for a tab, then a line with six
// fields for each of its hits. The order of the fields has to be changed in both functions
// together.
QByteArray FormatOutputFile(const std::vector<TOutputFileTab> &ATabs)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (const TOutputFileTab &tab : ATabs) {
        text += QStringLiteral("x:") +
                QStringList{tab.FindWhat,
                            tab.FileType,
                            tab.Directories,
                            WriteBoolean(tab.CaseSensitive),
                            WriteBoolean(tab.WholeWords),
                            WriteBoolean(tab.IncludeSubdirectories),
                            tab.EngineName,
                            WriteBoolean(tab.ShowOnlyResult),
                            WriteBoolean(tab.IgnoreComments)}
                    .join(Separator) +
                crlf;
        for (const TOutputFileHit &hit : tab.Hits)
            text += QStringList{hit.Filename, QString::number(hit.Line), QString::number(hit.Character),
                                hit.Text,     hit.SearchString,          QString::number(hit.Length)}
                        .join(Separator) +
                    crlf;
    }
    QByteArray bytes;
    // Two bytes for the byte order mark and two for each UTF-16 unit, so three characters take 8
    // bytes.
    bytes.reserve(2 + text.size() * 2);
    bytes.append(char(0xFF));
    bytes.append(char(0xFE));
    for (const QChar c : std::as_const(text)) {
        // The low byte goes first whatever the machine's own order is: 0x0416 is written as 16 04.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void TOutput::WriteOutputFile()
{
    // The old file is removed before the checks, so that with saving switched off, no pages or no
    // hits, the next start finds no outdated results.
    const QString filename = GetSettingsFileName(3);
    if (QFile::exists(filename))
        QFile::remove(filename);
    if (!OptionsContainer()->OutputSaveTabs() || FPageControl->PageCount() == 0)
        return;
    std::vector<TOutputFileTab> tabs;
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i) {
        TOutputTabSheet *tab = Tab(i);
        if (!tab || !tab->IsResultTab() || !tab->FVirtualDrawTree)
            continue;
        TOutputFileTab stored;
        stored.FindWhat = tab->FFindWhat;
        stored.FileType = tab->FFileType;
        stored.Directories = tab->FDirectories;
        stored.CaseSensitive = tab->FSearchCaseSensitive;
        stored.WholeWords = tab->FWholeWordsOnly;
        stored.IncludeSubdirectories = tab->FIncludeSubdirectories;
        stored.EngineName = SearchEngineToString(tab->FSearchEngine);
        stored.ShowOnlyResult = tab->FShowOnlyResult;
        stored.IgnoreComments = tab->FSearchIgnoreComments;
        // File nodes, message lines and bookmarks have no search text, so this test leaves just
        // the hits of a search.
        const auto add = [&](const TOutputTreeModel::TNode &ANode) {
            if (ANode.Data.SearchString.isEmpty())
                return;
            stored.Hits.push_back({ANode.Data.Filename, ANode.Data.Line, ANode.Data.Character,
                                   ANode.Data.Text, ANode.Data.SearchString, ANode.Data.Length});
        };
        // Grouped hits lie below their file node and ungrouped ones at the top, so both levels are
        // visited. The file nodes are not stored; AddShownLine makes them again on loading.
        for (const auto &node : tab->FVirtualDrawTree->Model()->Root()->Children) {
            add(*node);
            for (const auto &child : node->Children)
                add(*child);
        }
        if (!stored.Hits.empty())
            tabs.push_back(std::move(stored));
    }
    if (tabs.empty())
        return;
    // A temporary file replaces the old one only when it was written whole.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatOutputFile(tabs)) < 0 || !file.commit())
        ShowError(file.errorString());
}

// Parses the whole file first, then opens a tree for each stored tab and adds its hits directly
// through AddLine. A file that is absent or cannot be opened leaves the pane as it is, without a
// message.
void TOutput::ReadOutputFile()
{
    const QString filename = GetSettingsFileName(3);
    QFile file(filename);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QElapsedTimer stopWatch;
    stopWatch.start();
    const std::vector<TOutputFileTab> tabs = ParseOutputFile(bytes);
    std::unique_ptr<TProgressDialog> progress;
    // Does nothing in the first second, so a quick load shows no dialog. After that the dialog is
    // made once, and handling the waiting events keeps the windows painted. The clock also covers
    // the parsing.
    const auto keepAlive = [&] {
        if (stopWatch.elapsed() <= 1000)
            return;
        if (!progress) {
            progress = std::make_unique<TProgressDialog>(
                MainForm(), LanguageDataModule->GetConstant(QStringLiteral("LoadingOutput")), false, false);
            progress->show();
        }
        QCoreApplication::processEvents();
    };
    TVirtualDrawTree *tree = nullptr;
    for (const TOutputFileTab &tab : tabs) {
        keepAlive();
        // Closes the bracket of the tree filled before; the last tree gets its EndUpdate after the
        // loop.
        if (tree)
            tree->EndUpdate();
        tree = AddTreeView(tab.FindWhat, tab.FileType, tab.Directories, tab.IgnoreComments, tab.CaseSensitive,
                           tab.WholeWords, tab.IncludeSubdirectories, tab.ShowOnlyResult, tab.EngineName,
                           nullptr, false);
        tree->BeginUpdate();
        // Makes Filling answer true for this tree until the mark is taken back after its last hit.
        FOwnFillTree = tree;
        int count = 0;
        for (const TOutputFileHit &hit : tab.Hits) {
            // The clock is looked at once in 4096 hits, which keeps a tab with many hits
            // responsive at little cost.
            if (++count % 4096 == 0)
                keepAlive();
            // The stored text of a far hit was shifted and cut when first shown: it stays as it is.
            if (hit.Character >= 256) {
                // Passing character 1 keeps OutputHitText from shifting the text a second time. A
                // hit at character 300 was stored with text that starts at character 290, so its
                // match begins at 11, the value put back below with the real character.
                AddLine(tree, hit.Filename, hit.Line, 1, hit.Text, hit.SearchString, hit.Length);
                auto &children = tree->Model()->Root()->Children;
                // AddLine appends, so the new node is the last one at the top or, when grouped,
                // the last child of the last file node.
                TOutputTreeModel::TNode *last = children.back().get();
                if (!last->Children.empty())
                    last = last->Children.back().get();
                last->Data.Character = hit.Character;
                last->Data.TextCharacter = 11;
                last->Data.Text = hit.Text;
            } else
                AddLine(tree, hit.Filename, hit.Line, hit.Character, hit.Text, hit.SearchString, hit.Length);
        }
        FOwnFillTree = nullptr;
    }
    if (tree)
        tree->EndUpdate();
    // Acts on the active tab, which is the one AddTreeView activated last.
    AutoExpand();
    SetOptions();
}
