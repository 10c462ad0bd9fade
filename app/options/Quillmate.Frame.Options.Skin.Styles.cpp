/*
 * Offers the skin's arrow style as a list whose rows after the first are drawn by a delegate.
 * ArrowStyleItem and ItemArrowStyle convert between styles and rows; the delegate and the change
 * handler both use the second, so the arrows drawn in a row are those it sets. The list works on
 * the skin manager directly, read in Init and written at each change, while the card group box
 * check is bound to the options container.
 */
#include "app/options/Quillmate.Frame.Options.Skin.Styles.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the items of the arrow-style list: item 0 as its text, the others as four arrows of their
// style, one in each direction.
class TArrowStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override
    {
        if (AIndex.row() == 0) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        QStyleOptionViewItem option(AOption);
        initStyleOption(&option, AIndex);
        option.text.clear();
        QStyledItemDelegate::paint(APainter, option, AIndex);
        const bool selected = AOption.state & QStyle::State_Selected;
        const TsSkinManager *skins = SkinManager();
        // An active skin supplies the text colour for a selected or a plain row; otherwise the
        // widget's palette does.
        const QColor color =
            skins && skins->Active()
                ? skins->TextColor(selected)
                : AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const qreal width = skins ? skins->ArrowLineWidth() : 1.5;
        // Half the row's height less 2, but at least 1. A row 24 pixels high gives an arrow of 10,
        // placed (24 - 10) / 2 = 7 pixels below the row's top.
        const int size = std::max(1, AOption.rect.height() / 2 - 2);
        int x = AOption.rect.left() + 3;
        const int y = AOption.rect.top() + (AOption.rect.height() - size) / 2;
        for (Qt::ArrowType direction : {Qt::LeftArrow, Qt::UpArrow, Qt::RightArrow, Qt::DownArrow}) {
            DrawSkinArrow(*APainter, QRect(x, y, size, size), direction,
                          TOptionsSkinStylesFrame::ItemArrowStyle(AIndex.row()), color, width);
            // The step leaves a gap a little wider than an arrow: with a size of 10 the arrows
            // start 3, 25, 47 and 69 pixels from the row's left edge.
            x += 2 * size + 2;
        }
    }
};

} // namespace

TOptionsSkinStylesFrame::TOptionsSkinStylesFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxUseCardGroupBoxStyle"), QStringLiteral("Use card group box style"),
            &C::UseCardGroupBoxStyle, &C::SetUseCardGroupBoxStyle);
    ComboBoxArrowStyle =
        b.ComboIndex(QStringLiteral("ComboBoxArrowStyle"), QStringLiteral("Arrow style"), nullptr, nullptr);
    b.Finish();
    ComboBoxArrowStyle->setItemDelegate(new TArrowStyleDelegate(ComboBoxArrowStyle));
}

// Rows 1 to 4 stand for the four styles that can be picked; any other style falls to row 0.
int TOptionsSkinStylesFrame::ArrowStyleItem(TacArrowsStyle AStyle)
{
    switch (AStyle) {
    case TacArrowsStyle::arsLines1:
        return 1;
    case TacArrowsStyle::arsLines2:
        return 2;
    case TacArrowsStyle::arsSolid1:
        return 3;
    case TacArrowsStyle::arsSolid2:
        return 4;
    default:
        return 0;
    }
}

// The inverse of ArrowStyleItem for rows 0 to 4. Any other number, such as the -1 of a list with
// no selection, gives arsDefault.
TacArrowsStyle TOptionsSkinStylesFrame::ItemArrowStyle(int AItem)
{
    switch (AItem) {
    case 1:
        return TacArrowsStyle::arsLines1;
    case 2:
        return TacArrowsStyle::arsLines2;
    case 3:
        return TacArrowsStyle::arsSolid1;
    case 4:
        return TacArrowsStyle::arsSolid2;
    default:
        return TacArrowsStyle::arsDefault;
    }
}

void TOptionsSkinStylesFrame::Init()
{
    ComboBoxArrowStyle->clear();
    // The last four items need no text, as the delegate draws them; their number has to match the
    // rows that ItemArrowStyle knows.
    ComboBoxArrowStyle->addItems({OptionsConstant(QStringLiteral("Default"), QStringLiteral("Default")),
                                  QString(), QString(), QString(), QString()});
    const TsSkinManager *skins = SkinManager();
    ComboBoxArrowStyle->setCurrentIndex(
        ArrowStyleItem(skins ? skins->ArrowStyle() : TacArrowsStyle::arsDefault));
    // Connected only after the list is filled and its row selected, since both change the index.
    // Otherwise opening the page would write to the manager, and a style shown as row 0, such as
    // arsSolid3, would be replaced by arsDefault.
    connect(ComboBoxArrowStyle, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxArrowStyleChange(); });
}

void TOptionsSkinStylesFrame::ComboBoxArrowStyleChange()
{
    if (TsSkinManager *skins = SkinManager())
        skins->SetArrowStyle(ItemArrowStyle(ComboBoxArrowStyle->currentIndex()));
}

TOptionsSkinStylesFrame *OptionsSkinStylesFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinStylesFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
