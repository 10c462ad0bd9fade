#pragma once
// The base of the editor's settings objects: copying between objects of one class, the assignment
// error for any other source, the change notification and the pixel scaling on a resolution change.

#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QString>

#include <functional>

class TWrenpadPersistent;

// A change notification; the sender is the object that changed.
using TWrenpadNotifyEvent = std::function<void(TWrenpadPersistent *ASender)>;

// Names the class for the assignment error.
#define WRENPAD_CLASS_NAME(AName)                                                                            \
    QString ClassName() const override                                                                       \
    {                                                                                                        \
        return QStringLiteral(#AName);                                                                       \
    }

class TWrenpadPersistent
{
public:
    TWrenpadPersistent() = default;
    virtual ~TWrenpadPersistent() = default;
    TWrenpadPersistent(const TWrenpadPersistent &) = delete;
    TWrenpadPersistent &operator=(const TWrenpadPersistent &) = delete;

    virtual QString ClassName() const = 0;

    // Copies from an object of the same class (or one derived from it); any other source, and none,
    // raises EConvertError "Cannot assign a <source> to a <target>" and leaves this object as it was.
    void Assign(const TWrenpadPersistent *ASource);
    void Assign(const TWrenpadPersistent &ASource) { Assign(&ASource); }

protected:
    // Copies from ASource and returns true when this class knows ASource's class; an override calls
    // its base for sources it does not know.
    virtual bool AssignFrom(const TWrenpadPersistent *ASource);
    // The second chance: the source copies itself into ADest; false when it cannot.
    virtual bool AssignTo(TWrenpadPersistent *ADest) const;

    // A pixel size at a new resolution.
    static int ScaleValue(int AValue, int AMultiplier, int ADivider)
    {
        return MulDiv(AValue, AMultiplier, ADivider);
    }
    // The same for sizes that follow images, which scale by whole factors only (150 % leaves them,
    // 200 % doubles them). Shrinking goes by the whole part of the inverse factor, so that scaling back
    // (200 % to 100 %) restores what scaling up made.
    struct TWholeFactor
    {
        int Multiplier = 1;
        int Divider = 1;
    };
    static TWholeFactor WholeFactor(int AMultiplier, int ADivider)
    {
        if (AMultiplier <= 0 || ADivider <= 0)
            return {};
        if (AMultiplier >= ADivider)
            return {AMultiplier / ADivider, 1};
        return {1, ADivider / AMultiplier};
    }
    static int ScaleByWholeFactor(int AValue, int AMultiplier, int ADivider)
    {
        const TWholeFactor factor = WholeFactor(AMultiplier, ADivider);
        return MulDiv(AValue, factor.Multiplier, factor.Divider);
    }
};

// A settings object with a plain change notification.
class TWrenpadOptionsBase : public TWrenpadPersistent
{
public:
    TWrenpadNotifyEvent OnChange;

    // Sets the handler; objects with sub-objects hand it on to them as well.
    virtual void SetOnChange(TWrenpadNotifyEvent AValue) { OnChange = std::move(AValue); }

protected:
    void DoChange()
    {
        if (OnChange)
            OnChange(this);
    }
    // Stores AValue and notifies, only when it differs from the stored value.
    template <typename T> bool SetProperty(T &AField, const T &AValue)
    {
        if (AField == AValue)
            return false;
        AField = AValue;
        DoChange();
        return true;
    }
};
