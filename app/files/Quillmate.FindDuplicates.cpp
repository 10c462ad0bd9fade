#include "app/files/Quillmate.FindDuplicates.h"

#include "app/files/Quillmate.Dialog.FindDuplicates.h"
#include "app/files/Vimbrel.Diff.h"
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Format.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace {

// Whether the locale puts ASCII letters into lower case as ASCII does (a Turkic one makes "I" a
// dotless i): then a line of ASCII alone is folded here, character by character, as the locale would.
bool FoldsASCIIPlainly(const QLocale &ALocale)
{
    return ALocale.toLower(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) ==
           QLatin1String("abcdefghijklmnopqrstuvwxyz");
}

} // namespace

TSourceFile::TSourceFile(const QString &AFilename, const TFindDuplicatesOptions &AOptions, QString *AError)
    : FFilename(AFilename)
{
    TWrenpadLines lines;
    try {
        lines.LoadFromFile(AFilename);
    } catch (const Exception &AException) {
        if (AError)
            *AError = AException.Message();
        return;
    } catch (const std::exception &AException) {
        if (AError)
            *AError = QString::fromUtf8(AException.what());
        return;
    }
    const int minimum = std::max(1, AOptions.MinimumCharacters);
    const QLocale locale;
    const bool plainFold = !AOptions.IgnoreCase || FoldsASCIIPlainly(locale);
    std::size_t room = 0;
    for (const TWrenpadStringRecord &record : lines.Items())
        if (record.TextLine.size() >= minimum)
            room += std::size_t(record.TextLine.size());
    FLineText.reserve(room);
    FSourceLines.resize(std::size_t(lines.Count()));
    // Each line's normalised form is appended to the text; its length waits in FHash until the text
    // has stopped growing and the views can be taken.
    std::size_t index = 0;
    for (const TWrenpadStringRecord &record : lines.Items()) {
        TSourceLine &line = FSourceLines[index];
        line.FOriginalLine = record.TextLine;
        line.FLineNumber = int(index++);
        const QString &text = line.FOriginalLine;
        if (text.size() < minimum)
            continue;
        const std::size_t start = FLineText.size();
        const char16_t *chars = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *const end = chars + text.size();
        if (plainFold && std::all_of(chars, end, [](char16_t c) { return c < 0x80; })) {
            for (; chars != end; ++chars) {
                const char16_t c = *chars;
                // QChar::isSpace over ASCII.
                if (AOptions.IgnoreBlanks && (c == u' ' || (c >= u'\t' && c <= u'\r')))
                    continue;
                FLineText.push_back(AOptions.IgnoreCase && c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            }
        } else {
            // The white space goes first: case folding may depend on the characters around a letter.
            QString normal = AOptions.IgnoreBlanks ? RemoveWhiteSpace(text) : text;
            if (AOptions.IgnoreCase)
                normal = locale.toLower(normal);
            const char16_t *from = reinterpret_cast<const char16_t *>(normal.constData());
            FLineText.insert(FLineText.end(), from, from + normal.size());
        }
        line.FHash = std::uint32_t(FLineText.size() - start);
    }
    const char16_t *at = FLineText.data();
    for (TSourceLine &line : FSourceLines) {
        line.FLine = QStringView(at, qsizetype(line.FHash));
        at += line.FHash;
        line.FHash = HashLowBytesFNV1a(QString::fromRawData(line.FLine.data(), line.FLine.size()));
    }
}

std::vector<TDuplicateBlock> FindDuplicateBlocks(const std::vector<std::int32_t> &AIds1,
                                                 const std::vector<std::int32_t> &AIds2, int AMinimumBlockSize,
                                                 bool AScanHorizontally, bool AScanVertically)
{
    std::vector<TDuplicateBlock> blocks;
    if (!AScanHorizontally && !AScanVertically)
        return blocks;
    const std::int64_t rows1 = std::int64_t(AIds1.size());
    const std::int64_t rows2 = std::int64_t(AIds2.size());
    const std::int64_t minimum = std::max(1, AMinimumBlockSize);
    // The second file's lines by number: where each number stands, in line order.
    std::int32_t maxId = 0;
    for (const std::int32_t id : AIds2)
        maxId = std::max(maxId, id);
    std::vector<std::int64_t> starts(std::size_t(maxId) + 2, 0);
    for (const std::int32_t id : AIds2)
        if (id > 0)
            ++starts[std::size_t(id) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    std::vector<std::int64_t> positions(std::size_t(starts.back()));
    {
        std::vector<std::int64_t> next(starts.begin(), starts.end() - 1);
        for (std::int64_t j = 0; j < rows2; ++j)
            if (const std::int32_t id = AIds2[std::size_t(j)]; id > 0)
                positions[std::size_t(next[std::size_t(id)]++)] = j;
    }
    const auto equal = [&](std::int64_t I, std::int64_t J) {
        const std::int32_t id = AIds1[std::size_t(I)];
        return id > 0 && id == AIds2[std::size_t(J)];
    };
    // Each run is followed from its first cell only: a match whose upper-left neighbour matches too
    // belongs to a run that starts earlier on its diagonal.
    for (std::int64_t i = 0; i < rows1; ++i) {
        const std::int32_t id = AIds1[std::size_t(i)];
        if (id <= 0 || id > maxId)
            continue;
        for (std::int64_t at = starts[std::size_t(id)]; at < starts[std::size_t(id) + 1]; ++at) {
            const std::int64_t j = positions[std::size_t(at)];
            if (i > 0 && j > 0 && equal(i - 1, j - 1))
                continue;
            std::int64_t length = 1;
            while (i + length < rows1 && j + length < rows2 && equal(i + length, j + length))
                ++length;
            if (length < minimum)
                continue;
            const std::int64_t offset = i - j;
            if ((offset > 0 && !AScanVertically) || (offset < 0 && !AScanHorizontally))
                continue;
            blocks.push_back({i, j, length});
        }
    }
    // The vertical scan's diagonals first (the main one included when it runs), then the horizontal
    // scan's, each from the main diagonal outwards and along it in line order.
    const auto order = [AScanVertically](const TDuplicateBlock &ABlock) {
        const std::int64_t offset = ABlock.First - ABlock.Second;
        const bool vertical = offset > 0 || (offset == 0 && AScanVertically);
        return std::make_tuple(vertical ? 0 : 1, vertical ? offset : -offset, ABlock.First);
    };
    std::sort(blocks.begin(), blocks.end(),
              [&order](const TDuplicateBlock &A, const TDuplicateBlock &B) { return order(A) < order(B); });
    return blocks;
}

namespace {

TFindDuplicatesOptions FindDuplicatesOptionsOf(TFindDuplicatesDialog *ADialog)
{
    return ADialog ? ADialog->Options() : TFindDuplicatesOptions();
}

} // namespace

TFindDuplicates::TFindDuplicates(const QStringList &AFilenames, const TFindDuplicatesOptions &AOptions)
    : FFilenames(AFilenames), FOptions(AOptions)
{
}

TFindDuplicates::TFindDuplicates(const QString &AInputFolder, const QString &AFileMask,
                                 const TFindDuplicatesOptions &AOptions)
    : FOptions(AOptions)
{
    // An empty piece names no folder: it adds nothing rather than the current folder.
    for (const QString &folder : AInputFolder.split(QLatin1Char(';')))
        GetFileList(folder, AFileMask, FFilenames, FOptions.IncludeSubdirectories);
}

TFindDuplicates::TFindDuplicates(const QStringList &AFilenames, TFindDuplicatesDialog *ADialog)
    : TFindDuplicates(AFilenames, FindDuplicatesOptionsOf(ADialog))
{
}

TFindDuplicates::TFindDuplicates(const QString &AInputFolder, const QString &AFileMask,
                                 TFindDuplicatesDialog *ADialog)
    : TFindDuplicates(AInputFolder, AFileMask, FindDuplicatesOptionsOf(ADialog))
{
}

TFindDuplicates::~TFindDuplicates() = default;

TSourceFile TFindDuplicates::ReadFile(const QString &AFilename)
{
    if (FUnreadable.count(AFilename)) {
        TSourceFile empty;
        empty.FFilename = AFilename;
        return empty;
    }
    QString error;
    TSourceFile file(AFilename, FOptions, &error);
    if (!error.isEmpty()) {
        FUnreadable.insert(AFilename);
        ShowError(error);
        file.FFilename = AFilename;
    }
    return file;
}

void TFindDuplicates::ReportBlock(const TSourceFile &AFile1, const TSourceFile &AFile2,
                                  const TDuplicateBlock &ABlock)
{
    const TSourceLine &first = AFile1.FSourceLines[std::size_t(ABlock.First)];
    const TSourceLine &second = AFile2.FSourceLines[std::size_t(ABlock.Second)];
    FProcessOutput << Format(QStringLiteral("%s (Line %d)"), {AFile1.FFilename, first.FLineNumber + 1});
    FProcessOutput << Format(QStringLiteral("%s (Line %d)"), {AFile2.FFilename, second.FLineNumber + 1});
    for (std::int64_t i = 0; i < ABlock.Length; ++i)
        FProcessOutput << AFile1.FSourceLines[std::size_t(ABlock.First + i)].FOriginalLine;
    FProcessOutput << QString();
}

bool TFindDuplicates::ComparePair(const TSourceFile &AFile1, const TSourceFile &AFile2)
{
    FProcessOutput.clear();
    // Both files' lines numbered through one table: equal numbers exactly for equal keys.
    TCompareLineIdentities identities(AFile1.FSourceLines.size() + AFile2.FSourceLines.size());
    const auto numbers = [&identities](const TSourceFile &AFile) {
        // The keys that can match, in line order, numbered in one pass that fetches the table's slots
        // ahead of their lookups; their text stays in the file while the table lives.
        std::vector<QStringView> keys;
        keys.reserve(AFile.FSourceLines.size());
        for (const TSourceLine &line : AFile.FSourceLines)
            if (!line.FLine.isEmpty())
                keys.push_back(line.FLine);
        std::vector<std::intptr_t> found(keys.size());
        identities.InternAll(keys.data(), keys.size(), found.data());
        std::vector<std::int32_t> ids;
        ids.reserve(AFile.FSourceLines.size());
        std::size_t next = 0;
        for (const TSourceLine &line : AFile.FSourceLines)
            ids.push_back(line.FLine.isEmpty() ? 0 : std::int32_t(found[next++]));
        return ids;
    };
    const std::vector<std::int32_t> ids1 = numbers(AFile1);
    const std::vector<std::int32_t> ids2 = numbers(AFile2);
    const std::vector<TDuplicateBlock> blocks = FindDuplicateBlocks(
        ids1, ids2, FOptions.MinimumBlockSize, FOptions.ScanHorizontally, FOptions.ScanVertically);
    for (const TDuplicateBlock &block : blocks)
        ReportBlock(AFile1, AFile2, block);
    return !blocks.empty();
}

QString TFindDuplicates::Execute(TMyProgressBar *AProgressBar)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    FOutput.clear();
    const qsizetype count = FFilenames.size();
    bool shown = false;
    try {
        if (AProgressBar) {
            AProgressBar->Show(std::int64_t(count) * (count - 1) / 2);
            shown = true;
        }
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i + 1 < count; ++i) {
            // The first file of the pairs stays read while it meets every later one.
            const TSourceFile file1 = ReadFile(FFilenames[i]);
            for (qsizetype j = i + 1; j < count; ++j) {
                const TSourceFile file2 = ReadFile(FFilenames[j]);
                if (ComparePair(file1, file2)) {
                    QString text;
                    for (const QString &line : std::as_const(FProcessOutput))
                        text += line + QLatin1Char('\n');
                    FOutput << text;
                }
                if (AProgressBar)
                    AProgressBar->StepIt();
                // The gauge shows and the window paints; no input runs in the middle of the search.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
    } catch (const Exception &AException) {
        ShowError(AException.Message());
    } catch (const std::exception &AException) {
        ShowError(QString::fromUtf8(AException.what()));
    }
    if (shown)
        AProgressBar->Hide();
    QString result;
    for (const QString &item : std::as_const(FOutput))
        result += item + QLatin1Char('\n');
    return result;
}
