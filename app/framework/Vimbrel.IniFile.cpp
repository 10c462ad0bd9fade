/*
 * Keeps an INI file in memory as a list of lines and writes it back whole. TIniFile is the outer
 * layer: its readers and writers call EnsureLoaded, work on the lines through TIniItems, and note
 * changes in FModified for FlushBuffers to save. TIniItems splits a line into name and value only
 * when a lookup reaches it, and finds sections through TSectionItems, a hash table holding the
 * line number after each header. Inserting or deleting lines must therefore shift those numbers,
 * and FLastSection must be reset when an entry is removed. Saving goes through a temporary file
 * and a rename.
 */
#include "app/framework/Vimbrel.IniFile.h"

#include "platform/Encoding.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// Upper case of every UTF-16 code unit, built once.
const std::array<char16_t, 65536> &UpperCaseTable()
{
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        // The counter is an int because a char16_t would wrap to 0 after 65535 and the loop would
        // not end.
        for (int c = 0; c < 65536; ++c)
            t[c] = QChar(static_cast<char16_t>(c)).toUpper().unicode();
        return t;
    }();
    return table;
}

// Characters AFrom..ATo removed from the start and/or the end.
QString TrimRange(const QString &AText, char16_t AStartLow, char16_t AStartHigh, char16_t AEndLow,
                  char16_t AEndHigh)
{
    // The kept text is the half-open range b..e. A range whose low bound lies above its high
    // bound, such as 1..0, matches no character and so switches trimming off at that side.
    qsizetype b = 0;
    qsizetype e = AText.size();
    while (b < e && AText[b].unicode() >= AStartLow && AText[b].unicode() <= AStartHigh)
        ++b;
    while (e > b && AText[e - 1].unicode() >= AEndLow && AText[e - 1].unicode() <= AEndHigh)
        --e;
    if (b == 0 && e == AText.size())
        return AText;
    return AText.mid(b, e - b);
}

QString TrimLeftBlanks(const QString &AText)
{
    // Characters 1 to 32 only; nothing is trimmed at the end (an empty end range).
    return TrimRange(AText, 1, 32, 1, 0);
}

// A line still unparsed comes back as it was read, less its leading blanks. Text builds the same
// forms in its own loop, so a change here has to be made there too.
QString Rendered(const TIniItem &AItem)
{
    switch (AItem.FKeyType) {
    case TIniKeyType::ikIdent:
        return AItem.FIdentStr + QLatin1Char('=') + AItem.FValueStr;
    case TIniKeyType::ikSection:
        return QLatin1Char('[') + AItem.FIdentStr + QLatin1Char(']');
    case TIniKeyType::ikRawIdent:
    case TIniKeyType::ikEmptyIdent:
        return AItem.FIdentStr;
    case TIniKeyType::ikBlank:
        break;
    }
    return QString();
}

// Counts the UTF-16 units Rendered would give without building the string: "a=10" is 1 + 1 + 2 =
// 4. Text reserves its buffer from the sum.
qsizetype RenderedLength(const TIniItem &AItem)
{
    switch (AItem.FKeyType) {
    case TIniKeyType::ikIdent:
        return AItem.FIdentStr.size() + 1 + AItem.FValueStr.size();
    case TIniKeyType::ikSection:
        return AItem.FIdentStr.size() + 2;
    case TIniKeyType::ikRawIdent:
    case TIniKeyType::ikEmptyIdent:
        return AItem.FIdentStr.size();
    case TIniKeyType::ikBlank:
        break;
    }
    return 0;
}

