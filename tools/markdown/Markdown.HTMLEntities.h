#pragma once
// The named character references of HTML (those written with a closing semicolon).

#include <QHash>
#include <QString>

using TEntityTable = QHash<QString, QString>;

// Adds every reference ("&amp;" -> "&") to ATable, which is expected to be empty.
// Raises EListError "Duplicates not allowed" when a key is already present.
void FillEntityTable(TEntityTable &ATable);

// One table for the whole process, filled on first use and never changed afterwards, so that a
// conversion does not pay for building 2,125 entries.
const TEntityTable &SharedEntityTable();
