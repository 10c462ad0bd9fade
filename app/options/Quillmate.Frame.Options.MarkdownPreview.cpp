/*
 * Builds the preview page through TOptionsPageBuilder: general settings first, then a group of
 * fonts and a group of colors. Init fills the two lists whose texts depend on the language.
 * UpdateControls applies a two-level rule: "Visible" governs the controls it handles, and within
 * that "Auto size", "Use editor font" and "Use editor colors" each switch off the settings they
 * replace. Many controls are reached by object name rather than by a member, so the names in the
 * constructor and in UpdateControls must agree.
 */
#include "app/options/Quillmate.Frame.Options.MarkdownPreview.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

// The color boxes that UpdateControls switches as one set. A color added in the constructor needs
// its name here too, or it stays enabled while the editor's colors are in use.
const char *const MarkdownPreviewColorBoxNames[] = {
    "ColorComboBoxBackground",   "ColorComboBoxForeground", "ColorComboBoxCodeBlockBackground",
    "ColorComboBoxCodeBlockForeground", "ColorComboBoxHeading", "ColorComboBoxLine",
    "ColorComboBoxLink",         "ColorComboBoxTableBorder", "ColorComboBoxVisitedLink"};

} // namespace

TOptionsMarkdownPreviewFrame::TOptionsMarkdownPreviewFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    FVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"), &C::MarkdownPreviewVisible,
                       &C::SetMarkdownPreviewVisible);
    FAutoSize = b.Check(QStringLiteral("CheckBoxAutoSize"), QStringLiteral(" Auto size"),
                        &C::MarkdownPreviewAutoSize, &C::SetMarkdownPreviewAutoSize);
    // A local pointer is enough, as the box is needed only for the connection at the end of the
    // constructor.
    QCheckBox *urlImages =
        b.Check(QStringLiteral("CheckBoxShowURLImages"), QStringLiteral(" Show URL images"),
                &C::MarkdownPreviewShowURLImages, &C::SetMarkdownPreviewShowURLImages);
    b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::MarkdownPreviewWidth,
               &C::SetMarkdownPreviewWidth, 400, 1);
    // Left empty here and filled by Init, like the dialect below; both are bound by index.
    FAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::MarkdownPreviewAlign,
                          &C::SetMarkdownPreviewAlign);
    FDialect = b.ComboIndex(QStringLiteral("ComboBoxDialect"), QStringLiteral("Dialect"),
                            &C::MarkdownPreviewDialect, &C::SetMarkdownPreviewDialect);
    b.Group(QStringLiteral("GroupBoxFonts"), QStringLiteral(" Fonts "));
    FUseEditorFont = b.Check(QStringLiteral("CheckBoxUseEditorFont"), QStringLiteral(" Use editor font"),
                             &C::MarkdownPreviewUseEditorFont, &C::SetMarkdownPreviewUseEditorFont);
    b.Font(QStringLiteral("FontComboBoxText"), QStringLiteral("Text"), &C::MarkdownPreviewFontName,
           &C::SetMarkdownPreviewFontName);
    b.Font(QStringLiteral("FontComboBoxCodeBlock"), QStringLiteral("Code block"),
           &C::MarkdownPreviewCodeBlockFontName, &C::SetMarkdownPreviewCodeBlockFontName);
    b.SpinValue(QStringLiteral("SpinEditFontSize"), QStringLiteral("Font size"), &C::MarkdownPreviewFontSize,
                &C::SetMarkdownPreviewFontSize, 1);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxColors"), QStringLiteral(" Colors "));
    FUseEditorColors = b.Check(QStringLiteral("CheckBoxUseEditorColors"), QStringLiteral(" Use editor colors"),
                               &C::MarkdownPreviewUseEditorColors, &C::SetMarkdownPreviewUseEditorColors);
    b.Color(QStringLiteral("ColorComboBoxBackground"), QStringLiteral("Background"),
            &C::MarkdownPreviewBackgroundColor, &C::SetMarkdownPreviewBackgroundColor);
    b.Color(QStringLiteral("ColorComboBoxForeground"), QStringLiteral("Foreground"),
            &C::MarkdownPreviewForegroundColor, &C::SetMarkdownPreviewForegroundColor);
    b.Color(QStringLiteral("ColorComboBoxCodeBlockBackground"), QStringLiteral("Code block background"),
            &C::MarkdownPreviewCodeBackgroundColor, &C::SetMarkdownPreviewCodeBackgroundColor);
    b.Color(QStringLiteral("ColorComboBoxCodeBlockForeground"), QStringLiteral("Code block foreground"),
            &C::MarkdownPreviewCodeForegroundColor, &C::SetMarkdownPreviewCodeForegroundColor);
    b.Color(QStringLiteral("ColorComboBoxHeading"), QStringLiteral("Heading"), &C::MarkdownPreviewHeading,
            &C::SetMarkdownPreviewHeading);
    b.Color(QStringLiteral("ColorComboBoxLine"), QStringLiteral("Line"), &C::MarkdownPreviewLine,
            &C::SetMarkdownPreviewLine);
    b.Color(QStringLiteral("ColorComboBoxLink"), QStringLiteral("Link"), &C::MarkdownPreviewLinkColor,
            &C::SetMarkdownPreviewLinkColor);
    b.Color(QStringLiteral("ColorComboBoxTableBorder"), QStringLiteral("Table border"),
            &C::MarkdownPreviewTableBorder, &C::SetMarkdownPreviewTableBorder);
    b.Color(QStringLiteral("ColorComboBoxVisitedLink"), QStringLiteral("Visited link"),
            &C::MarkdownPreviewVisitedLinkColor, &C::SetMarkdownPreviewVisitedLinkColor);
    b.EndGroup();
    b.Finish();
    // One handler serves all five boxes because UpdateControls works out every state afresh from
    // what is checked, so it does not matter which box was clicked.
    for (QCheckBox *check : {FVisible, FAutoSize, urlImages, FUseEditorFont, FUseEditorColors})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsMarkdownPreviewFrame::Init()
{
    FAlign->clear();
    // Index 0 is left and 1 is right. Swapping the entries would turn a stored left into a right.
    FAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                      OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
    FDialect->clear();
    // CommonMark is index 0 and Daring Fireball is 1; a further dialect belongs after them, so
    // that stored indexes keep their meaning.
    FDialect->addItems({OptionsConstant(QStringLiteral("CommonMark"), QStringLiteral("CommonMark")),
                        OptionsConstant(QStringLiteral("DaringFireball"), QStringLiteral("Daring Fireball"))});
}