// The permissions an ordinarily created file would get: with a umask of 022, 0666 becomes 0644.
mode_t NewFileMode()
{
    // The process's umask, read once (setting it is the only way to read it).
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// The error number is passed by value because the clean-up calls made before this one, close and
// unlink, may overwrite errno.
[[noreturn]] void RaiseCreateError(const QString &AFileName, int AErrno)
{
    throw EIniFileError(
        QStringLiteral("Cannot create file \"%1\". %2")
            .arg(QDir::toNativeSeparators(AFileName), QString::fromLocal8Bit(std::strerror(AErrno))));
}

// The new text goes to a temporary file beside the old one, which is replaced by a rename only when
// the whole text is on disk: a failed or interrupted write leaves the previous file as it was. Every
// write is checked, since a short write (a full disk, a size limit) must not pass as success.
void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes)
{
    QString target = AFileName;
    const QFileInfo info(AFileName);
    if (info.isSymLink())
        target = info.symLinkTarget(); // replace the file the link points to, not the link
    const QFileInfo targetInfo(target);
    const QByteArray nativeTarget = QFile::encodeName(target);
    // A file the user made read-only stays as it is, as it would were it written in place.
    if (targetInfo.exists() && ::access(nativeTarget.constData(), W_OK) != 0)
        RaiseCreateError(AFileName, errno);
    // The temporary file lies in the target's own folder because a rename cannot cross file
    // systems. mkstemp writes the real name over the XXXXXX, so the buffer must be writable and is
    // used again by unlink and rename.
    QByteArray temp = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                        targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        RaiseCreateError(AFileName, errno);
    // For failures while the descriptor is still open: closes it and removes the temporary file,
    // then raises. It does not return, so the code after each call may rely on success.
    const auto fail = [&](int AErrno) {
        ::close(fd);
        ::unlink(temp.constData());
        RaiseCreateError(AFileName, AErrno);
    };
    struct stat st = {};
    // mkstemp creates the file with access for the owner alone. Without this step the rename would
    // replace the old file's permissions with those.
    const mode_t mode = ::stat(nativeTarget.constData(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0)
        fail(errno);
    const char *data = ABytes.constData();
    qsizetype left = ABytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            // A signal arrived before any byte was written, so the same piece is simply tried
            // again.
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // write may take less than it was given: if 60 of 100 bytes are taken, the next round
        // sends the other 40.
        data += n;
        left -= n;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on a file whose contents were not yet stored.
    if (::fsync(fd) != 0)
        fail(errno);
    // A late write error can still show up here. This path does not use fail, which would close
    // the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        RaiseCreateError(AFileName, error);
    }
    if (::rename(temp.constData(), nativeTarget.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        RaiseCreateError(AFileName, error);
    }
}

} // namespace

bool IniNamesEqual(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Rotates the hash left by two bits and mixes in each upper-cased unit: "ab" and "AB" both give
// 65, then 260 xor 66 = 326. Names that IniNamesEqual takes as equal must hash alike, or Find
// searches the wrong bucket.
quint32 IniNameHash(const QString &AName)
{
    const auto &upper = UpperCaseTable();
    quint32 h = 0;
    for (QChar c : AName)
        h = ((h << 2) | (h >> 30)) ^ upper[c.unicode()];
    return h;
}

// ---------------------------------------------------------------------------------------------------
// TSectionItems

TSectionItems::TSectionItems(TCompareFunction ACompare, THashOfFunction AHash)
    : FCompare(ACompare), FHash(AHash)
{}

TSectionItems::~TSectionItems()
{
    Clear();
}

// AIndex is the line after the header. New entries go to the front of their bucket, so of two
// entries with the same name Find answers the one added last: after loading, the lower of two
// equal headers.
TSectionItem *TSectionItems::Add(const QString &AName, int AIndex)
{
    auto item = std::make_unique<TSectionItem>();
    item->FIndex = AIndex;
    item->FName = AName;
    auto &head = FBuckets[FHash(AName) & 0xFF];
    item->FNext = std::move(head);
    head = std::move(item);
    return head.get();
}

// The low 8 bits of the hash pick the bucket (326 gives bucket 70). Different names can share it,
// so the name itself is compared as well.
TSectionItem *TSectionItems::Find(const QString &AName) const
{
    for (TSectionItem *p = FBuckets[FHash(AName) & 0xFF].get(); p; p = p->FNext.get())
        if (FCompare(p->FName, AName))
            return p;
    return nullptr;
}

// Matches by address, not by name, so a namesake stays. The entry is freed, and the caller must
// drop its own pointers to it, FLastSection included. The bucket comes from FName, which must not
// change while the entry is in the table.
void TSectionItems::Remove(const TSectionItem *AItem)
{
    std::unique_ptr<TSectionItem> *link = &FBuckets[FHash(AItem->FName) & 0xFF];
    while (*link) {
        if (link->get() == AItem) {
            // The rest of the chain is taken out first, so that assigning to the link frees this
            // one entry and not its successors.
            std::unique_ptr<TSectionItem> next = std::move((*link)->FNext);
            *link = std::move(next);
            return;
        }
        link = &(*link)->FNext;
    }
}

void TSectionItems::ShiftIndexes(int ALine, int ADelta)
{
    for (auto &bucket : FBuckets)
        for (TSectionItem *p = bucket.get(); p; p = p->FNext.get())
            if (p->FIndex > ALine)
                p->FIndex += ADelta;
}

void TSectionItems::Clear()
{
    // Unlink iteratively: a long chain must not unwind recursively.
    for (auto &bucket : FBuckets)
        while (bucket)
            bucket = std::move(bucket->FNext);
}

// ---------------------------------------------------------------------------------------------------
// TIniItems

TIniItems::TIniItems(TCompareFunction ACompare, THashOfFunction AHash)
    : FCompare(ACompare), FHash(AHash), FSections(ACompare, AHash)
{}

TIniItems::~TIniItems() = default;

// Sorts a line into blank, section or raw without looking for "=". Blanks are trimmed at the start
// only, so a header must end in "]" exactly: "[ Main ]" is section "Main", but with a blank after
// the bracket the line is kept as raw text.
TIniItem TIniItems::MakeLine(const QString &ALine)
{
    TIniItem item;
    const QString line = TrimLeftBlanks(ALine);
    if (line.isEmpty()) {
        item.FKeyType = TIniKeyType::ikBlank;
    } else if (line.size() >= 2 && line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
        item.FKeyType = TIniKeyType::ikSection;
        item.FIdentStr = TrimRange(line.mid(1, line.size() - 2), 0, 32, 0, 32);
    } else {
        item.FKeyType = TIniKeyType::ikRawIdent;
        item.FIdentStr = line;
    }
    return item;
}

// Does the work MakeLine put off, at most once per line, since the type changes from ikRawIdent. A
// line without "=" becomes ikEmptyIdent: it is kept and saved but has no name or value to find.
void TIniItems::ParseRaw(TIniItem &AItem)
{
    if (AItem.FKeyType != TIniKeyType::ikRawIdent)
        return;
    const QString line = TrimLeftBlanks(AItem.FIdentStr);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        AItem.FKeyType = TIniKeyType::ikEmptyIdent;
        AItem.FIdentStr = line;
        return;
    }
    AItem.FKeyType = TIniKeyType::ikIdent;
    AItem.FIdentStr = TrimRange(line.left(eq), 1, 0, 1, 32);
    // Spaces belong to the value, while control characters around it are dropped: "Name = x" gives
    // the name "Name" and the value " x", and is saved as "Name= x".
    AItem.FValueStr = TrimRange(line.mid(eq + 1), 1, 31, 0, 31);
    // TIniFile passes IniNameHash as FHash too, so this equals the hash IndexOfIdent computes for
    // the name it looks for.
    AItem.FIdentHash = IniNameHash(AItem.FIdentStr);
}

