#pragma once
// The abstract ini file: sections of key=value pairs. The application's TIniFile derives from it;
// code below the application (the SQL formatter's settings, say) reads and writes through this base.

#include <QString>
#include <QStringList>

class TCustomIniFile
{
public:
    explicit TCustomIniFile(QString AFileName) : FFileName(std::move(AFileName)) {}
    virtual ~TCustomIniFile() = default;

    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) = 0;
    virtual void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue) = 0;
    virtual void ReadSection(const QString &ASection, QStringList &AStrings) = 0;
    virtual void ReadSections(QStringList &AStrings) = 0;
    virtual void ReadSectionValues(const QString &ASection, QStringList &AStrings) = 0;
    virtual void EraseSection(const QString &ASection) = 0;
    virtual void DeleteKey(const QString &ASection, const QString &AIdent) = 0;
    virtual void UpdateFile() = 0;

    virtual bool SectionExists(const QString &ASection);
    virtual bool ValueExists(const QString &ASection, const QString &AIdent);

    // Typed access over the strings: an unreadable value gives the default.
    virtual int ReadInteger(const QString &ASection, const QString &AIdent, int ADefault);
    virtual void WriteInteger(const QString &ASection, const QString &AIdent, int AValue);
    // "True"/"False" are written; "1"/"0" are read too.
    virtual bool ReadBool(const QString &ASection, const QString &AIdent, bool ADefault);
    virtual void WriteBool(const QString &ASection, const QString &AIdent, bool AValue);
    virtual double ReadFloat(const QString &ASection, const QString &AIdent, double ADefault);
    virtual void WriteFloat(const QString &ASection, const QString &AIdent, double AValue);

private:
    QString FFileName;
};
