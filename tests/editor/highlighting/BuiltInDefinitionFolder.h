#pragma once
// The folder of the built-in highlighter definitions in the source tree.
#include <QDir>
#include <QString>

inline QString BuiltInDefinitionFolder()
{
    return QDir::cleanPath(QStringLiteral(QUILLMATE_SOURCE_DIR "/resources/Highlighters"));
}