// Enlarges the capacity in steps, so that adding lines one by one does not reallocate each time:
// 256 becomes 384, then 896, then 1408, and from there a quarter more each time (1760).
void TIniItems::Grow()
{
    const qsizetype capacity = static_cast<qsizetype>(FItems.capacity());
    qsizetype delta;
    if (capacity <= 256)
        delta = 128;
    else if (capacity <= 1024)
        delta = 512;
    else
        delta = capacity / 4;
    FItems.reserve(static_cast<size_t>(capacity + delta));
}

// The one way a line enters the list outside SetText and SetStrings; it keeps the section table in
// step. AIndex may equal Count(), which appends.
void TIniItems::InsertItem(int AIndex, TIniItem AItem)
{
    if (AIndex < 0 || AIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    if (FItems.size() == FItems.capacity())
        Grow();
    const bool isSection = AItem.FKeyType == TIniKeyType::ikSection;
    // Copied now, because the item is moved into the list before the section is registered.
    const QString name = isSection ? AItem.FIdentStr : QString();
    FItems.insert(FItems.begin() + AIndex, std::move(AItem));
    // The shift comes before the new section is added, or the new entry would be moved along with
    // those below it. An append has nothing below it to shift.
    if (AIndex < Count() - 1)
        FSections.ShiftIndexes(AIndex, 1);
    if (isSection) {
        FSections.Add(name, AIndex + 1);
        // A repeated name must now resolve to the newer entry, so the cached one is dropped.
        FLastSection = nullptr;
    }
}

// Rebuilds the table from the top down, so that the lower of two equal headers is found first, as
// after SetText.
void TIniItems::Reindex()
{
    FSections.Clear();
    FLastSection = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].FKeyType == TIniKeyType::ikSection)
            FSections.Add(FItems[i].FIdentStr, i + 1);
}

