/*
 * Holds the settings of a cleaning run as ten groups, whose classes are largely built by three
 * macros: one for the class name and copying, one for a plain field with its getter and setter,
 * one for a set of on/off options. Callers change the groups between runs, and
 * TCustomSprucel::OptionCalls reads them through the getters and turns them into library calls. A
 * setter therefore touches only the group; the library sees the new value when the next run sends
 * its options. The macros switch the access section as they expand, which shapes the class bodies
 * below.
 */
#pragma once
// The option groups of the HTML cleaning component. Each group is a small persistent object that the
// component owns; before every run the component sends every field of every group to the library.
// The text fields hold text; the component hands them to the library as UTF-8.

#include "platform/Rtl.h"
#include "app/services/Sprucel.Types.h"

#include <QByteArray>
#include <QString>

// The persistent base of the groups: Assign copies from a group of the same class; any other source
// (or none) raises EConvertError "Cannot assign a <source> to a <target>" and changes nothing.
class TSprucelPersistent
{
public:
    // Virtual so that deleting a group through a base pointer also destroys the fields of the
    // derived class, such as its QString members.
    virtual ~TSprucelPersistent() = default;
    virtual QString ClassName() const = 0;
    virtual void Assign(const TSprucelPersistent *ASource);
    // Forwards to the pointer form, which is the virtual one, so a group overrides a single
    // function and both spellings reach it.
    void Assign(const TSprucelPersistent &ASource) { Assign(&ASource); }

protected:
    // Construction and copying are protected because a copy made through a base reference would
    // leave out the derived group's fields. Code that holds only base references has to copy
    // through Assign.
    TSprucelPersistent() = default;
    TSprucelPersistent(const TSprucelPersistent &) = default;
    TSprucelPersistent &operator=(const TSprucelPersistent &) = default;
};

// A field published as a property: Name() reads it, SetName(v) writes it, no side effects.
#define SPRUCEL_PROPERTY(AType, AName)                                                                       \
public:                                                                                                      \
    AType AName() const                                                                                      \
    {                                                                                                        \
        return F##AName;                                                                                     \
    }                                                                                                        \
    void Set##AName(const AType &AValue)                                                                     \
    {                                                                                                        \
        F##AName = AValue;                                                                                   \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    AType F##AName

// A group's set of options. ABits is the width the set is stored in: an ordinal beyond it changes nothing.
#define SPRUCEL_OPTION_SET(AOption, ABits)                                                                   \
public:                                                                                                      \
    TSet<AOption> Options() const                                                                            \
    {                                                                                                        \
        return FOptions;                                                                                     \
    }                                                                                                        \
    void SetOptions(TSet<AOption> AValue)                                                                    \
    {                                                                                                        \
        FOptions = AValue;                                                                                   \
    }                                                                                                        \
    void SetOption(AOption AOptionValue, bool AEnabled)                                                      \
    {                                                                                                        \
        const auto ordinal = static_cast<unsigned>(AOptionValue);                                            \
        if (ordinal < ABits)                                                                                 \
            FOptions.Set(AOptionValue, AEnabled);                                                            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    TSet<AOption> FOptions

// The using-declaration is needed because the override would otherwise hide the reference form of
// Assign. The argument also becomes the text ClassName returns, so it must be spelled exactly like
// the class. The closing semicolon comes from the place of use.
#define SPRUCEL_GROUP(AName)                                                                                 \
public:                                                                                                      \
    QString ClassName() const override                                                                       \
    {                                                                                                        \
        return QStringLiteral(#AName);                                                                       \
    }                                                                                                        \
    void Assign(const TSprucelPersistent *ASource) override;                                                 \
    using TSprucelPersistent::Assign

class TSprucelCleanup : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelCleanup);

public:
    TSprucelCleanup();
    // A three-state field goes to the library as the text "auto", "no" or "yes", since a Bool call
    // could not express "auto".
    SPRUCEL_PROPERTY(TSprucelBoolean, MergeDivs);
    SPRUCEL_PROPERTY(TSprucelBoolean, MergeSpans);
    // The eight members have ordinals 0 to 7, so a width of 8 is full: with a ninth member,
    // SetOption would ignore it until the width is raised.
    SPRUCEL_OPTION_SET(TSprucelCleanupOption, 8);
};

class TSprucelDiagnostics : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelDiagnostics);

public:
    TSprucelDiagnostics();
    // Goes out as a number, not as a value name: acPriorityLevel2 is sent as 2. The order of the
    // enumeration's members therefore matters.
    SPRUCEL_PROPERTY(TSprucelAccessibilityCheck, AccessibilityCheck);
    // The members use ordinals 0 to 2. SetOption lets 3 to 7 through as well, but OptionCalls asks
    // only for the ordinals it has names for, so those reach no call.
    SPRUCEL_OPTION_SET(TSprucelDiagnosticsOption, 8);
};

