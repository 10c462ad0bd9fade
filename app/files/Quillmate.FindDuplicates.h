#pragma once
// Find duplicates: blocks of consecutive lines that two files share, for every pair of a set of files
// (the open files of a column, or the files below folders that match a mask), reported as plain text
// with their place in both files and their lines.
//
// Lines are equal exactly when their keys are (the line as read, white space removed with Ignore
// blanks, lower case with Ignore case); the keys are numbered through a table, so that no hash
// collision can make two different lines equal. A block is a run of equal lines along one diagonal
// of the pair's match grid; only the matching cells are visited, so a pair costs memory by its
// lines and time by its matches, never by the product of its line counts.

#include "platform/LargeMemory.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <set>
#include <vector>

class TFindDuplicatesDialog;
class TMyProgressBar;

// The choices a run takes from the dialog.
struct TFindDuplicatesOptions
{
    bool IgnoreCase = true;
    bool IgnoreBlanks = true;
    bool IncludeSubdirectories = true;
    bool ScanHorizontally = true;
    bool ScanVertically = false;
    int MinimumBlockSize = 3;
    int MinimumCharacters = 5;
};

// One line of a compared file.
struct TSourceLine
{
    std::uint32_t FHash = 0; // of FLine
    int FLineNumber = 0;     // from 0
    QString FOriginalLine;
    // The normalised line as the comparison sees it: empty for a line shorter than the minimum, else
    // the line without its white space when Ignore blanks is on, in lower case when Ignore case is.
    // It stands in its file's FLineText; empty lines never match.
    QStringView FLine;
};

// One file, read as the editor reads it (byte-order mark, else UTF-8 when valid, else Windows-1252).
// Its lines' normalised forms stand one after the other in one text of the file's, so that reading a
// file of many lines takes two large blocks of fresh memory, not a string or two per line.
class TSourceFile
{
public:
    TSourceFile() = default;
    // A file that cannot be read has no lines; AError (when given) receives the reason.
    TSourceFile(const QString &AFilename, const TFindDuplicatesOptions &AOptions, QString *AError = nullptr);
    // Moved, the lines keep their place in the text; a copy would not.
    TSourceFile(TSourceFile &&) noexcept = default;
    TSourceFile &operator=(TSourceFile &&) noexcept = default;
    TSourceFile(const TSourceFile &) = delete;
    TSourceFile &operator=(const TSourceFile &) = delete;

    const QString &Filename() const { return FFilename; }
    const TLargeVector<TSourceLine> &SourceLines() const { return FSourceLines; }
    int RowCount() const { return int(FSourceLines.size()); }

    QString FFilename;
    TLargeVector<TSourceLine> FSourceLines;
    TLargeVector<char16_t> FLineText;
};

// A block of a pair: first-file index, second-file index (both from 0) and length.
struct TDuplicateBlock
{
    std::int64_t First = 0;
    std::int64_t Second = 0;
    std::int64_t Length = 0;
    bool operator==(const TDuplicateBlock &) const = default;
};

// The blocks of two sequences of line numbers (0: a line that matches nothing), in the order of the
// diagonal scans: with AScanVertically the diagonals where the first index is at least the second,
// from the main diagonal outwards, then with AScanHorizontally those where it is at most the second;
// the main diagonal is reported once when both scans are on. Along a diagonal, blocks come in line
// order; each is a maximal run of at least AMinimumBlockSize equal lines.
std::vector<TDuplicateBlock> FindDuplicateBlocks(const std::vector<std::int32_t> &AIds1,
                                                 const std::vector<std::int32_t> &AIds2, int AMinimumBlockSize,
                                                 bool AScanHorizontally, bool AScanVertically);

class TFindDuplicates
{
public:
    // Takes over the list of file names.
    TFindDuplicates(const QStringList &AFilenames, TFindDuplicatesDialog *ADialog);
    // The files of each ";"-separated folder in turn that match the mask, with their subfolders when
    // the dialog says so (hidden entries skipped).
    TFindDuplicates(const QString &AInputFolder, const QString &AFileMask, TFindDuplicatesDialog *ADialog);
    TFindDuplicates(const QStringList &AFilenames, const TFindDuplicatesOptions &AOptions);
    TFindDuplicates(const QString &AInputFolder, const QString &AFileMask, const TFindDuplicatesOptions &AOptions);
    ~TFindDuplicates();

    // Compares every pair of files (i < j) and returns the report: one item per pair with blocks,
    // each item followed by a line break. The gauge takes one step per pair; a file that cannot be
    // read shows its error once and counts as empty.
    QString Execute(TMyProgressBar *AProgressBar);

    const QStringList &Filenames() const { return FFilenames; }
    const TFindDuplicatesOptions &Options() const { return FOptions; }

private:
    // The pair's report lines; false when it has no block.
    bool ComparePair(const TSourceFile &AFile1, const TSourceFile &AFile2);
    void ReportBlock(const TSourceFile &AFile1, const TSourceFile &AFile2, const TDuplicateBlock &ABlock);
    TSourceFile ReadFile(const QString &AFilename);

    QStringList FFilenames;
    QStringList FOutput;
    QStringList FProcessOutput;
    TFindDuplicatesOptions FOptions;
    // Files whose error was shown: they count as empty from then on.
    std::set<QString> FUnreadable;
};
