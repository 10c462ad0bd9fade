/*
 * Moves colour themes between files, the editor and the element table. Loading is bracketed by
 * BeginUpdate and EndUpdate: the importer changes the editor first, then the table is rebuilt from
 * the editor, and the rule attributes are refreshed last. A highlighter whose editor is not an
 * IWrenpadThemeEditor keeps its table and cannot save a theme.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Colors.h"

#include "editor/highlighting/Wrenpad.Highlighter.Export.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QFile>

IWrenpadThemeEditor *TWrenpadHighlighterColors::Editor() const
{
    return FOwner ? dynamic_cast<IWrenpadThemeEditor *>(FOwner->Editor()) : nullptr;
}

void TWrenpadHighlighterColors::LoadFromFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    LoadFromStream(&file);
}

void TWrenpadHighlighterColors::LoadFromStream(QIODevice *AStream)
{
    Assert(FOwner != nullptr, "a theme is loaded through its highlighter");
    BeginUpdate();
    try {
        // A stream that was already read from is rewound, so the theme is parsed from its start.
        if (AStream)
            AStream->seek(0);
        TWrenpadHighlighterImportJSON(FOwner).ImportColorsFromStream(AStream);
    } catch (...) {
        // EndUpdate is skipped on this path, so Loading has to be cleared here or it would stay
        // set.
        FOwner->SetLoading(false);
        throw;
    }
    EndUpdate();
}

void TWrenpadHighlighterColors::BeginUpdate()
{
    if (FOwner)
        FOwner->SetLoading(true);
}

void TWrenpadHighlighterColors::EndUpdate()
{
    // The table comes before UpdateAttributes, because the attributes take their colours from it.
    AddElements();
    if (FOwner) {
        FOwner->UpdateAttributes();
        FOwner->SetLoading(false);
    }
    if (IWrenpadThemeEditor *editor = Editor()) {
        editor->ClearMinimapBuffer();
        editor->SizeOrFontChanged(true);
        editor->Invalidate();
    }
}

void TWrenpadHighlighterColors::SetDefaults()
{
    IWrenpadThemeEditor *editor = Editor();
    if (FOwner)
        FOwner->SetLoading(true);
    if (editor) {
        editor->Colors().SetDefaults();
        editor->Fonts().SetDefaults();
        editor->FontStyles().SetDefaults();
    }
    AddElements();
    if (FOwner) {
        FOwner->UpdateAttributes();
        FOwner->SetLoading(false);
    }
    if (editor)
        editor->Invalidate();
}

void TWrenpadHighlighterColors::AddElements()
{
    IWrenpadThemeEditor *editor = Editor();
    if (!editor || editor->InDesignState())
        return;
    // SetElement only adds or replaces, so names that are no longer supplied have to be cleared
    // out first.
    FElements.clear();
    for (const TWrenpadThemeElement &e : ThemeElements(editor->Colors(), editor->FontStyles()))
        SetElement({e.Background, e.FontStyles, e.Foreground, e.Name});
}

void TWrenpadHighlighterColors::SaveToFile(const QString &AFileName)
{
    IWrenpadThemeEditor *editor = Editor();
    if (!editor)
        throw EJSONExportException(
            QStringLiteral("Cannot create file \"%1\". The highlighter has no editor.").arg(AFileName));
    TWrenpadHighlighterExportJSON(*editor).SaveThemeToFile(AFileName);
}
