#pragma once
// Run-time basics every subsystem uses: the exception hierarchy and small sets over enumerations.

#include <QString>

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <type_traits>
#include <utility>

// The value of a hexadecimal digit (either case), or -1 for any other character.
constexpr int HexDigitValue(char16_t AChar)
{
    if (AChar >= u'0' && AChar <= u'9')
        return AChar - u'0';
    if (AChar >= u'a' && AChar <= u'f')
        return AChar - u'a' + 10;
    if (AChar >= u'A' && AChar <= u'F')
        return AChar - u'A' + 10;
    return -1;
}

// Base of every failure the program raises; carries a user-readable message.
class Exception : public std::exception
{
public:
    explicit Exception(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A list was asked for something its bounds do not allow.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// An allocation failed or a size overflowed.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception(QStringLiteral("Out of memory")) {}
};

// A programming error: an internal consistency condition did not hold.
class EAssertionFailed : public Exception
{
public:
    using Exception::Exception;
};

// Raises EAssertionFailed when ACondition is false.
inline void Assert(bool ACondition, const char *AWhat)
{
    if (!ACondition)
        throw EAssertionFailed(QStringLiteral("Assertion failed: %1").arg(QString::fromUtf8(AWhat)));
}

// Raised by Assign between option objects of different classes.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// "Cannot assign a %s to a %s"
QString CannotAssignMessage(const QString &ASourceClass, const QString &ATargetClass);

// A set over an enum class: bit i stands for the member with ordinal i (at most 64 members).
template <typename E> class TSet
{
    static_assert(std::is_enum_v<E>, "TSet needs an enumeration");

public:
    using Bits = std::uint64_t;

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> AMembers)
    {
        for (E m : AMembers)
            FBits |= Bit(m);
    }
    static constexpr TSet FromBits(Bits ABits)
    {
        TSet s;
        s.FBits = ABits;
        return s;
    }

    constexpr bool Contains(E AMember) const { return (FBits & Bit(AMember)) != 0; }
    constexpr TSet &Include(E AMember)
    {
        FBits |= Bit(AMember);
        return *this;
    }
    constexpr TSet &Exclude(E AMember)
    {
        FBits &= ~Bit(AMember);
        return *this;
    }
    constexpr TSet &Set(E AMember, bool AEnabled) { return AEnabled ? Include(AMember) : Exclude(AMember); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr Bits ToBits() const { return FBits; }

    constexpr TSet operator+(TSet AOther) const { return FromBits(FBits | AOther.FBits); }
    constexpr TSet operator-(TSet AOther) const { return FromBits(FBits & ~AOther.FBits); }
    constexpr TSet operator*(TSet AOther) const { return FromBits(FBits & AOther.FBits); }
    constexpr TSet &operator+=(TSet AOther)
    {
        FBits |= AOther.FBits;
        return *this;
    }
    constexpr TSet &operator-=(TSet AOther)
    {
        FBits &= ~AOther.FBits;
        return *this;
    }
    constexpr TSet &operator*=(TSet AOther)
    {
        FBits &= AOther.FBits;
        return *this;
    }
    constexpr bool operator==(const TSet &) const = default;
    // Subset test, as Delphi's <= on sets.
    constexpr bool operator<=(TSet AOther) const { return (FBits & ~AOther.FBits) == 0; }

private:
    static constexpr Bits Bit(E AMember) { return Bits(1) << static_cast<unsigned>(AMember); }
    Bits FBits = 0;
};

// Runs AFunction when the scope ends, on every path. While an exception unwinds, an exception from
// AFunction is swallowed (a second one would end the program); otherwise it passes on.
template <typename F> class TCleanup
{
public:
    explicit TCleanup(F AFunction) : FFunction(std::move(AFunction)) {}
    TCleanup(const TCleanup &) = delete;
    TCleanup &operator=(const TCleanup &) = delete;
    ~TCleanup() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FFunction();
            } catch (...) {
            }
        } else {
            FFunction();
        }
    }

private:
    F FFunction;
    int FUncaught = std::uncaught_exceptions();
};
