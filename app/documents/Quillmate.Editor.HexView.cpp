// Switching a text tab to its hex view and back, and the hex view's settings.

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include "app/documents/Quillmate.Editor.Helpers.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSplitter>

using documents_detail::DialogNameFilters;

namespace {

// The bytes a text takes in an encoding, counted without building them where the encoding allows.
std::int64_t HexViewEncodedLength(TEncoding *AEncoding, const QString &AText)
{
    // One byte per UTF-16 unit: "abc" counts 3.
    if (AEncoding->IsSingleByte())
        return AText.size();
    // Code pages 1200 and 1201 are UTF-16, little and big endian. A character outside the basic
    // plane is already two units in a QString, so doubling the size gives its 4 bytes as well.
    if (AEncoding->CodePage() == 1200 || AEncoding->CodePage() == 1201)
        return 2 * std::int64_t(AText.size());
    // In other encodings the width depends on the character, as in UTF-8 where "a" takes 1 byte
    // and "é" takes 2, so the bytes have to be built to be counted.
    return AEncoding->GetBytes(AText).size();
}

// Puts AWidget where AEditor stands in its parent's layout or splitter.
void HexViewTakePlaceOf(QWidget *AEditor, QWidget *AWidget)
{
    QWidget *parent = AEditor->parentWidget();
    if (auto *splitter = qobject_cast<QSplitter *>(parent)) {
        // Taking the editor's index pushes the editor one slot on. Both stay children of the
        // splitter, and hiding one leaves the room to the other.
        splitter->insertWidget(splitter->indexOf(AEditor), AWidget);
        return;
    }
    if (auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr) {
        const int index = box->indexOf(AEditor);
        // A box layout's indexOf gives -1 for a widget that is not directly in it, for example one
        // in a nested layout; the new widget then goes to the end.
        box->insertWidget(index < 0 ? box->count() : index, AWidget, 1);
        return;
    }
    if (parent && parent->layout())
        parent->layout()->addWidget(AWidget);
    // Without a layout nothing else would size the widget, so it takes over the editor's
    // rectangle.
    AWidget->setGeometry(AEditor->geometry());
}

} // namespace

// Turns the selection into offsets in the encoded file, both ends inclusive. In UTF-8 with a
// 3-byte mark, a first line "ab" ending in CR LF and "cd" selected in a second line "xcd", the
// start is 3 + 4 + 1 = 8, the length 2 and AEnd 9. An empty selection gives AEnd equal to AStart,
// and a null editor gives 0 and 0.
void TEditor::TextSelectionToBytes(TWrenpad *AEditor, std::int64_t &AStart, std::int64_t &AEnd)
{
    AStart = AEnd = 0;
    if (!AEditor)
        return;
    TWrenpadLines *lines = AEditor->Lines();
    TEncoding *encoding = lines->Encoding() ? lines->Encoding() : TEncoding::Default();
    const TWrenpadTextPosition first = AEditor->SelectionStartPosition();
    const TWrenpadTextPosition last = AEditor->SelectionEndPosition();
    // What the file holds before the selection: the byte-order mark, the lines above with their
    // breaks, the start of the selection's line.
    std::int64_t start = encoding->GetPreamble().size();
    // With a fixed width the offset is a multiplication and the lines above need no encoding. The
    // result depends on the character index counting line breaks just as the file holds them.
    if (encoding->IsSingleByte() || encoding->CodePage() == 1200 || encoding->CodePage() == 1201) {
        const std::int64_t unit = encoding->IsSingleByte() ? 1 : 2;
        start += unit * std::int64_t(AEditor->TextPositionToCharIndex(first));
    } else {
        const int count = lines->Count();
        // Line counts from 0 and Char from 1, hence Char - 1 below. The checks against count keep
        // a position past the last line from reading a line that does not exist.
        for (int i = 0; i < first.Line && i < count; ++i)
            start += HexViewEncodedLength(encoding, lines->Strings(i) + lines->GetLineBreak(i));
        if (first.Line < count)
            start += HexViewEncodedLength(encoding, lines->Strings(first.Line).left(first.Char - 1));
    }
    const std::int64_t length =
        first == last ? 0 : HexViewEncodedLength(encoding, AEditor->GetTextBetween(first, last));
    AStart = start;
    // AEnd names the last selected byte, not the one after it. The max keeps a length of 0 from
    // putting it before the start.
    AEnd = start + std::max<std::int64_t>(length - 1, 0);
}

