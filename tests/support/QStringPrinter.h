#pragma once
// Readable texts in the tests' messages: a QString prints as its characters in quotes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &AText, std::ostream *AStream)
{
    *AStream << '"' << AText.toStdString() << '"';
}
