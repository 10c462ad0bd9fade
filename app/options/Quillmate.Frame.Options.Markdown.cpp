/*
 * Builds one group of toolbar settings through TOptionsPageBuilder and lets the "Visible" check
 * box enable or disable the rest. The marker lists are filled in the constructor as they are
 * built, while the alignment list waits for Init because its texts come from the language. Markers
 * are bound by text and the alignment by index.
 */
#include "app/options/Quillmate.Frame.Options.Markdown.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsMarkdownFrame::TOptionsMarkdownFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Group(QStringLiteral("GroupBoxToolbar"), QStringLiteral(" Toolbar "));
    FVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"), &C::MarkdownToolbarVisible,
                       &C::SetMarkdownToolbarVisible);
    FAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::MarkdownToolbarAlign,
                          &C::SetMarkdownToolbarAlign);
    b.SpinValue(QStringLiteral("SpinEditSize"), QStringLiteral("Size"), &C::MarkdownToolbarSize,
                &C::SetMarkdownToolbarSize, 1);
    // ComboText returns the new list, so it is filled on the spot. The entries are Markdown
    // syntax, the same in every language, and the chosen text itself is the value bound to the
    // setting.
    b.ComboText(QStringLiteral("ComboBoxBoldStyle"), QStringLiteral("Bold style"), &C::MarkdownToolbarBoldStyle,
                &C::SetMarkdownToolbarBoldStyle)
        ->addItems({QStringLiteral("**"), QStringLiteral("__")});
    b.ComboText(QStringLiteral("ComboBoxItalicStyle"), QStringLiteral("Italic style"),
                &C::MarkdownToolbarItalicStyle, &C::SetMarkdownToolbarItalicStyle)
        ->addItems({QStringLiteral("*"), QStringLiteral("_")});
    b.ComboText(QStringLiteral("ComboBoxBulletStyle"), QStringLiteral("Bullet style"),
                &C::MarkdownToolbarBulletStyle, &C::SetMarkdownToolbarBulletStyle)
        ->addItems({QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")});
    b.ComboText(QStringLiteral("ComboBoxHorizontalRuleStyle"), QStringLiteral("Horizontal rule style"),
                &C::MarkdownToolbarHorizontalRuleStyle, &C::SetMarkdownToolbarHorizontalRuleStyle)
        ->addItems({QStringLiteral("***"), QStringLiteral("---"), QStringLiteral("___")});
    b.EndGroup();
    b.Finish();
    // clicked reports the user's clicks and not a setChecked in code, so it does not cover values
    // loaded into the box.
    connect(FVisible, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsMarkdownFrame::Init()
{
    // Clearing before filling keeps repeated calls from doubling the entries. Index 0 is left and
    // 1 is top, and this order must stay as it is because the index is what is bound.
    FAlign->clear();
    FAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                      OptionsConstant(QStringLiteral("Top"), QStringLiteral("Top"))});
}

void TOptionsMarkdownFrame::UpdateControls()
{
    // Apart from the alignment these controls have no member pointers, so they are looked up by
    // object name. The names must match those in the constructor, since findChild returns null for
    // an unknown one, and a new toolbar setting needs its name added here.
    for (const char *name : {"ComboBoxAlign", "SpinEditSize", "ComboBoxBoldStyle", "ComboBoxItalicStyle",
                             "ComboBoxBulletStyle", "ComboBoxHorizontalRuleStyle"})
        SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(name)), FVisible->isChecked());
}

TOptionsMarkdownFrame *OptionsMarkdownFrame(QWidget *AOwner)
{
    static QPointer<TOptionsMarkdownFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