// Copies the current settings into an existing view and keeps nothing itself, so it can be called
// again after they change; ShowHexView calls it for a new view.
void TEditor::SetHexEditorOptions(THexEditor *AHexEditor)
{
    if (!AHexEditor)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    AHexEditor->SetHexLowerCase(settings.HexEditorHexLowerCase());
    switch (settings.HexEditorCaretStyle()) {
    case 0:
        AHexEditor->SetCaretKind(THexEditorCaretKind::ckLeft);
        break;
    case 1:
        AHexEditor->SetCaretKind(THexEditorCaretKind::ckBottom);
        break;
    // Any stored value other than 0 and 1 gives the full caret.
    default:
        AHexEditor->SetCaretKind(THexEditorCaretKind::ckFull);
        break;
    }
    AHexEditor->SetShowRuler(settings.HexEditorShowRuler());
    AHexEditor->SetAutoBytesPerRow(settings.HexEditorAutosize());
    AHexEditor->SetInsertMode(settings.HexEditorInsertMode());
}

// Whether the editor is hidden is the mode itself; no separate flag has to be kept in step with
// it.
void TEditor::ToggleHexEditor()
{
    TsTabSheet *tab = GetActivePage();
    TWrenpad *editor = tab ? GetFocusedEditor() : nullptr;
    if (!editor)
        return;
    if (!editor->isHidden())
        ShowHexView(tab, editor);
    else
        HideHexView(tab, editor);
    // The visibility is asked again because a cancelled question leaves the tab in the view it
    // had. The focus goes to whichever side is really showing.
    if (!editor->isHidden())
        editor->setFocus();
    else if (QWidget *hex = tab->FSplit ? tab->FSplitHexEditor : tab->FHexEditor; hex && !hex->isHidden())
        hex->setFocus();
}

