#pragma once
// Settings declared once, each with its ini section, key and default, and read, written or defaulted
// with one call. A settings class lists its persisted members in a declaration table, in declaration
// order: properties (through their getters and setters) and fields (direct). The walk visits the
// properties in table order, then the fields, so a file written from scratch has its keys in that order.
//
//     static const TIniDeclarations<TMySettings> &IniDeclarations()
//     {
//         static const auto table = TIniDeclarations<TMySettings>()
//             .Property("Options", "TabWidth", "2", &TMySettings::TabWidth, &TMySettings::SetTabWidth)
//             .Field("Options", "AutoSave", "False", &TMySettings::FAutoSave);
//         return table;
//     }
//
//     TIniPersist::Load(fileName, settings);

#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Encoding.h"
#include "platform/Rtl.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

class EIniPersist : public Exception
{
public:
    EIniPersist() : Exception(QStringLiteral("Type not Supported")) {}
};

class TIniValueAttribute
{
public:
    TIniValueAttribute(const QString &ASection, const QString &AName, const QString &ADefaultValue);

    QString Name;
    QString DefaultValue;
    QString Section;
    // The default is "True" or "False" in any case.
    bool BooleanValue() const { return FBooleanValue; }

private:
    bool FBooleanValue;
};

// The kinds of member the walk converts; any other kind raises EIniPersist.
enum class TIniTypeKind { tkUnknown, tkInteger, tkInt64, tkEnumeration, tkChar, tkString, tkFloat, tkSet };

// A member's value as the walk carries it: Ordinal for integers, enumerations (Booleans: 0, 1) and
// sets (the bit mask), Float for floats, Text for texts and characters.
struct TIniValue
{
    qint64 Ordinal = 0;
    double Float = 0;
    QString Text;
};

// What the walk knows of a member's type.
struct TIniMemberType
{
    TIniTypeKind Kind = TIniTypeKind::tkUnknown;
    qint64 Min = 0; // range of an integer kind
    qint64 Max = 0;
    QStringList Names; // member names of an enumeration or a set, by ordinal
};

namespace iniPersistDetail {

template <typename T> struct IsSet : std::false_type
{
};
template <typename E> struct IsSet<TSet<E>> : std::true_type
{
    using Element = E;
};

template <typename T> TIniMemberType TypeOf(const QStringList &ANames)
{
    TIniMemberType t;
    if constexpr (std::is_same_v<T, bool>) {
        t.Kind = TIniTypeKind::tkEnumeration;
        t.Names = {QStringLiteral("False"), QStringLiteral("True")};
    } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, long long> ||
                         std::is_same_v<T, long>) {
        t.Kind = TIniTypeKind::tkInt64;
        t.Min = std::numeric_limits<qint64>::min();
        t.Max = std::numeric_limits<qint64>::max();
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char> && sizeof(T) <= 4) {
        t.Kind = TIniTypeKind::tkInteger;
        t.Min = std::numeric_limits<T>::min();
        t.Max = std::numeric_limits<T>::max();
    } else if constexpr (std::is_enum_v<T>) {
        t.Kind = ANames.isEmpty() ? TIniTypeKind::tkUnknown : TIniTypeKind::tkEnumeration;
        t.Names = ANames;
    } else if constexpr (IsSet<T>::value) {
        t.Kind = ANames.isEmpty() ? TIniTypeKind::tkUnknown : TIniTypeKind::tkSet;
        t.Names = ANames;
    } else if constexpr (std::is_same_v<T, QChar>) {
        t.Kind = TIniTypeKind::tkChar;
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
        t.Kind = TIniTypeKind::tkString;
    } else if constexpr (std::is_floating_point_v<T>) {
        t.Kind = TIniTypeKind::tkFloat;
    }
    return t;
}

