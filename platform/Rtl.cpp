/*
 * Words the message for an assignment between objects of unlike classes.
 */
#include "platform/Rtl.h"

QString CannotAssignMessage(const QString &ASourceClass, const QString &ATargetClass)
{
    return QStringLiteral("Cannot assign a %1 to a %2").arg(ASourceClass, ATargetClass);
}
