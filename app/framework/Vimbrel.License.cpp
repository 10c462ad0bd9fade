/*
 * Builds a modal dialog that shows a licence kept as Base64 and filled in with the current year.
 * The constructor sets up the editor and the button row but puts no licence text in the editor;
 * that waits for the first show event, so LicenseText can still be replaced between construction
 * and showing. The editor itself does the decoding, and the decoded text is then used as a format
 * pattern. The OK button and Esc leave through the same click handler.
 */
#include "app/framework/Vimbrel.License.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "platform/Format.h"
#include "platform/Rtl.h"

#include <QDate>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Base64 of the licence text (UTF-8, CR LF line breaks).
const char *const LicenseBase64Lines[] = {
    "UXVpbGxtYXRlIC0gZnJlZXdhcmUgbGljZW5jZQ0KDQpDb3B5cmlnaHQgKGMpIDIwMTQtJWQgdGhlIFF1aWxsbWF0ZSBkZXZlbG9w"
    "ZXJzLiBBbGwgcmlnaHRzIHJlc2VydmVkLg0KDQpRdWlsbG1hdGUgaXMgZnJlZXdhcmU6IHlvdSBtYXkgdXNlIGl0IGZyZWUgb2Yg"
    "Y2hhcmdlLCBwcml2YXRlbHkgYW5kIGF0IHdvcmssIGZvciBhcyBsb25nIGFzIHlvdSBsaWtlLg0KDQpZb3UgbWF5IGNvcHkgdGhl"
    "IHByb2dyYW0gYW5kIGdpdmUgaXQgdG8gb3RoZXJzLCBhcyBsb25nIGFzIGl0IGlzIGNvbXBsZXRlIGFuZCB1bmNoYW5nZWQsIHRo"
    "aXMgbGljZW5jZSBpcyBpbmNsdWRlZCwgYW5kIG5vdGhpbmcgaXMgY2hhcmdlZCBmb3IgaXQgYmV5b25kIHRoZSBjb3N0IG9mIHRo"
    "ZSBtZWRpdW0uDQoNCllvdSBtYXkgbm90IHNlbGwgdGhlIHByb2dyYW0sIHJlbnQgaXQgb3V0LCBvciBwcmVzZW50IGl0IGFzIHlv"
    "dXIgb3duIHdvcmsuDQoNClRoZSBwcm9ncmFtIGlzIHByb3ZpZGVkIGFzIGl0IGlzLCB3aXRob3V0IHdhcnJhbnR5IG9mIGFueSBr"
    "aW5kLCBleHByZXNzIG9yIGltcGxpZWQsIGluY2x1ZGluZyB0aGUgd2FycmFudGllcyBvZiBtZXJjaGFudGFiaWxpdHkgYW5kIGZp"
    "dG5lc3MgZm9yIGEgcGFydGljdWxhciBwdXJwb3NlLiBJbiBubyBldmVudCBzaGFsbCB0aGUgYXV0aG9ycyBiZSBsaWFibGUgZm9y"
    "IGFueSBkYW1hZ2Ugb3IgbG9zcywgaG93ZXZlciBjYXVzZWQsIGFyaXNpbmcgZnJvbSB0aGUgdXNlIG9mIHRoZSBwcm9ncmFtIG9y"
    "IGZyb20gYmVpbmcgdW5hYmxlIHRvIHVzZSBpdC4NCg0KVGhlIGhvbWUgcGFnZSBvZiB0aGUgcHJvZ3JhbTogaHR0cHM6Ly9xdWls"
    "bG1hdGUub3JnDQo="};
} // namespace

QString TLicenseForm::StoredLicenseText()
{
    QString text;
    // The literals above have no commas between them, so they form a single array element and the
    // loop runs once. Separate elements would work as well, because the pieces are appended
    // without a separator.
    for (const char *line : LicenseBase64Lines)
        text += QLatin1String(line);
    return text;
}

