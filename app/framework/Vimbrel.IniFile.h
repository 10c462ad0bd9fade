#pragma once
// The application's ini file: an ordered list of lines, so that a write changes only the lines it
// touches and everything else of the file (order, foreign lines, lines without "=", blank lines) is
// written back as it was. The file is read at the first access and written back when the object is
// freed, only if something changed. Users make one object for the span of one operation.

#include "platform/IniFiles.h"
#include "platform/Rtl.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TEncoding;

// Raised by the line list when its file cannot be read or written; TIniFile reports it itself.
class EIniFileError : public Exception
{
public:
    using Exception::Exception;
};

enum class TIniKeyType : quint8 { ikIdent, ikEmptyIdent, ikRawIdent, ikSection, ikBlank };

enum class TInsertPosition { ipAppend, ipBeforeSection, ipAfterSection, ipBeforeIdent, ipAfterIdent };

// Two names to "equal".
using TCompareFunction = bool (*)(const QString &, const QString &);
using THashOfFunction = quint32 (*)(const QString &);

// The comparison and hash every ini file uses: case-insensitive, and the hash rotates by two bits and
// mixes in the upper-cased code unit, so names that compare equal hash alike.
bool IniNamesEqual(const QString &A, const QString &B);
quint32 IniNameHash(const QString &AName);

struct TIniItem
{
    TIniKeyType FKeyType = TIniKeyType::ikBlank;
    quint32 FIdentHash = 0;
    // The name (ikIdent), the section name (ikSection) or the whole line (ikRawIdent, ikEmptyIdent).
    QString FIdentStr;
    QString FValueStr;
};

struct TSectionItem
{
    std::unique_ptr<TSectionItem> FNext;
    int FIndex = 0; // the first line after the header
    QString FName;
};

// The section hash: 256 buckets of singly linked entries, newest first.
class TSectionItems
{
public:
    TSectionItems(TCompareFunction ACompare, THashOfFunction AHash);
    ~TSectionItems();

    TSectionItem *Add(const QString &AName, int AIndex);
    // The first entry of the name's bucket that compares equal, or nullptr.
    TSectionItem *Find(const QString &AName) const;
    void Remove(const TSectionItem *AItem);
    // Every entry whose FIndex is greater than ALine gets ADelta added.
    void ShiftIndexes(int ALine, int ADelta);
    void Clear();

private:
    TCompareFunction FCompare;
    THashOfFunction FHash;
    std::array<std::unique_ptr<TSectionItem>, 256> FBuckets;
};

// The line list of an ini file.
class TIniItems
{
public:
    TIniItems(TCompareFunction ACompare, THashOfFunction AHash);
    virtual ~TIniItems();
    TIniItems(const TIniItems &) = delete;
    TIniItems &operator=(const TIniItems &) = delete;

    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The whole text, every line followed by CR LF; setting it replaces all lines.
    QString Text() const;
    void SetText(const QString &AText);

    // Appends or inserts one line of file text (blank, header or a raw line).
    int Add(const QString &ALine);
    void Insert(int AIndex, const QString &ALine);
    void Delete(int AIndex);
    void Clear();

    // A line as it is written.
    QString GetStrings(int AIndex) const;
    // Replaces a line by a line of file text.
    virtual void SetStrings(int AIndex, const QString &ALine);
    // A line record; a raw line is parsed first.
    const TIniItem &GetItems(int AIndex);
    QString GetNames(int AIndex);
    QString GetValues(int AIndex);
    void SetValues(int AIndex, const QString &AValue);

    TSectionItem *FindSection(const QString &ASection, bool AForce);
    // The index of the first line after the header, or -1; with AForce an absent section is added.
    int IndexOfSection(const QString &ASection, bool AForce);
    // The index of the key line, or -1; with AForce the section and the key are added when absent.
    int IndexOfIdent(const QString &ASection, const QString &AIdent, bool AForce);
    // The index of the next header at or after AFrom, or Count.
    int SectionEnd(int AFrom) const;
    // Erasing removes the header and its lines; clearing keeps the header and a trailing blank line.
    // False when the section does not exist.
    bool DeleteSection(const QString &ASection, bool AErase);
    bool RenameSection(const QString &AOldName, const QString &ANewName);
    // Appends "[name]" (after a blank line unless the list is empty or ends with one).
    TSectionItem *AddSection(const QString &ASection);
    // Inserts the header of ASection and one blank line at AIndex.
    void InsertSectionAt(int AIndex, const QString &ASection);