template <typename T> TIniValue ToValue(const T &AValue)
{
    TIniValue v;
    if constexpr (std::is_same_v<T, bool>)
        v.Ordinal = AValue ? 1 : 0;
    else if constexpr (std::is_integral_v<T>)
        v.Ordinal = static_cast<qint64>(AValue);
    else if constexpr (std::is_enum_v<T>)
        v.Ordinal = static_cast<qint64>(AValue);
    else if constexpr (IsSet<T>::value)
        v.Ordinal = static_cast<qint64>(AValue.ToBits());
    else if constexpr (std::is_same_v<T, QChar>)
        v.Text = QString(AValue);
    else if constexpr (std::is_same_v<T, QString>)
        v.Text = AValue;
    else if constexpr (std::is_same_v<T, QByteArray>)
        v.Text = TEncoding::ANSI()->GetString(AValue); // single-byte text in the ANSI code page
    else if constexpr (std::is_floating_point_v<T>)
        v.Float = static_cast<double>(AValue);
    return v;
}

template <typename T> T FromValue(const TIniValue &AValue)
{
    if constexpr (std::is_same_v<T, bool>)
        return AValue.Ordinal != 0;
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<T>(AValue.Ordinal);
    else if constexpr (IsSet<T>::value)
        return T::FromBits(static_cast<typename T::Bits>(AValue.Ordinal));
    else if constexpr (std::is_same_v<T, QChar>)
        return AValue.Text.isEmpty() ? QChar() : AValue.Text.front();
    else if constexpr (std::is_same_v<T, QString>)
        return AValue.Text;
    else if constexpr (std::is_same_v<T, QByteArray>)
        return TEncoding::ANSI()->GetBytes(AValue.Text);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(AValue.Float);
    else
        return T{};
}

} // namespace iniPersistDetail

// One declared member of a settings class C.
template <typename C> struct TIniMember
{
    TIniValueAttribute Attribute;
    bool IsProperty;
    TIniMemberType Type;
    std::function<TIniValue(const C &)> Get;
    std::function<void(C &, const TIniValue &)> Set;
};

// The declaration table of a settings class, in declaration order.
template <typename C> class TIniDeclarations
{
public:
    // A property read through AGetter and written through ASetter. Enumerations and sets other than
    // Boolean name their members by ordinal in ANames.
    template <typename G, typename S>
    TIniDeclarations &Property(const QString &ASection, const QString &AName, const QString &ADefault,
                               G (C::*AGetter)() const, void (C::*ASetter)(S), const QStringList &ANames = {})
    {
        using T = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<T, std::remove_cvref_t<S>>, "getter and setter of one type");
        FMembers.push_back(
            {TIniValueAttribute(ASection, AName, ADefault), true, iniPersistDetail::TypeOf<T>(ANames),
             [AGetter](const C &AObj) { return iniPersistDetail::ToValue<T>((AObj.*AGetter)()); },
             [ASetter](C &AObj, const TIniValue &AValue) {
                 (AObj.*ASetter)(iniPersistDetail::FromValue<T>(AValue));
             }});
        return *this;
    }

    // A field read and written directly.
    template <typename T>
    TIniDeclarations &Field(const QString &ASection, const QString &AName, const QString &ADefault,
                            T C::*AField, const QStringList &ANames = {})
    {
        FMembers.push_back({TIniValueAttribute(ASection, AName, ADefault), false,
                            iniPersistDetail::TypeOf<T>(ANames),
                            [AField](const C &AObj) { return iniPersistDetail::ToValue<T>(AObj.*AField); },
                            [AField](C &AObj, const TIniValue &AValue) {
                                AObj.*AField = iniPersistDetail::FromValue<T>(AValue);
                            }});
        return *this;
    }

    // A property read and written through functions of their own (a value that is transformed on its
    // way to and from the file).
    template <typename T>
    TIniDeclarations &Accessors(const QString &ASection, const QString &AName, const QString &ADefault,
                                std::function<T(const C &)> AGet, std::function<void(C &, const T &)> ASet,
                                const QStringList &ANames = {})
    {
        FMembers.push_back({TIniValueAttribute(ASection, AName, ADefault), true,
                            iniPersistDetail::TypeOf<T>(ANames),
                            [AGet](const C &AObj) { return iniPersistDetail::ToValue<T>(AGet(AObj)); },
                            [ASet](C &AObj, const TIniValue &AValue) {
                                ASet(AObj, iniPersistDetail::FromValue<T>(AValue));
                            }});
        return *this;
    }

    const std::vector<TIniMember<C>> &Members() const { return FMembers; }

