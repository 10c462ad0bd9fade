/*
 * Supplies document code with one shared settings record, the display texts, modal message boxes
 * and the kind number kept in an editor's tag. DocumentSettings hands out a reference, so a value
 * written through it is what DocumentApplyEditorSettings reads on its next call. The two
 * highlighter functions store their result in the tag alone, and 0 stands for a name they do not
 * know.
 */
#include "app/documents/Quillmate.Editor.Settings.h"

#include "platform/MessageDialog.h"

#include <QHash>

TDocumentSettings &DocumentSettings()
{
    static TDocumentSettings settings;
    return settings;
}

QString DocumentLanguageText(const QString &AName)
{
    // A name without an entry comes back unchanged, so an unknown key shows as its own text rather
    // than as nothing. The "%s" marks are still unfilled here.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("SaveChanges"), QStringLiteral("Save changes?")},
        {QStringLiteral("FileNotFound"), QStringLiteral("File '%s' not found.")},
        {QStringLiteral("CheckInternationalCharacters"),
         QStringLiteral("File \"%s\" contains international characters.%sChange the encoding to keep the "
                        "characters.%sSave anyway?")},
        {QStringLiteral("Open"), QStringLiteral("Open")},
        {QStringLiteral("SaveAs"), QStringLiteral("Save As")},
        {QStringLiteral("Processing file"), QStringLiteral("Processing file")},
        {QStringLiteral("Loading file"), QStringLiteral("Loading file")},
        {QStringLiteral("AllHighlighters"), QStringLiteral("All highlighters")},
        {QStringLiteral("LoadIncomplete"),
         QStringLiteral("Only part of file \"%s\" was loaded.%sSaving writes that part over the whole file."
                        "%sSave anyway?")},
    };
    return texts.value(AName, AName);
}

void DocumentShowError(const QString &AMessage)
{
    auto form = CreateMessageDialogDefaultButton(AMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                                                 TMsgDlgBtn::mbOK);
    form->ShowModal();
}

int DocumentAskYesNoCancel(const QString &AMessage)
{
    auto form = CreateMessageDialogDefaultButton(AMessage, TMsgDlgType::mtConfirmation,
                                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
                                                 TMsgDlgBtn::mbYes);
    return form->ShowModal();
}

bool DocumentConfirmYesNo(const QString &AMessage, bool ADefaultYes)
{
    auto form = CreateMessageDialogDefaultButton(AMessage, TMsgDlgType::mtConfirmation,
                                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                                 ADefaultYes ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbNo);
    // Closing the box without choosing Yes counts as No, whichever button was the default.
    return form->ShowModal() == mrYes;
}

#include "editor/control/Wrenpad.h"

#include <QFileInfo>

void DocumentApplyEditorSettings(TWrenpad *AEditor)
{
    AEditor->SetFileMinShowProgressSize(DocumentSettings().FileMinimumShowProgressSize);
}

void DocumentSetHighlighterByFileName(TWrenpad *AEditor, const QString &AFilename)
{
    // Keys are lower case because the suffix is lowered first: "Notes.MD" gives "md" and so 4,
    // while "README" has no suffix and gives 0. An svg file starts as 2, like xml.
    static const QHash<QString, int> kinds = {
        {QStringLiteral("json"), 1}, {QStringLiteral("xml"), 2},  {QStringLiteral("svg"), 2},
        {QStringLiteral("sql"), 3},  {QStringLiteral("md"), 4},   {QStringLiteral("html"), 5},
        {QStringLiteral("htm"), 5},  {QStringLiteral("rtf"), 6},
    };
    AEditor->SetTag(kinds.value(QFileInfo(AFilename).suffix().toLower(), 0));
}

void DocumentSetHighlighter(TWrenpad *AEditor, const QString &AName)
{
    // Unlike the suffix table, this lookup is case-sensitive: "JSON" gives 1 but "json" gives 0.
    static const QHash<QString, int> kinds = {
        {QStringLiteral("JSON"), 1}, {QStringLiteral("XML"), 2},      {QStringLiteral("SQL"), 3},
        {QStringLiteral("Markdown"), 4}, {QStringLiteral("HTML"), 5}, {QStringLiteral("RTF"), 6},
    };
    AEditor->SetTag(kinds.value(AName, 0));
}
