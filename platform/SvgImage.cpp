// The SVG picture control.

#include "platform/SvgImage.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

TSVGIconImage::TSVGIconImage(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("SVGIconImage"));
}

// Defined here because the header only forward-declares QSvgRenderer, and the unique_ptr needs the
// complete type to delete it.
TSVGIconImage::~TSVGIconImage() = default;

bool TSVGIconImage::Empty() const
{
    return !FRenderer;
}

void TSVGIconImage::Clear()
{
    FRenderer.reset();
    FSVGText.clear();
    update();
}

// Only ABytes is parsed; ASVGText is just kept for SVGText(). A failed load also drops the picture
// shown before.
bool TSVGIconImage::LoadFromText(const QString &ASVGText, const QByteArray &ABytes)
{
    auto renderer = std::make_unique<QSvgRenderer>();
    if (!renderer->load(ABytes) || !renderer->isValid()) {
        Clear();
        return false;
    }
    FRenderer = std::move(renderer);
    FSVGText = ASVGText;
    update();
    return true;
}

void TSVGIconImage::SetFixedColor(const QColor &AColor)
{
    if (AColor == FFixedColor)
        return;
    FFixedColor = AColor;
    update();
}

QImage TSVGIconImage::Render(const QSize &ASize) const
{
    QImage image(ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!FRenderer || ASize.isEmpty())
        return image;
    // The picture's proportions come from its default size, else its view box, else the target
    // itself, which fills the whole image.
    QSizeF picture = FRenderer->defaultSize();
    if (picture.isEmpty())
        picture = FRenderer->viewBoxF().size();
    if (picture.isEmpty())
        picture = ASize;
    picture.scale(ASize, Qt::KeepAspectRatio);
    // A 100x50 picture on a 40x40 image scales to 40x20 and starts at y 10.
    const QRectF target((ASize.width() - picture.width()) / 2.0, (ASize.height() - picture.height()) / 2.0,
                        picture.width(), picture.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    FRenderer->render(&painter, target);
    if (FFixedColor.isValid()) {
        // The shape keeps its coverage; every colour becomes the fixed one.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the alpha already drawn, so this fill has to follow the rendering.
        painter.fillRect(image.rect(), FFixedColor);
    }
    return image;
}

void TSVGIconImage::paintEvent(QPaintEvent *)
{
    if (!FRenderer)
        return;
    const qreal ratio = devicePixelRatioF();
    // Drawn in device pixels to stay sharp: at ratio 2 a 24x24 control gets a 48x48 image, shown
    // at 24x24.
    QImage image = Render((QSizeF(size()) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}