private:
    std::vector<TIniMember<C>> FMembers;
};

template <typename C>
concept THasIniDeclarations = requires
{
    {
        C::IniDeclarations()
        } -> std::convertible_to<const TIniDeclarations<C> &>;
};

class TIniPersist
{
public:
    // Reads every declared member of AObj from the ini file (UTF-8).
    template <typename C>
    static void Load(const QString &AFilename, C &AObj, const TIniDeclarations<C> &ADeclarations)
    {
        Walk(
            ADeclarations, AObj,
            [&](TIniFile *AIni, const TIniMember<C> &AMember, C &AObj2) {
                const QString text = ReadText(*AIni, AMember.Attribute, AMember.IsProperty);
                AMember.Set(AObj2, TextToValue(AMember.Type, text, AMember.Attribute.DefaultValue));
            },
            AFilename);
    }
    // Writes every declared member of AObj; the file changes only when a stored text changed.
    template <typename C>
    static void Save(const QString &AFilename, C &AObj, const TIniDeclarations<C> &ADeclarations)
    {
        Walk(
            ADeclarations, AObj,
            [&](TIniFile *AIni, const TIniMember<C> &AMember, C &AObj2) {
                WriteText(*AIni, AMember.Attribute, ValueToText(AMember.Type, AMember.Get(AObj2)));
            },
            AFilename);
    }
    // Gives every declared member of AObj its default, without any file.
    template <typename C> static void NoIniFile(C &AObj, const TIniDeclarations<C> &ADeclarations)
    {
        for (bool properties : {true, false})
            for (const TIniMember<C> &member : ADeclarations.Members())
                if (member.IsProperty == properties)
                    member.Set(AObj, TextToValue(member.Type, member.Attribute.DefaultValue, QString()));
    }

    // The same, with the class's own table C::IniDeclarations().
    template <THasIniDeclarations C> static void Load(const QString &AFilename, C &AObj)
    {
        Load(AFilename, AObj, C::IniDeclarations());
    }
    template <THasIniDeclarations C> static void Save(const QString &AFilename, C &AObj)
    {
        Save(AFilename, AObj, C::IniDeclarations());
    }
    template <THasIniDeclarations C> static void NoIniFile(C &AObj) { NoIniFile(AObj, C::IniDeclarations()); }

    // Text to a value of the member's type. A text that does not convert gives the value of
    // AFallbackText (the member's default), and failing that the type's zero value, so that every
    // member holds a valid value after a load. Raises EIniPersist for an unsupported kind.
    static TIniValue TextToValue(const TIniMemberType &AType, const QString &AText,
                                 const QString &AFallbackText);
    // Raises EIniPersist for an unsupported kind.
    static QString ValueToText(const TIniMemberType &AType, const TIniValue &AValue);

private:
    template <typename C, typename F>
    static void Walk(const TIniDeclarations<C> &ADeclarations, C &AObj, F AVisit, const QString &AFilename)
    {
        auto ini = std::make_unique<TIniFile>(AFilename);
        for (bool properties : {true, false})
            for (const TIniMember<C> &member : ADeclarations.Members())
                if (member.IsProperty == properties)
                    AVisit(ini.get(), member, AObj);
    }

    static QString ReadText(TIniFile &AIni, const TIniValueAttribute &AAttribute, bool AIsProperty);
    static void WriteText(TIniFile &AIni, const TIniValueAttribute &AAttribute, const QString &AText);
};
