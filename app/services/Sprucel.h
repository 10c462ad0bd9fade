#pragma once
// The HTML cleaning component: hands a text to the HTML Tidy library and takes back the cleaned text
// and the library's diagnostics. Every field of the option groups is sent to the library before each
// run; one run creates the library's document, parses, cleans and repairs, diagnoses, writes, and
// releases everything again, on every way out.

#include "app/services/Sprucel.Classes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

struct TSprucelProcs;
struct _TidyDoc;

// One library option call of a run, in the order the run makes them.
struct TSprucelOptionCall
{
    enum class TKind { ckBool, ckInt, ckValue };
    TKind Kind = TKind::ckValue;
    const char *Name = "";  // the library's option name ("show-errors")
    bool BoolValue = false; // ckBool
    qint32 IntValue = 0;    // ckInt
    QByteArray Value;       // ckValue: the value name or the text as UTF-8
};

class TCustomSprucel : public QObject
{
    Q_OBJECT

public:
    explicit TCustomSprucel(QObject *AOwner = nullptr);
    ~TCustomSprucel() override;

    // Cleans AInput. True when every library step succeeded: Output holds the result and, when
    // ErrorCode is above 0, Errors the diagnostics. False when a step returned a negative value, which
    // ErrorCode then holds; Output and Errors keep what they held. Raises Exception "Failed to load
    // Tidy DLL." when the library is not there and "Failed to set Tidy options." when an option call
    // fails (after the document is released).
    bool Run(const QString &AInput);

    int ErrorCode() const { return FErrorCode; }
    const QString &Errors() const { return FErrors; }
    const QString &Output() const { return FOutput; }

    TSprucelCleanup *Cleanup() const { return FCleanup.get(); }
    TSprucelDiagnostics *Diagnostics() const { return FDiagnostics.get(); }
    TSprucelDocumentDisplay *DocumentDisplay() const { return FDocumentDisplay.get(); }
    TSprucelDocumentInAndOut *DocumentInAndOut() const { return FDocumentInAndOut.get(); }
    TSprucelEncodingOptions *Encoding() const { return FEncoding.get(); }
    TSprucelEntities *Entities() const { return FEntities.get(); }
    TSprucelFileInputOutput *FileInputOutput() const { return FFileInputOutput.get(); }
    TSprucelPrettyPrint *PrettyPrint() const { return FPrettyPrint.get(); }
    TSprucelRepair *Repair() const { return FRepair.get(); }
    TSprucelTransformation *Transformation() const { return FTransformations.get(); }
    // Kept for the component's interface; the library is linked, so nothing is loaded by this name.
    const QString &LibraryName() const { return FLibraryName; }
    void SetLibraryName(const QString &AValue) { FLibraryName = AValue; }

    // The option calls a run makes from the groups as they are now, in order. A call whose option the
    // library does not know is left out.
    QList<TSprucelOptionCall> OptionCalls() const;

    // During a run: the library's document and a non-zero module mark; between runs null and 0.
    const _TidyDoc *Document() const { return FDocument; }
    std::uint64_t LibModule() const { return FLibModule; }

protected:
    // Takes the library's functions (raises when the library is not there) and creates the document.
    void LoadFunctions();
    // Sends every option; false at the first call that fails, or when an option function is missing.
    bool SetOptions();
    // Releases the document and marks the library unloaded.
    void UnloadLibrary();

private:
    std::unique_ptr<TSprucelCleanup> FCleanup;
    std::unique_ptr<TSprucelDiagnostics> FDiagnostics;
    const _TidyDoc *FDocument = nullptr;
    std::unique_ptr<TSprucelDocumentDisplay> FDocumentDisplay;
    std::unique_ptr<TSprucelDocumentInAndOut> FDocumentInAndOut;
    std::unique_ptr<TSprucelEncodingOptions> FEncoding;
    std::unique_ptr<TSprucelEntities> FEntities;
    int FErrorCode = 0;
    QString FErrors;
    std::unique_ptr<TSprucelFileInputOutput> FFileInputOutput;
    QString FLibraryName;
    std::uint64_t FLibModule = 0;
    QString FOutput;
    std::unique_ptr<TSprucelPrettyPrint> FPrettyPrint;
    std::unique_ptr<TSprucelProcs> FProcs;
    std::unique_ptr<TSprucelRepair> FRepair;
    std::unique_ptr<TSprucelTransformation> FTransformations;
};

class TSprucel : public TCustomSprucel
{
    Q_OBJECT

public:
    using TCustomSprucel::TCustomSprucel;
};
