#pragma once
// Writes the editor's current colour theme as a theme file.

#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"

#include <QString>

class TWrenpadHighlighterExportJSON
{
public:
    explicit TWrenpadHighlighterExportJSON(const IWrenpadThemeEditor &AEditor) : FEditor(AEditor) {}

    // The theme in the readable layout (UTF-8, CR LF, ending with a line break). A file that cannot be
    // written raises EJSONExportException with the file's name; an existing file is replaced only once the
    // new one is complete.
    void SaveThemeToFile(const QString &AFileName);

private:
    const IWrenpadThemeEditor &FEditor;
};

// The theme file could not be written.
class EJSONExportException : public Exception
{
public:
    using Exception::Exception;
};
