#pragma once

#include <QChar>
#include <QString>

#include <vector>

// The UTF-16 code units of AValue one by one; a surrogate pair stays two elements.
std::vector<QChar> UnicodeStringToChars(const QString &AValue);

// The text without the characters of code 0 to 32 at its ends.
QString TrimControl(const QString &AText);
