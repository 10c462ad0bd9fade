#pragma once
// A control that shows one SVG picture, scaled to fit with its proportions kept and centred; it can
// paint the whole picture in one fixed colour (its shape only).

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

class TSVGIconImage : public QWidget
{
public:
    explicit TSVGIconImage(QWidget *AParent = nullptr);
    ~TSVGIconImage() override;

    // Loads the picture; false (and the control cleared) when the text is no SVG it can draw.
    bool LoadFromText(const QString &ASVGText, const QByteArray &ABytes);
    void Clear();
    // The text of the picture shown; empty when cleared.
    QString SVGText() const { return FSVGText; }
    bool Empty() const;
    // An invalid colour paints the picture's own colours.
    QColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(const QColor &AColor);
    // The picture drawn on an image of ASize (transparent around it).
    QImage Render(const QSize &ASize) const;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    std::unique_ptr<QSvgRenderer> FRenderer;
    QString FSVGText;
    QColor FFixedColor;
};
