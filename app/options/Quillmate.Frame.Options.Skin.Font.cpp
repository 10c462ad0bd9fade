/*
 * Lets the user choose where the main font comes from: the manager's default, the system's title
 * font or a name in the list. No control is bound to the options container, so GetData reads the
 * skin manager and PutData writes it. A click on a radio button or a change of the list runs
 * UpdateFont, which stores at once through PutData.
 */
#include "app/options/Quillmate.Frame.Options.Skin.Font.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Skins.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QRadioButton>
#include <QStyledItemDelegate>

TOptionsSkinFontFrame::TOptionsSkinFontFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TOptionsPageBuilder b(this, FBindings);
    RadioButtonDefault = b.Radio(QStringLiteral("RadioButtonDefault"), QStringLiteral("Default"));
    RadioButtonFromSkin = b.Radio(QStringLiteral("RadioButtonFromSkin"), QStringLiteral("From skin"));
    RadioButtonCustom = b.Radio(QStringLiteral("RadioButtonCustom"), QStringLiteral("Custom"));
    FontComboBoxFont = b.Font(QStringLiteral("FontComboBoxFont"), QString(), nullptr, nullptr);
    b.Finish();
    RadioButtonDefault->setChecked(true);
    // Scalable fonts only, each name in the list's own font.
    FontComboBoxFont->setFontFilters(QFontComboBox::ScalableFonts);
    // QFontComboBox has a delegate that draws each family in its own face; this plain one takes
    // its place and is deleted with the combo box, its parent.
    FontComboBoxFont->view()->setItemDelegate(new QStyledItemDelegate(FontComboBoxFont));
    // The selection is cleared before the signals are connected, so this change does not reach
    // PutData.
    FontComboBoxFont->setCurrentIndex(-1);
    for (QRadioButton *radio : {RadioButtonDefault, RadioButtonFromSkin, RadioButtonCustom})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateFont(); });
    connect(FontComboBoxFont, &QComboBox::currentIndexChanged, this, [this] { UpdateFont(); });
}

void TOptionsSkinFontFrame::GetData()
{
    // Selecting the font below emits currentIndexChanged. Without this flag UpdateFont would then
    // run PutData while the radio buttons still show the previous mode, and overwrite the
    // manager's mode before it is read.
    FInitializing = true;
    if (const TsSkinManager *skins = SkinManager()) {
        // A name this system lacks selects nothing, and stays the manager's until a font is chosen.
        FontComboBoxFont->setCurrentIndex(
            FontComboBoxFont->findText(skins->MainFont(), Qt::MatchFixedString | Qt::MatchCaseSensitive));
        switch (skins->FontMode()) {
        case TacFontMode::fmFromSkin:
            RadioButtonFromSkin->setChecked(true);
            break;
        case TacFontMode::fmCustom:
            RadioButtonCustom->setChecked(true);
            break;
        default:
            RadioButtonDefault->setChecked(true);
            break;
        }
    }
    SetOptionsControlEnabled(FontComboBoxFont, RadioButtonCustom->isChecked());
    FInitializing = false;
}

void TOptionsSkinFontFrame::UpdateFont()
{
    if (FInitializing)
        return;
    PutData();
    SetOptionsControlEnabled(FontComboBoxFont, RadioButtonCustom->isChecked());
}

void TOptionsSkinFontFrame::PutData()
{
    TsSkinManager *skins = SkinManager();
    if (!skins)
        return;
    skins->BeginUpdate();
    if (RadioButtonDefault->isChecked()) {
        skins->SetFontMode(TacFontMode::fmDefault);
        skins->SetMainFont(skins->DefaultFont().family());
    } else if (RadioButtonFromSkin->isChecked()) {
        skins->SetFontMode(TacFontMode::fmFromSkin);
        // The name comes from the system's title bar font, not from the skin's own data.
        skins->SetMainFont(QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
    } else {
        skins->SetFontMode(TacFontMode::fmCustom);
        if (FontComboBoxFont->currentIndex() >= 0)
            skins->SetMainFont(FontComboBoxFont->currentText());
    }
    skins->EndUpdate();
}

TOptionsSkinFontFrame *OptionsSkinFontFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinFontFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