void TOptionsMarkdownPreviewFrame::UpdateControls()
{
    const bool visible = FVisible->isChecked();
    // The list type is spelled out because the pointers are of different classes, from which the
    // compiler could not deduce a common element type.
    for (QWidget *control : std::initializer_list<QWidget *>{FAutoSize, FUseEditorColors, FUseEditorFont,
                                                             FAlign, FDialect})
        SetOptionsControlEnabled(control, visible);
    // With "Visible" checked and "Use editor colors" unchecked the nine boxes are enabled; any
    // other combination disables them.
    for (const char *name : MarkdownPreviewColorBoxNames)
        SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(name)),
                                 visible && !FUseEditorColors->isChecked());
    // Both font lists and the font size depend on "Use editor font" together, so the size cannot
    // be set separately while the editor's font is in use.
    for (const char *name : {"FontComboBoxText", "FontComboBoxCodeBlock", "SpinEditFontSize"})
        SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(name)),
                                 visible && !FUseEditorFont->isChecked());
    // A fixed width has a use only without "Auto size": visible and not auto-sized enables the
    // edit, visible and auto-sized disables it.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("SpinEditWidth")),
                             visible && !FAutoSize->isChecked());
}

TOptionsMarkdownPreviewFrame *OptionsMarkdownPreviewFrame(QWidget *AOwner)
{
    // The static does not own the page: it is a QPointer that goes null when the page is
    // destroyed, for example along with its parent.
    static QPointer<TOptionsMarkdownPreviewFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
