#pragma once

#include <QChar>
#include <QString>

#include <vector>

// The UTF-16 code units of AValue one by one; a surrogate pair stays two elements.
std::vector<QChar> UnicodeStringToChars(const QString &AValue);