// Every line ends in CR LF, the last one included; SetText reads that final break back without
// adding a blank line.
QString TIniItems::Text() const
{
    qsizetype length = 0;
    for (const TIniItem &item : FItems)
        length += RenderedLength(item) + 2;
    QString text;
    text.reserve(length);
    for (const TIniItem &item : FItems) {
        switch (item.FKeyType) {
        case TIniKeyType::ikIdent:
            text += item.FIdentStr;
            text += QLatin1Char('=');
            text += item.FValueStr;
            break;
        case TIniKeyType::ikSection:
            text += QLatin1Char('[');
            text += item.FIdentStr;
            text += QLatin1Char(']');
            break;
        case TIniKeyType::ikRawIdent:
        case TIniKeyType::ikEmptyIdent:
            text += item.FIdentStr;
            break;
        case TIniKeyType::ikBlank:
            break;
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

// Replaces all lines. Reading stops at the first NUL character. The text "a=1" followed by CR LF
// gives one line, since the loop ends once the break is consumed.
void TIniItems::SetText(const QString &AText)
{
    Clear();
    qsizetype n = AText.indexOf(QChar(0));
    if (n < 0)
        n = AText.size();
    // Room for lines of about 16 characters; Grow covers shorter ones, and the surplus is given
    // back at the end.
    FItems.reserve(static_cast<size_t>(n / 16));
    const QChar *s = AText.constData();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && s[i].unicode() != CR && s[i].unicode() != LF)
            ++i;
        TIniItem item = MakeLine(QString(s + start, i - start));
        if (i < n) {
            ++i;
            // CR LF, LF CR, CR CR and LF LF are each one line break.
            if (i < n && (s[i].unicode() == CR || s[i].unicode() == LF))
                ++i;
        }
        if (FItems.size() == FItems.capacity())
            Grow();
        // The line is not in the list yet, so Count() is its own index and Count() + 1 the line
        // after it.
        if (item.FKeyType == TIniKeyType::ikSection)
            FSections.Add(item.FIdentStr, Count() + 1);
        FItems.push_back(std::move(item));
    }
    FItems.shrink_to_fit();
}

int TIniItems::Add(const QString &ALine)
{
    InsertItem(Count(), MakeLine(ALine));
    return Count() - 1;
}

void TIniItems::Insert(int AIndex, const QString &ALine)
{
    InsertItem(AIndex, MakeLine(ALine));
}

// Deleting a header leaves its lines in place, where they become part of the section above. Its
// table entry must go before the shift below, while FIndex still matches AIndex + 1.
void TIniItems::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    if (FItems[AIndex].FKeyType == TIniKeyType::ikSection) {
        // The entry of exactly this header: with a repeated header, both entries share the name.
        for (TSectionItem *p = FSections.Find(FItems[AIndex].FIdentStr); p; p = p->FNext.get())
            if (p->FIndex == AIndex + 1 && FCompare(p->FName, FItems[AIndex].FIdentStr)) {
                FSections.Remove(p);
                break;
            }
        FLastSection = nullptr;
    }
    FItems.erase(FItems.begin() + AIndex);
    FSections.ShiftIndexes(AIndex, -1);
}

void TIniItems::Clear()
{
    FItems.clear();
    FSections.Clear();
    FLastSection = nullptr;
}

// Does not parse, so reading a line as text leaves an unparsed one unchanged.
QString TIniItems::GetStrings(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return Rendered(FItems[AIndex]);
}

// Replacing a line moves no others, so the table is rebuilt only when the old or the new line is a
// header.
void TIniItems::SetStrings(int AIndex, const QString &ALine)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    const bool wasSection = FItems[AIndex].FKeyType == TIniKeyType::ikSection;
    FItems[AIndex] = MakeLine(ALine);
    if (wasSection || FItems[AIndex].FKeyType == TIniKeyType::ikSection)
        Reindex();
}

// Parses the line before handing it out, which is why it is not const. The reference holds until
// lines are added or removed.
const TIniItem &TIniItems::GetItems(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    ParseRaw(FItems[AIndex]);
    return FItems[AIndex];
}

QString TIniItems::GetNames(int AIndex)
{
    const TIniItem &item = GetItems(AIndex);
    return item.FKeyType == TIniKeyType::ikIdent ? item.FIdentStr : QString();
}

QString TIniItems::GetValues(int AIndex)
{
    const TIniItem &item = GetItems(AIndex);
    return item.FKeyType == TIniKeyType::ikIdent ? item.FValueStr : QString();
}

void TIniItems::SetValues(int AIndex, const QString &AValue)
{
    // Called for its range check and for parsing; the type tested below is only settled after it.
    // Lines that are not name=value keep their content.
    GetItems(AIndex);
    TIniItem &item = FItems[AIndex];
    if (item.FKeyType == TIniKeyType::ikIdent)
        item.FValueStr = AValue;
}

// Remembers the last section found, as reads tend to ask for the same one many times in a row. The
// cached pointer stays right when lines shift, because FIndex is updated inside the entry itself.
TSectionItem *TIniItems::FindSection(const QString &ASection, bool AForce)
{
    if (FLastSection && FCompare(FLastSection->FName, ASection))
        return FLastSection;
    TSectionItem *found = FSections.Find(ASection);
    if (!found && AForce)
        found = AddSection(ASection);
    FLastSection = found;
    return found;
}

// Answers the line after the header, not the header: first - 1 is the header's line. It equals
// Count() when the header is the last line.
int TIniItems::IndexOfSection(const QString &ASection, bool AForce)
{
    const TSectionItem *section = FindSection(ASection, AForce);
    return section ? section->FIndex : -1;
}

