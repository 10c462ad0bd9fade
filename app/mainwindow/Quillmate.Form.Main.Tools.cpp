// The tool windows that the Tools and Help menus open.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "tools/services/Quillmate.Form.ASCIIArtTool.h"
#include "tools/services/Quillmate.Form.CharacterMap.h"
#include "tools/services/Quillmate.Form.Convert.h"
#include "tools/services/Quillmate.Form.LanguageEditor.h"
#include "tools/services/Quillmate.Form.Shortcuts.h"

#include <QPointer>

namespace {

// The character map inserts into the active document of the window's active column.
class TMainFormCharacterMapSource : public TCharacterMapEditorSource
{
public:
    QPointer<TMainForm> Form;
    TCustomWrenpad *GetActiveEditor() override
    {
        TEditor *editor = Form ? Form->ActiveEditor() : nullptr;
        return editor ? editor->GetActiveEditor() : nullptr;
    }
};

} // namespace

void TMainForm::OpenConvertForm()
{
    ConvertForm()->Open();
}

void TMainForm::OpenCharacterMap()
{
    static TMainFormCharacterMapSource source;
    source.Form = this;
    CharacterMapForm()->Open(&source);
}

void TMainForm::ShowShortcuts()
{
    TShortcutsForm::ClassShow(ActionList());
}

void TMainForm::ShowASCIIArtTool()
{
    TASCIIArtToolForm *form = ASCIIArtToolForm();
    form->show();
    form->raise();
    form->activateWindow();
}

void TMainForm::OpenLanguageEditor()
{
    LanguageEditorForm()->Open();
    // The edited file may be the one in use: the window takes its texts from it again.
    SetLanguage(AppliedLanguage());
    SetBookmarks();
}
