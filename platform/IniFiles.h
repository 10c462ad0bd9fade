#pragma once
// The abstract ini file: sections of key=value pairs. The application's TIniFile derives from it;
// code below the application (the SQL formatter's settings, say) reads and writes through this base.
// The storage is the derived class's; the typed accessors here all go through ReadString/WriteString.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class TCustomIniFile
{
public:
    explicit TCustomIniFile(QString AFileName) : FFileName(std::move(AFileName)) {}
    virtual ~TCustomIniFile() = default;

    const QString &FileName() const { return FFileName; }

    virtual bool SectionExists(const QString &ASection);
    virtual QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) = 0;
    virtual void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue) = 0;
    // Locale date and time formats; an unreadable text gives the default.
    virtual QDateTime ReadDateTime(const QString &ASection, const QString &AName, const QDateTime &ADefault);
    virtual void WriteDateTime(const QString &ASection, const QString &AName, const QDateTime &AValue);
    virtual void ReadSection(const QString &ASection, QStringList &AStrings) = 0;
    virtual void ReadSections(QStringList &AStrings) = 0;
    virtual void ReadSectionValues(const QString &ASection, QStringList &AStrings) = 0;
    virtual void EraseSection(const QString &ASection) = 0;
    virtual void DeleteKey(const QString &ASection, const QString &AIdent) = 0;
    virtual void UpdateFile() = 0;

    virtual bool ValueExists(const QString &ASection, const QString &AIdent);

    // Typed access over the strings: an unreadable value gives the default. A text longer than two
    // characters that starts with "0x" (any case), or one that starts with "$", is hexadecimal.
    virtual int ReadInteger(const QString &ASection, const QString &AIdent, int ADefault);
    virtual void WriteInteger(const QString &ASection, const QString &AIdent, int AValue);
    virtual qint64 ReadInt64(const QString &ASection, const QString &AIdent, qint64 ADefault);
    virtual void WriteInt64(const QString &ASection, const QString &AIdent, qint64 AValue);
    // "True"/"False" are written, as the settings objects store their Booleans; "True"/"False" in any
    // case and integer text (non-zero is true) are read.
    virtual bool ReadBool(const QString &ASection, const QString &AIdent, bool ADefault);
    virtual void WriteBool(const QString &ASection, const QString &AIdent, bool AValue);
    virtual double ReadFloat(const QString &ASection, const QString &AIdent, double ADefault);
    virtual void WriteFloat(const QString &ASection, const QString &AIdent, double AValue);
    virtual QDate ReadDate(const QString &ASection, const QString &AName, const QDate &ADefault);
    virtual void WriteDate(const QString &ASection, const QString &AName, const QDate &AValue);
    virtual QTime ReadTime(const QString &ASection, const QString &AName, const QTime &ADefault);
    virtual void WriteTime(const QString &ASection, const QString &AName, const QTime &AValue);

protected:
    void SetFileName(const QString &AFileName) { FFileName = AFileName; }

private:
    QString FFileName;
};