// Searches from the section's first line to the next header and answers the first match. With
// AForce a missing section or name is created, so the result is then a valid line; without it, -1.
int TIniItems::IndexOfIdent(const QString &ASection, const QString &AIdent, bool AForce)
{
    TSectionItem *section = FindSection(ASection, AForce);
    if (!section)
        return -1;
    // Comparing hashes first spares the slower text comparison for nearly all lines that do not
    // match.
    const quint32 hash = FHash(AIdent);
    for (int j = section->FIndex; j < Count(); ++j) {
        TIniItem &item = FItems[j];
        if (item.FKeyType == TIniKeyType::ikSection)
            break;
        ParseRaw(item);
        if (item.FKeyType == TIniKeyType::ikIdent && item.FIdentHash == hash &&
            FCompare(item.FIdentStr, AIdent))
            return j;
    }
    return AForce ? AddIdent(section, AIdent) : -1;
}

int TIniItems::AddIdent(TSectionItem *ASection, const QString &AIdent)
{
    int position = ASection->FIndex;
    for (int j = ASection->FIndex; j < Count(); ++j) {
        TIniItem &item = FItems[j];
        if (item.FKeyType == TIniKeyType::ikSection)
            break;
        ParseRaw(item);
        if (item.FKeyType == TIniKeyType::ikIdent || item.FKeyType == TIniKeyType::ikEmptyIdent)
            position = j + 1;
    }
    TIniItem item;
    item.FKeyType = TIniKeyType::ikIdent;
    item.FIdentStr = TrimRange(AIdent, 0, 32, 0, 32);
    item.FIdentHash = FHash(item.FIdentStr);
    InsertItem(position, std::move(item));
    return position;
}

// The line of the next header at or after AFrom, or Count() when there is none.
int TIniItems::SectionEnd(int AFrom) const
{
    int j = std::max(AFrom, 0);
    while (j < Count() && FItems[j].FKeyType != TIniKeyType::ikSection)
        ++j;
    return j;
}

// With AErase the header goes too; without it the header stays, along with one blank line before
// the next section. Answers false when there is no such section.
bool TIniItems::DeleteSection(const QString &ASection, bool AErase)
{
    TSectionItem *section = FindSection(ASection, false);
    if (!section)
        return false;
    // Read before Remove below, which frees the entry.
    const int first = section->FIndex;
    const int end = SectionEnd(first);
    int from = first;
    int to = end;
    if (AErase) {
        from = first - 1;
        FSections.Remove(section);
    } else if (to > from && FItems[to - 1].FKeyType == TIniKeyType::ikBlank) {
        --to;
    }
    FLastSection = nullptr;
    if (to > from) {
        FItems.erase(FItems.begin() + from, FItems.begin() + to);
        FSections.ShiftIndexes(from, from - to);
    }
    return true;
}

// Refused when ANewName is taken. Under IniNamesEqual that includes the same section in another
// letter case.
bool TIniItems::RenameSection(const QString &AOldName, const QString &ANewName)
{
    if (FindSection(ANewName, false))
        return false;
    TSectionItem *section = FindSection(AOldName, false);
    if (!section)
        return false;
    const int index = section->FIndex;
    FItems[index - 1].FIdentStr = ANewName;
    // The entry is replaced rather than renamed, because the new name may belong in another
    // bucket.
    FSections.Remove(section);
    FSections.Add(ANewName, index);
    FLastSection = nullptr;
    return true;
}

// Appends the header, with a blank line before it unless the list is empty or already ends in one.
TSectionItem *TIniItems::AddSection(const QString &ASection)
{
    if (!FItems.empty() && FItems.back().FKeyType != TIniKeyType::ikBlank)
        InsertItem(Count(), TIniItem());
    TIniItem header;
    header.FKeyType = TIniKeyType::ikSection;
    header.FIdentStr = ASection;
    InsertItem(Count(), std::move(header));
    return FSections.Find(ASection);
}

// The line after the header separates the new section from the one it is put in front of.
void TIniItems::InsertSectionAt(int AIndex, const QString &ASection)
{
    TIniItem header;
    header.FKeyType = TIniKeyType::ikSection;
    header.FIdentStr = ASection;
    InsertItem(AIndex, std::move(header));
    InsertItem(AIndex + 1, TIniItem());
}

// Writes the encoding's byte order mark, if it has one, which Decode skips again. Without an
// encoding both use UTF-8.
QByteArray TIniItems::Encode(const QString &AText, TEncoding *AEncoding)
{
    TEncoding *encoding = AEncoding ? AEncoding : TEncoding::UTF8();
    return encoding->GetPreamble() + encoding->GetBytes(AText);
}

QString TIniItems::Decode(const QByteArray &ABytes, TEncoding *AEncoding)
{
    // Only the mark of the object's own encoding is skipped; no other detection is made.
    TEncoding *encoding = AEncoding ? AEncoding : TEncoding::UTF8();
    const QByteArray preamble = encoding->GetPreamble();
    if (!preamble.isEmpty() && ABytes.startsWith(preamble))
        return encoding->GetString(ABytes.mid(preamble.size()));
    return encoding->GetString(ABytes);
}

