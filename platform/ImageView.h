#pragma once
// The image control: a bitmap drawn at a scale and at offsets inside the control, panned with the left
// mouse button, resampled by a chosen resampler. Only the part inside the control is resampled, so that
// a large bitmap at a large scale costs no more than the window it fills.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

// The resamplers by name ("Nearest", "Draft", "Linear", "Kernel"; another name is "Kernel").
enum class TImageResampler { Nearest, Draft, Linear, Kernel };

// The reconstruction kernels of the kernel resampler, by name; an unknown name is Lanczos.
enum class TImageKernel { Albrecht, Blackman, Box, Cosine, Cubic, Gaussian, Hamming, Hann, Hermite, Lanczos, Linear,
                          Mitchell, Sinsh, Spline };

TImageResampler ImageResamplerOfName(const QString &AName);
TImageKernel ImageKernelOfName(const QString &AName);

// The part ADeviceRect of ASource drawn at AScale (device pixel (x, y) shows the source point
// ((x + 0.5) / AScale - 0.5, ...)), resampled separably.
QImage ResampleImage(const QImage &ASource, double AScale, const QRect &ADeviceRect, TImageResampler AResampler,
                     TImageKernel AKernel);

class TImage32 : public QWidget
{
    Q_OBJECT

public:
    explicit TImage32(QWidget *AParent = nullptr);

    // Loads the bitmap; a file that cannot be read or decoded raises Exception with the reader's reason.
    void LoadFromFile(const QString &AFilename);
    const QImage &Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage &AImage);
    // Turns the bitmap by a quarter turn clockwise (ATurns 1) or counter-clockwise (ATurns 3).
    void Rotate(int ATurns);

    double Scale() const { return FScale; }
    void SetScale(double AValue);
    int OffsetHorz() const { return FOffset.x(); }
    int OffsetVert() const { return FOffset.y(); }
    void SetOffset(const QPoint &AValue);

    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &AValue);
    TImageResampler Resampler() const { return FResampler; }
    void SetResampler(TImageResampler AValue);
    TImageKernel Kernel() const { return FKernel; }
    void SetKernel(TImageKernel AValue);

    // Raised after the scale changed, and after the control was resized or shown.
    std::function<void()> OnScaleChange;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    void InvalidateCache();

    QImage FBitmap;
    double FScale = 1.0;
    QPoint FOffset;
    int FTag = 0;
    QColor FColor = Qt::white;
    TImageResampler FResampler = TImageResampler::Kernel;
    TImageKernel FKernel = TImageKernel::Lanczos;
    bool FPanning = false;
    QPoint FPanStart;
    QPoint FPanOffset;
    // The last resampled part, reused while neither the scale nor the part changes.
    QImage FCache;
    QRect FCacheRect;
    double FCacheScale = 0;
};