    // AEncoding nullptr stands for UTF-8.
    virtual void LoadFromFile(const QString &AFileName, TEncoding *AEncoding);
    virtual void LoadFromStream(QIODevice &AStream, TEncoding *AEncoding);
    // The file is replaced atomically: a failed write leaves the previous file as it was.
    virtual void SaveToFile(const QString &AFileName, TEncoding *AEncoding) const;
    virtual void SaveToStream(QIODevice &AStream, TEncoding *AEncoding) const;

    static QByteArray Encode(const QString &AText, TEncoding *AEncoding);
    static QString Decode(const QByteArray &ABytes, TEncoding *AEncoding);

private:
    static TIniItem MakeLine(const QString &ALine);
    static void ParseRaw(TIniItem &AItem);
    void Grow();
    void InsertItem(int AIndex, TIniItem AItem);
    void Reindex();
    int AddIdent(TSectionItem *ASection, const QString &AIdent);

    TCompareFunction FCompare;
    THashOfFunction FHash;
    TSectionItem *FLastSection = nullptr;
    std::vector<TIniItem> FItems;
    TSectionItems FSections;
};

class TIniFile : public TCustomIniFile
{
public:
    // Without an encoding the file is UTF-8 (with its byte-order mark).
    explicit TIniFile(const QString &AFileName, TEncoding *AEncoding = nullptr);
    ~TIniFile() override;

    // Where read and save errors are reported (the application shows them in an error box); until
    // assigned they go to the log.
    static std::function<void(const QString &AMessage)> OnError;

    int Count();
    TEncoding *Encoding() const { return FEncoding; }
    bool Modified() const { return FModified; }

    bool SectionExists(const QString &ASection) override;
    QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) override;
    void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue) override;
    // ISO 8601; the value read is the UTC time the text denotes.
    QDateTime ReadDateTime(const QString &ASection, const QString &AName, const QDateTime &ADefault) override;
    void WriteDateTime(const QString &ASection, const QString &AName, const QDateTime &AValue) override;
    void ReadSection(const QString &ASection, QStringList &AStrings) override;
    void ReadSections(QStringList &AStrings) override;
    void ReadSectionValues(const QString &ASection, QStringList &AStrings) override;
    void EraseSection(const QString &ASection) override;
    void DeleteKey(const QString &ASection, const QString &AIdent) override;
    void UpdateFile() override;

    // 1 when A has more items, -1 when fewer, else the ordinal comparison of the first pair that differs.
    virtual int CompareStrings(const QStringList &A, const QStringList &B);
    virtual void Clear();
    virtual void Load();
    virtual void FlushBuffers(bool ASorted, bool AForce);

    void Release();
    void Rename(const QString &AFileName, bool AReload);

    bool ValueExist(const QString &ASection, const QString &AIdent);
    bool ValueExists(const QString &ASection, const QString &AIdent) override
    {
        return ValueExist(ASection, AIdent);
    }
    int GetSectionItemCount(const QString &ASection);
    // True only for "True" (or "1"); "true" and "yes" read as false.
    bool ReadBoolean(const QString &ASection, const QString &AIdent, bool ADefault);
    void WriteBoolean(const QString &ASection, const QString &AIdent, bool AValue);
    // A list as "<ident>Count" and "<ident>0", "<ident>1", ...
    void ReadStrings(const QString &ASection, const QString &AIdent, QStringList &AStrings);
    void WriteStrings(const QString &ASection, const QString &AIdent, const QStringList &AStrings);
    void ClearSection(const QString &ASection);
    bool AppendSection(const QString &ASection);
    bool RenameSection(const QString &AOldName, const QString &ANewName);
    bool InsertSection(const QString &ASection, const QString &ANewSection, TInsertPosition APosition);
    // Rebuilds the text with sections and their keys in sorted order.
    void Sort();

private:
    void EnsureLoaded()
    {
        if (!FLoaded)
            Load();
    }
    static void ReportError(const QString &AMessage);

    TEncoding *FEncoding;
    std::unique_ptr<TIniItems> FItems;
    bool FLoaded = false;
    bool FModified = false;
};