void TIniItems::LoadFromFile(const QString &AFileName, TEncoding *AEncoding)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(AFileName), file.errorString()));
    LoadFromStream(file, AEncoding);
}

void TIniItems::LoadFromStream(QIODevice &AStream, TEncoding *AEncoding)
{
    const QByteArray bytes = AStream.readAll();
    // readAll gives no sign of a failure, so for files the error state is asked. Without this a
    // partly read file would pass as complete, and the next save would lose the rest. The check
    // precedes SetText, so the old lines survive.
    const auto *file = qobject_cast<QFileDevice *>(&AStream);
    if (file && file->error() != QFileDevice::NoError)
        throw EIniFileError(QStringLiteral("Read error: %1").arg(AStream.errorString()));
    SetText(Decode(bytes, AEncoding));
}

void TIniItems::SaveToFile(const QString &AFileName, TEncoding *AEncoding) const
{
    WriteFileAtomically(AFileName, Encode(Text(), AEncoding));
}

void TIniItems::SaveToStream(QIODevice &AStream, TEncoding *AEncoding) const
{
    const QByteArray bytes = Encode(Text(), AEncoding);
    if (AStream.write(bytes) != bytes.size())
        throw EIniFileError(QStringLiteral("Stream write error: %1").arg(AStream.errorString()));
}

// ---------------------------------------------------------------------------------------------------
// TIniFile

std::function<void(const QString &)> TIniFile::OnError;

// Nothing is read here. Equality and hash are passed as a pair, as they must agree on which names
// are the same.
TIniFile::TIniFile(const QString &AFileName, TEncoding *AEncoding)
    : TCustomIniFile(AFileName), FEncoding(AEncoding ? AEncoding : TEncoding::UTF8()),
      FItems(std::make_unique<TIniItems>(IniNamesEqual, IniNameHash))
{}

// Writes pending changes, so a file object that is simply destroyed still saves.
TIniFile::~TIniFile()
{
    try {
        FlushBuffers(false, false);
    } catch (...) {
        // A destructor must not throw; save errors were reported by FlushBuffers.
    }
    FItems->Clear();
}

// OnError is static: one handler serves all TIniFile objects. Without one the message goes to Qt's
// warning log.
void TIniFile::ReportError(const QString &AMessage)
{
    if (OnError)
        OnError(AMessage);
    else
        qWarning().noquote() << AMessage;
}

int TIniFile::Count()
{
    EnsureLoaded();
    return FItems->Count();
}

// A missing file is no error and gives an empty list.
void TIniFile::Load()
{
    if (!FileName().isEmpty() && QFileInfo::exists(FileName())) {
        try {
            FItems->LoadFromFile(FileName(), FEncoding);
        } catch (const Exception &e) {
            // Unreadable files are reported like a read error; the lines stay as they were.
            ReportError(e.Message());
        }
    } else {
        Clear();
    }
    // Set after the branches because Clear resets it. It is also set when reading failed.
    FLoaded = true;
}

void TIniFile::Clear()
{
    FItems->Clear();
    FLoaded = false;
    FModified = false;
}

// Sorting comes first so that the save contains the new order. Sort does not set FModified, so a
// sort with nothing else changed is written only with AForce.
void TIniFile::FlushBuffers(bool ASorted, bool AForce)
{
    if (ASorted)
        Sort();
    if (AForce || FModified) {
        try {
            FItems->SaveToFile(FileName(), FEncoding);
        } catch (const Exception &e) {
            ReportError(e.Message());
        }
    }
    // Cleared also after a failed save, so that destruction does not report the error again.
    FModified = false;
}

void TIniFile::UpdateFile()
{
    FlushBuffers(false, false);
}

// The save must come first, because Clear drops the lines together with FModified.
void TIniFile::Release()
{
    FlushBuffers(false, false);
    Clear();
}

// Without AReload the lines in memory are kept, and the next save writes them under the new name.
void TIniFile::Rename(const QString &AFileName, bool AReload)
{
    SetFileName(AFileName);
    if (AReload)
        Load();
}

bool TIniFile::SectionExists(const QString &ASection)
{
    EnsureLoaded();
    return FItems->IndexOfSection(ASection, false) >= 0;
}

bool TIniFile::ValueExist(const QString &ASection, const QString &AIdent)
{
    EnsureLoaded();
    return FItems->IndexOfIdent(ASection, AIdent, false) >= 0;
}

// ADefault stands in for a missing name only; "Name=" answers an empty string.
QString TIniFile::ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault)
{
    EnsureLoaded();
    const int index = FItems->IndexOfIdent(ASection, AIdent, false);
    return index >= 0 ? FItems->GetValues(index) : ADefault;
}

