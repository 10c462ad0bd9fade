/*
 * Writes the theme text through QSaveFile; a failed open, a short write and a failed commit all
 * raise the same exception.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Export.JSON.h"

#include <QSaveFile>

void TWrenpadHighlighterExportJSON::SaveThemeToFile(const QString &AFileName)
{
    QSaveFile file(AFileName);
    const QByteArray text = ExportThemeText(FEditor);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw EJSONExportException(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
}