class TSprucelDocumentDisplay : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelDocumentDisplay);

public:
    TSprucelDocumentDisplay();
    // This macro and SPRUCEL_PROPERTY open with a public section and end in a private one, so they
    // can follow each other in any order. A declaration written by hand after one of them is
    // private unless it gets its own access label.
    SPRUCEL_OPTION_SET(TSprucelDocumentDisplayOption, 8);
    SPRUCEL_PROPERTY(TSprucelBoolean, ShowBodyOnly);
    SPRUCEL_PROPERTY(qint32, ShowErrors);
};

class TSprucelDocumentInAndOut : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelDocumentInAndOut);

public:
    TSprucelDocumentInAndOut();
    // Sent in each run even when empty, unlike the file names of TSprucelFileInputOutput.
    SPRUCEL_PROPERTY(QString, Doctype);
    SPRUCEL_OPTION_SET(TSprucelDocumentInAndOutOption, 8);
};

// The encodings and line breaks; a group without an option set.
class TSprucelEncodingOptions : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelEncodingOptions);

public:
    TSprucelEncodingOptions();
    // Sent before Input and Output. The library's "char-encoding" sets both directions at once, so
    // the two later calls have the last word. Run does not use this field when it converts text.
    SPRUCEL_PROPERTY(TSprucelEncoding, Char);
    // Used twice: sent as "input-encoding" and used by Run to turn the input text into bytes. Both
    // come from this one field, so the library reads the bytes in the encoding they were written
    // in.
    SPRUCEL_PROPERTY(TSprucelEncoding, Input);
    SPRUCEL_PROPERTY(TSprucelNewLine, NewLine);
    // The counterpart of Input: sent as "output-encoding" and used by Run to decode the bytes the
    // library wrote.
    SPRUCEL_PROPERTY(TSprucelEncoding, Output);
    SPRUCEL_PROPERTY(TSprucelBoolean, OutputBOM);
};

class TSprucelEntities : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelEntities);

public:
    TSprucelEntities();
    // An option missing from the set is sent as off, not left at the library's default; this holds
    // for the option sets of all groups.
    SPRUCEL_OPTION_SET(TSprucelEntitiesOption, 8);
};

class TSprucelFileInputOutput : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelFileInputOutput);

public:
    TSprucelFileInputOutput();
    // While this is empty, OptionCalls leaves out the "error-file" call altogether; OutputFilename
    // is treated the same way.
    SPRUCEL_PROPERTY(QString, ErrorFilename);
    SPRUCEL_OPTION_SET(TSprucelFileInputOutputOption, 8);
    SPRUCEL_PROPERTY(QString, OutputFilename);
};

class TSprucelPrettyPrint : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelPrettyPrint);

public:
    TSprucelPrettyPrint();
    SPRUCEL_PROPERTY(TSprucelBoolean, Indent);
    SPRUCEL_PROPERTY(qint32, IndentSpaces);
    // Fourteen members, ordinals 0 to 13, need the wider set: with 8, SetOption would ignore
    // everything from ppWrapASP (8) on.
    SPRUCEL_OPTION_SET(TSprucelPrettyPrintOption, 16);
    SPRUCEL_PROPERTY(TSprucelSortAttributes, SortAttributes);
    SPRUCEL_PROPERTY(qint32, TabSize);
    SPRUCEL_PROPERTY(TSprucelBoolean, VerticalSpace);
    SPRUCEL_PROPERTY(qint32, WrapLength);
};

class TSprucelRepair : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelRepair);

public:
    TSprucelRepair();
    SPRUCEL_PROPERTY(QString, AltText);
    SPRUCEL_PROPERTY(QString, CSSPrefix);
    SPRUCEL_PROPERTY(TSprucelCustomTags, CustomTags);
    SPRUCEL_PROPERTY(TSprucelBoolean, FixComments);
    // Thirteen members, ordinals 0 to 12, so three more fit before the width has to grow.
    SPRUCEL_OPTION_SET(TSprucelRepairOption, 16);
    SPRUCEL_PROPERTY(TSprucelRepeatedAttributes, RepeatedAttributes);
    // Has its own enumeration, whose ordinals differ from TSprucelBoolean: "yes" is 1 here and 2
    // there, so values must not be cast from one to the other.
    SPRUCEL_PROPERTY(TSprucelUppercaseAttributes, UppercaseAttributes);
};

class TSprucelTransformation : public TSprucelPersistent
{
    SPRUCEL_GROUP(TSprucelTransformation);

public:
    TSprucelTransformation();
    // OptionCalls pairs members with option names by position, so a member added or moved in the
    // enumeration needs the same change in that list.
    SPRUCEL_OPTION_SET(TSprucelTransformationOption, 8);
};

#undef SPRUCEL_GROUP
#undef SPRUCEL_OPTION_SET
#undef SPRUCEL_PROPERTY