void TIniFile::WriteString(const QString &ASection, const QString &AIdent, const QString &AValue)
{
    EnsureLoaded();
    // An empty name turns the call into a command: with an empty value it erases the section, or
    // saves the file if the section is empty too. With a value it does nothing.
    if (AIdent.isEmpty()) {
        if (AValue.isEmpty()) {
            if (!ASection.isEmpty())
                EraseSection(ASection);
            else
                UpdateFile();
        }
        return;
    }
    // The format has no escapes: a line break in a value would turn its rest into lines of their
    // own (even a section header) when the file is read again, so a value stays on one line.
    QString value = AValue;
    if (value.contains(QChar(CR)) || value.contains(QChar(LF))) {
        // Each character is replaced on its own, so a CR LF pair becomes two spaces.
        value.replace(QChar(CR), QLatin1Char(' '));
        value.replace(QChar(LF), QLatin1Char(' '));
    }
    const int index = FItems->IndexOfIdent(ASection, AIdent, true);
    // Writing the value already there does not mark the file modified, which avoids a needless
    // rewrite.
    if (FItems->GetValues(index) != value) {
        FItems->SetValues(index, value);
        FModified = true;
    }
}

// Empty or unreadable text gives ADefault; otherwise the result is in UTC. A text with an offset
// is converted: 12:00 at +02:00 comes back as 10:00.
QDateTime TIniFile::ReadDateTime(const QString &ASection, const QString &AName, const QDateTime &ADefault)
{
    const QString text = ReadString(ASection, AName, QString());
    if (text.isEmpty())
        return ADefault;
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        return ADefault;
    // A text without an offset is taken as UTC, as the writer stores it.
    if (value.timeSpec() == Qt::LocalTime)
        value = QDateTime(value.date(), value.time(), Qt::UTC);
    return value.toUTC();
}

