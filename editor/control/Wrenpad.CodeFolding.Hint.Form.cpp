/*
 * Measures, places and paints a small tooltip window that lists lines of text. Font and item
 * height changes go through FontChanged, which derives the row height that Execute and
 * PaintToImage share. Only Execute computes the window size, so the items, font and margin must be
 * set before it is called; a later change waits for the next call to resize the window.
 */
#include "editor/control/Wrenpad.CodeFolding.Hint.Form.h"

#include "editor/control/Wrenpad.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TWrenpadCodeFoldingHintForm::TWrenpadCodeFoldingHintForm(TCustomWrenpad *AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      FEditor(AOwner), FFont(QStringLiteral("Courier New"), 8)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt no longer erases the background, so paintEvent must cover every pixel, which the filled
    // image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    FontChanged();
}

void TWrenpadCodeFoldingHintForm::SetFont(const QFont &AValue)
{
    FFont = AValue;
    FontChanged();
}

void TWrenpadCodeFoldingHintForm::SetItemHeight(int AValue)
{
    if (FItemHeight == AValue)
        return;
    FItemHeight = AValue;
    FontChanged();
}

void TWrenpadCodeFoldingHintForm::FontChanged()
{
    // The extent of "X" as the platform measures text: the full height of a line of the font.
    FFontHeight = QFontMetrics(FFont).height();
    FEffectiveItemHeight = FItemHeight >= 1 ? FItemHeight : FFontHeight;
    update();
}

void TWrenpadCodeFoldingHintForm::Execute(int X, int Y)
{
    const QFontMetrics metrics(FFont);
    int widest = 0;
    for (const QString &line : std::as_const(FItemList))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // A widest line of 100 pixels with margin 2 gives 100 + 4 + 6 = 110.
    const int width = widest + 2 * FMargin + 6;
    const int height = int(FItemList.size()) * FEffectiveItemHeight + 2 * FMargin + 2;
    const QScreen *screen = FEditor->screen() ? FEditor->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // QRect::right() is the last pixel inside, hence the + 1: with right() 1919, width 110 and X
    // 1850, X becomes 1805.
    if (X + width > desktop.right() + 1)
        X = qMax(0, desktop.right() + 1 - width - 5);
    if (Y + height > desktop.bottom() + 1)
        Y = qMax(0, Y - height - FEditor->LineHeight() - 2);
    resize(width, height);
    move(X, Y);
    show();
}

QImage TWrenpadCodeFoldingHintForm::PaintToImage()
{
    // An empty QImage cannot be painted on, so the buffer is at least one pixel each way.
    const QSize size = rect().size().expandedTo(QSize(1, 1));
    if (FBufferBitmap.size() != size)
        FBufferBitmap = QImage(size, QImage::Format_RGB32);
    const QColor background = ColorToQColor(FBackgroundColor, palette());
    FBufferBitmap.fill(background);
    QPainter painter(&FBufferBitmap);
    painter.setPen(ColorToQColor(FBorderColor, palette()));
    painter.setBrush(background);
    // The outline reaches one pixel past the given size, hence the - 1.
    painter.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    painter.setFont(FFont);
    painter.setPen(ColorToQColor(FEditor->Fonts().CodeFoldingHint().Color(), palette()));
    const QFontMetrics metrics(FFont);
    // drawText takes the baseline, so the ascent is added to each row's top.
    for (int i = 0; i < FItemList.size(); ++i)
        painter.drawText(FMargin + 1, FMargin + i * FEffectiveItemHeight + metrics.ascent(), FItemList[i]);
    return FBufferBitmap;
}

void TWrenpadCodeFoldingHintForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintToImage());
}
