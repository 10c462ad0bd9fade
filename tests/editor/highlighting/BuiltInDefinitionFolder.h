#pragma once
// The folder of the built-in highlighter definitions in the source tree.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QString>

inline QString BuiltInDefinitionFolder()
{
    return QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters"));
}