// Builds the view hidden, puts it in the editor's place, sets it up, loads the bytes, and then
// swaps the two and carries the selection over. The editor is hidden rather than removed, so
// HideHexView can bring it back with its text and undo history.
void TEditor::ShowHexView(TsTabSheet *ATabSheet, TWrenpad *AEditor)
{
    // A named document is loaded from its file below, not from the editor, so unsaved edits would
    // be absent from the bytes. Cancel leaves before anything has been created.
    if (AEditor->Modified()) {
        const TModalResult answer = AskSaveChanges(true);
        if (answer == mrCancel)
            return;
        if (answer == mrYes)
            Save();
    }
    auto *hex = new THexEditor(AEditor->parentWidget());
    hex->hide();
    // A view that gets its place before its data starts as an empty untitled file.
    hex->CreateEmptyFile(QStringLiteral("Untitled"));
    (ATabSheet->FSplit ? ATabSheet->FSplitHexEditor : ATabSheet->FHexEditor) = hex;
    HexViewTakePlaceOf(AEditor, hex);
    hex->setFont(AEditor->font());
    const int margin = OptionsContainer()->EditorMargin();
    // The order is left, top, right, bottom: a split view leaves out the left margin, the main
    // view the bottom one.
    if (ATabSheet->FSplit)
        hex->setContentsMargins(0, margin, margin, margin);
    else
        hex->setContentsMargins(margin, margin, margin, 0);
    hex->OnChange = [this](QObject *ASender) { HexEditorChange(static_cast<QWidget *>(ASender)); };
    hex->OnBookmarkChanged = [this](QObject *) { HexEditorBookmarkChanged(); };
    hex->SetFocusFrame(false);
    hex->SetDrawGutter3D(true);
    // One entry for each byte value: the first table maps a value to itself, the second to its
    // lower case, so 0x41 gives 0x41 in one and 0x61 in the other.
    for (int i = 0; i < 256; ++i) {
        hex->FindTable()[std::size_t(i)] = char16_t(i);
        hex->FindTableI()[std::size_t(i)] = QChar(char16_t(i)).toLower().unicode();
    }
    // The colours follow the editor's theme where that derivation exists; else the defaults stay.
    [](auto *AManager, TWrenpad *AText, THexEditor *AHex) {
        // The auto parameter makes this test depend on a template argument; where the method does
        // not exist the call is dropped instead of failing to compile.
        if constexpr (requires { AManager->SetHexEditorColors(AText, AHex); })
            AManager->SetHexEditorColors(AText, AHex);
    }(this, AEditor, hex);
    hex->SetReadOnlyView(AEditor->ReadOnly());
    hex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetHexEditorOptions(hex);
    TEncoding *encoding = AEditor->Lines()->Encoding();
    if (encoding && (encoding->CodePage() == 1200 || encoding->CodePage() == 1201)) {
        // A UTF-16 unit fills two bytes, so a column holds a whole unit, and the byte order
        // decides how the pair is read as a character.
        hex->SetBytesPerColumn(2);
        hex->SetUnicodeChars(true);
        hex->SetUnicodeBigEndian(encoding->CodePage() == 1201);
    }
    // Read after the question above, so that a name given during Save is the one loaded.
    const QString filename = AEditor->FullFilename();
    try {
        if (!filename.isEmpty())
            hex->LoadFromFile(filename);
        else {
            // The text in the document's encoding, without a byte-order mark.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            AEditor->SaveToStream(&buffer, nullptr, false);
            QByteArray bytes = buffer.data();
            const QByteArray mark = encoding ? encoding->GetPreamble() : QByteArray();
            if (!mark.isEmpty() && bytes.startsWith(mark))
                bytes.remove(0, mark.size());
            // QBuffer works on the array it is given without copying it, so bytes has to outlive
            // source.
            QBuffer source(&bytes);
            source.open(QIODevice::ReadOnly);
            hex->LoadFromStream(source);
        }
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
    hex->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AEditor->hide();
    hex->show();
    // The offsets from TextSelectionToBytes count the byte-order mark, which the unnamed branch
    // strips. An empty file has no last byte, and std::clamp needs its upper bound not to lie
    // below the lower.
    if (!filename.isEmpty() && hex->DataSize() > 0) {
        std::int64_t first = 0, last = 0;
        TextSelectionToBytes(AEditor, first, last);
        first = std::clamp<std::int64_t>(first, 0, hex->DataSize() - 1);
        // The lower bound is the clamped start, so the range cannot turn round: with 10 bytes, 12
        // to 15 becomes 9 to 9.
        last = std::clamp<std::int64_t>(last, first, hex->DataSize() - 1);
        hex->SetSelectionStart(first);
        hex->SetSelectionEnd(last);
    }
    hex->setFocus();
}

// Goes back to the text. Changed bytes are written first if the user agrees; after a "no" they go
// with the view. The returns before the editor is shown leave the hex view in place with its
// changes.
void TEditor::HideHexView(TsTabSheet *ATabSheet, TWrenpad *AEditor)
{
    auto *hex = dynamic_cast<THexEditor *>(GetFocusedHexEditor());
    bool written = false;
    if (hex && hex->Modified()) {
        const TModalResult answer = AskSaveChanges(true);
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            QString filename = AEditor->FullFilename();
            // A document without a name, or whose file is gone, needs a target. The dialog starts
            // in the document's own folder, else in the one the settings choose.
            if (filename.isEmpty() || !QFileInfo::exists(filename)) {
                if (!FSaveDialog)
                    return;
                const TOptionsContainer &settings = *OptionsContainer();
                QString folder = AEditor->FilePath();
                if (folder.isEmpty()) {
                    if (settings.DefaultDirectoryLatest())
                        folder = settings.DefaultLatestDirectory();
                    else if (settings.DefaultDirectoryCurrentWindows())
                        folder = QDir::currentPath();
                    else
                        folder = settings.DefaultCustomDirectory();
                }
                filename = ExecDocumentSaveDialog(folder, QString());
                if (filename.isEmpty())
                    return;
                AEditor->SetFullFilename(filename);
            }
            try {
                hex->SaveToFile(filename, true);
            } catch (const Exception &E) {
                // Nothing was written: the tab stays in its hex view with its changes.
                ShowError(E.Message());
                return;
            }
            written = true;
        }
    }
    AEditor->show();
    if (hex) {
        // The tab lets go of the view before it is deleted, so that later lookups do not find a
        // dying widget.
        if (ATabSheet->FHexEditor == hex)
            ATabSheet->FHexEditor = nullptr;
        else
            ATabSheet->FSplitHexEditor = nullptr;
        hex->hide();
        // These callbacks hold this manager. The view lives on until the event loop runs its
        // deferred deletion, and must not report changes meanwhile.
        hex->OnChange = nullptr;
        hex->OnBookmarkChanged = nullptr;
        hex->deleteLater();
    }
    // Only bytes written from the hex view change the file under the text; without them the text
    // stays as it was, unsaved edits included.
    if (written)
        Refresh(ATabSheet->PageIndex(), true);
    // The caption goes by the text's own state, since the hex view's state no longer counts.
    SetActivePageCaptionModified(AEditor->Modified());
    UpdateModifiedEditors();
}
