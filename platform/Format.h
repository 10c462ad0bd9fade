#pragma once
// Format in the manner of the C-like patterns the application's texts use: "%s", "%d", "%u", "%x",
// "%f", with an optional "-" (left-justify), width and precision, and "%%" for a percent sign.

#include "platform/Rtl.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Raises EConvertError when the pattern asks for an argument that is missing or does not fit.
QString Format(const QString &APattern, const QVariantList &AArgs);