// Stored in UTC with milliseconds, so the text does not depend on the time zone of the machine:
// 14:00 at UTC+2 is written as 12:00:00.000Z. An invalid date-time becomes empty text, for which
// ReadDateTime answers its default.
void TIniFile::WriteDateTime(const QString &ASection, const QString &AName, const QDateTime &AValue)
{
    WriteString(ASection, AName, AValue.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
}

// Gives the names in file order. Blank lines and lines without "=" are passed over, and a missing
// section leaves the list empty.
void TIniFile::ReadSection(const QString &ASection, QStringList &AStrings)
{
    AStrings.clear();
    EnsureLoaded();
    const int first = FItems->IndexOfSection(ASection, false);
    if (first < 0)
        return;
    for (int j = first; j < FItems->Count(); ++j) {
        const TIniItem &item = FItems->GetItems(j);
        if (item.FKeyType == TIniKeyType::ikSection)
            break;
        if (item.FKeyType == TIniKeyType::ikIdent)
            AStrings.append(item.FIdentStr);
    }
}

void TIniFile::ReadSections(QStringList &AStrings)
{
    AStrings.clear();
    EnsureLoaded();
    for (int j = 0; j < FItems->Count(); ++j) {
        const TIniItem &item = FItems->GetItems(j);
        if (item.FKeyType == TIniKeyType::ikSection)
            AStrings.append(item.FIdentStr);
    }
}

void TIniFile::ReadSectionValues(const QString &ASection, QStringList &AStrings)
{
    QStringList names;
    ReadSection(ASection, names);
    AStrings.clear();
    for (const QString &name : names)
        AStrings.append(name + QLatin1Char('=') + ReadString(ASection, name, QString()));
}

// Counts name=value lines only; 0 for a missing section.
int TIniFile::GetSectionItemCount(const QString &ASection)
{
    QStringList names;
    ReadSection(ASection, names);
    return static_cast<int>(names.size());
}

void TIniFile::EraseSection(const QString &ASection)
{
    EnsureLoaded();
    FItems->DeleteSection(ASection, true);
    FModified = true;
}

void TIniFile::DeleteKey(const QString &ASection, const QString &AIdent)
{
    EnsureLoaded();
    const int index = FItems->IndexOfIdent(ASection, AIdent, false);
    if (index >= 0) {
        FItems->Delete(index);
        FModified = true;
    }
}

// The shorter list comes first whatever it holds; only lists of equal length are compared item by
// item. Case counts, so that a change of case alone is seen by WriteStrings as a change.
int TIniFile::CompareStrings(const QStringList &A, const QStringList &B)
{
    if (A.size() > B.size())
        return 1;
    if (A.size() < B.size())
        return -1;
    for (qsizetype i = 0; i < A.size(); ++i) {
        const int c = A[i].compare(B[i], Qt::CaseSensitive);
        if (c != 0)
            return c;
    }
    return 0;
}

// ADefault applies to a missing name only. "1" and "0" are accepted besides "True"; any other
// text, "true" in small letters included, reads as false.
bool TIniFile::ReadBoolean(const QString &ASection, const QString &AIdent, bool ADefault)
{
    QString text = ReadString(ASection, AIdent, ADefault ? QStringLiteral("True") : QStringLiteral("False"));
    if (text == QLatin1String("0"))
        text = QStringLiteral("False");
    else if (text == QLatin1String("1"))
        text = QStringLiteral("True");
    return text == QLatin1String("True");
}

void TIniFile::WriteBoolean(const QString &ASection, const QString &AIdent, bool AValue)
{
    WriteString(ASection, AIdent, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

// The list is stored as a count and numbered names: for AIdent "Files" with two items,
// FilesCount=2, Files0 and Files1. A numbered name that is missing gives an empty string, so the
// positions of the others hold.
void TIniFile::ReadStrings(const QString &ASection, const QString &AIdent, QStringList &AStrings)
{
    AStrings.clear();
    const int count = ReadInteger(ASection, AIdent + QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i)
        AStrings.append(ReadString(ASection, AIdent + QString::number(i), QString()));
}

// The old items are deleted first so that a shorter list leaves none behind: going from three
// items to one removes Files0 to Files2, then writes FilesCount=1 and Files0.
void TIniFile::WriteStrings(const QString &ASection, const QString &AIdent, const QStringList &AStrings)
{
    // Kept because the deletes and writes below set FModified. A change that was pending before
    // must still be saved even when this list turns out the same.
    const bool wasModified = FModified;
    QStringList old;
    ReadStrings(ASection, AIdent, old);
    for (qsizetype i = 0; i < old.size(); ++i)
        DeleteKey(ASection, AIdent + QString::number(i));
    WriteInteger(ASection, AIdent + QStringLiteral("Count"), static_cast<int>(AStrings.size()));
    for (qsizetype i = 0; i < AStrings.size(); ++i)
        WriteString(ASection, AIdent + QString::number(i), AStrings[i]);
    // Deleting and re-adding the same items moves lines but changes nothing worth a write.
    if (!wasModified)
        FModified = CompareStrings(old, AStrings) != 0;
}

// Unlike EraseSection, this keeps the header, so the section still exists and holds its place in
// the file.
void TIniFile::ClearSection(const QString &ASection)
{
    EnsureLoaded();
    if (FItems->DeleteSection(ASection, false))
        FModified = true;
}

bool TIniFile::AppendSection(const QString &ASection)
{
    EnsureLoaded();
    if (FItems->FindSection(ASection, false))
        return false;
    FItems->AddSection(ASection);
    FModified = true;
    return true;
}

bool TIniFile::RenameSection(const QString &AOldName, const QString &ANewName)
{
    EnsureLoaded();
    if (!FItems->RenameSection(AOldName, ANewName))
        return false;
    FModified = true;
    return true;
}

// Answers true without moving anything when ANewSection already exists. When ASection is missing,
// the new section goes to the end whatever APosition says.
bool TIniFile::InsertSection(const QString &ASection, const QString &ANewSection, TInsertPosition APosition)
{
    EnsureLoaded();
    if (FItems->FindSection(ANewSection, false))
        return true;
    const int first = FItems->IndexOfSection(ASection, false);
    if (first < 0 || APosition == TInsertPosition::ipAppend) {
        FItems->AddSection(ANewSection);
    } else if (APosition == TInsertPosition::ipBeforeSection) {
        FItems->InsertSectionAt(first - 1, ANewSection);
    } else if (APosition == TInsertPosition::ipAfterSection) {
        // Behind the last section there is no header to insert before, so AddSection is used,
        // which also sees to the blank line in front.
        const int next = FItems->SectionEnd(first);
        if (next >= FItems->Count())
            FItems->AddSection(ANewSection);
        else
            FItems->InsertSectionAt(next, ANewSection);
    } else {
        return false;
    }
    FModified = true;
    return FItems->FindSection(ANewSection, false) != nullptr;
}

// Rebuilds the text from the section names and their name=value lines, sorting both by the
// locale's order without regard to case. The sort is stable, so entries that compare equal keep
// their order.
void TIniFile::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto less = [&collator](const QString &A, const QString &B) { return collator.compare(A, B) < 0; };
    QStringList sections;
    ReadSections(sections);
    std::stable_sort(sections.begin(), sections.end(), less);
    QString text;
    for (const QString &section : sections) {
        QStringList values;
        ReadSectionValues(section, values);
        std::stable_sort(values.begin(), values.end(), less);
        text += QLatin1Char('[') + section + QLatin1String("]\r\n");
        for (const QString &line : values)
            text += line + QLatin1String("\r\n");
        // Ends each section with a blank line, the layout AddSection and AddIdent keep up.
        text += QLatin1String("\r\n");
    }
    // Done last, since the loop above still reads its values from the old lines.
    FItems->SetText(text);
}