TLicenseForm::TLicenseForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      LicenseText(StoredLicenseText())
{
    setObjectName(QStringLiteral("LicenseForm"));
    setWindowTitle(QStringLiteral("License"));
    // ClassShowModal keeps the form on the stack, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Editor = new TWrenpad(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        // An empty name leaves AStream as it came in; other names are looked up in the language
        // module.
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    Editor->WordWrap().SetActive(true);
    Editor->SetBorderWidth(4);
    Editor->LeftMargin().SetVisible(false);
    Editor->RightMargin().SetVisible(false);
    Editor->ActiveLine().SetVisible(false);
    // The plain-text definition marks the web addresses.
    if (const std::unique_ptr<QBuffer> stream =
            LanguageDataModule->CreateHighlighterStream(QStringLiteral("Text")))
        Editor->HighlighterDefinition().LoadFromStream(stream.get(), QStringLiteral("Text"));
    layout->addWidget(Editor, 1);

    PanelButtons = new QWidget(this);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    // With the outer margins and spacing at 0, a client height of 461 leaves 461 - 41 = 420 pixels
    // for the editor. Inside the panel the 8-pixel margins leave 41 - 16 = 25 for the button.
    PanelButtons->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(PanelButtons);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setAutoDefault(true);
    buttons->addWidget(ButtonOK);
    layout->addWidget(PanelButtons);
    // OK is the default and the cancel button: Enter and Esc both close.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });

    resize(560, 461);
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    // The .override pass follows the .lng pass, here and for the actions below, so it works on
    // what the language file has already set.
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    // Runs after the translation, so windowTitle() is read then and not while it still holds the
    // initial text.
    SetFormCaption(this, windowTitle());
}

// Blocks until the dialog ends and returns its result, which is 1 after OK or Esc.
int TLicenseForm::ClassShowModal(QWidget *AOwner)
{
    TLicenseForm form(AOwner);
    PositionForm(&form, 0, 0);
    return form.exec();
}

void TLicenseForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    if (FLoaded)
        return;
    // Set before loading, because a failed load opens an error box that processes events; a show
    // event arriving meanwhile must not start a second load.
    FLoaded = true;
    LoadLicenseText();
    ButtonOK->setFocus();
}

void TLicenseForm::keyPressEvent(QKeyEvent *AEvent)
{
    // Only a plain Esc is taken. Going through click() makes it end with the same result as OK,
    // while Esc with a modifier goes to the base class.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        ButtonOK->click();
        AEvent->accept();
        return;
    }
    TMyForm::keyPressEvent(AEvent);
}

void TLicenseForm::LoadLicenseText(const TSkinInfo &ASkin)
{
    try {
        TWrenpadHighlighter &highlighter = Editor->HighlighterDefinition();
        highlighter.Colors().BeginUpdate();
        TWrenpadColors &colors = Editor->Colors();
        // Web links share the editor background and differ only in foreground. The selection
        // colours are set in this branch alone; without a skin the editor keeps the ones it has.
        if (ASkin.Active) {
            colors.SetEditorBackground(ASkin.EditColor);
            colors.SetEditorForeground(ASkin.EditFontColor);
            colors.SetEditorWebLinkBackground(ASkin.EditColor);
            colors.SetEditorWebLinkForeground(ASkin.HighlightColor);
            colors.SetSelectionBackground(ASkin.HighlightColor);
            colors.SetSelectionForeground(ASkin.HighlightFontColor);
        } else {
            colors.SetEditorBackground(clWindow);
            colors.SetEditorForeground(clWindowText);
            colors.SetEditorWebLinkBackground(clWindow);
            colors.SetEditorWebLinkForeground(clHighlight);
        }
        highlighter.Colors().EndUpdate();
        // The desktop's interface face.
        Editor->Fonts().Text().SetName(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());

        // The text is replaced and decoded inside the editor, so the read-only state is lifted for
        // these steps.
        Editor->SetReadOnly(false);
        Editor->SetText(LicenseText);
        Editor->Decode(TWrenpadCoding::eBase64);
        // Must follow the decoding: Base64 has no percent sign, so the placeholder appears only in
        // the decoded text. In the year 2030, "%d" becomes "2030". A replacement LicenseText takes
        // the same path, so it has to be Base64 and its percent signs count as pattern characters.
        Editor->SetText(Format(Editor->Text(), {QDate::currentDate().year()}));
        Editor->SetReadOnly(true);
    } catch (const Exception &E) {
        // Locked again before the error box opens, since the window stays up behind it.
        Editor->SetReadOnly(true);
        ShowError(E.Message());
    }
}
