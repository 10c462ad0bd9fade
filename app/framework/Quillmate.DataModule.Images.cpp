/*
 * Loads the built-in picture lists from the program's resources, builds the list of file-type
 * icons, and converts between image lists, PNG files and theme icons. The constructor registers
 * the first TDataModuleImages as the shared instance; FillSysImageList then sizes SysImageList,
 * hands SystemIcons a callback that appends icons on demand, and puts the application's own
 * pictures behind the first icons. Theme pictures take another path: ThemeImage wraps a name in an
 * icon engine that reads the picture through IconPixmapAtSize when it is first needed. Throughout,
 * pictures are found by their position in a list, so the order of adding matters.
 */
#include "app/framework/Quillmate.DataModule.Images.h"

#include "app/framework/Vimbrix.Utils.h"
#include "platform/Rtl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>

TDataModuleImages *DataModuleImages = nullptr;

namespace {

void LoadBuiltIn(TCustomImageList *AList, const QString &AName, int ACount)
{
    for (int i = 0; i < ACount; ++i)
    {
        // Picture 3 of "ImageList16" is ":/images/ImageList16/3.png". One that cannot be loaded
        // still takes its place in the list, so that the pictures after it keep their numbers.
        QImage image(QStringLiteral(":/images/%1/%2.png").arg(AName).arg(i));
        if (image.isNull())
            image = QImage(AList->Width(), AList->Height(), QImage::Format_ARGB32_Premultiplied);
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        AList->Add(image);
    }
}

QString PngName(const QString &AFolder, int AIndex)
{
    return QDir(AFolder).filePath(QStringLiteral("%1.png").arg(AIndex));
}

} // namespace

TDataModuleImages::TDataModuleImages(QObject *AParent)
    : QObject(AParent), ImageList16(new TCustomImageList(16, 16, this)), ImageList20(new TCustomImageList(20, 20, this)),
      ImageList24(new TCustomImageList(24, 24, this)), ImageListXMLTree16(new TCustomImageList(16, 16, this)),
      ImageListStatusBar16(new TCustomImageList(16, 16, this)), SysImageList(new TCustomImageList(16, 16, this)),
      SysImageListOriginal(new TCustomImageList(16, 16, this)),
      ImageListBookmarks100(new TCustomImageList(10, 14, this)),
      ImageListBookmarks150(new TCustomImageList(15, 21, this)),
      ImageListBookmarks200(new TCustomImageList(20, 28, this)), ImageListBookmarks(new TCustomImageList(10, 14, this))
{
    // Registers the compiled-in resources, which a static library does not do by itself. It has to
    // come before the first ":/images" path is opened.
    Q_INIT_RESOURCE(FrameworkImages);
    UseDesktopIconTheme();
    LoadBuiltIn(ImageList16, QStringLiteral("ImageList16"), 6);
    LoadBuiltIn(ImageList20, QStringLiteral("ImageList20"), 6);
    LoadBuiltIn(ImageList24, QStringLiteral("ImageList24"), 6);
    LoadBuiltIn(ImageListXMLTree16, QStringLiteral("ImageListXMLTree16"), 7);
    LoadBuiltIn(ImageListStatusBar16, QStringLiteral("ImageListStatusBar16"), 1);
    LoadBuiltIn(ImageListBookmarks100, QStringLiteral("ImageListBookmarks100"), 14);
    LoadBuiltIn(ImageListBookmarks150, QStringLiteral("ImageListBookmarks150"), 14);
    LoadBuiltIn(ImageListBookmarks200, QStringLiteral("ImageListBookmarks200"), 14);
    // The first instance stays the shared one; a later one leaves the pointer alone, and its
    // destructor does too.
    if (!DataModuleImages)
        DataModuleImages = this;
}

TDataModuleImages::~TDataModuleImages()
{
    if (DataModuleImages == this)
    {
        // The callback set in FillSysImageList holds this object's address, so it is withdrawn
        // before the object goes.
        SystemIcons::SetAdder(nullptr);
        DataModuleImages = nullptr;
    }
}

// The callback behind SystemIcons: draws the icon for AKey at the list's present size and returns
// the index that the list gives it.
int TDataModuleImages::AddSystemIcon(const QString &AKey)
{
    const int size = SysImageList->Width();
    QImage image = SystemIcons::Icon(AKey).pixmap(size, size).toImage();
    if (image.isNull())
        image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    // An icon may offer only a smaller picture than asked for, as QIcon does not enlarge; every
    // entry is brought to the full square here.
    if (image.width() != size || image.height() != size)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return SysImageList->Add(image);
}

void TDataModuleImages::FillSysImageList(int AScaling, int APixelsPerInch)
{
    int size = 16;
    if (AScaling != 0)
    {
        // 120 pixels per inch give 20, 144 give 24 and 192 give 32.
        size = MulDiv(16, APixelsPerInch, 96);
        if (size <= 0)
            size = 16;
        // The unscaled list, kept as the larger icons the scaled ones are drawn from.
        SysImageListOriginal->SetSize(32, 32);
    }
    // The size comes before the callback and the first icons, because AddSystemIcon reads it from
    // the list.
    SysImageList->SetSize(size, size);
    SystemIcons::SetAdder([this](const QString &AKey) { return AddSystemIcon(AKey); });
    // The folder and the plain file first, as every file tree asks for them.
    SystemIcons::IndexOf(QStringLiteral("inode/directory"));
    SystemIcons::IndexOf(QStringLiteral("inode/directory:open"));
    SystemIcons::IndexOf(QStringLiteral("application/octet-stream"));
    SystemIcons::IndexOf(QStringLiteral("text/plain"));
    if (AScaling != 0)
        for (const QString &key : SystemIcons::Keys())
            SysImageListOriginal->Add(SystemIcons::Icon(key).pixmap(32, 32).toImage());
    // Sizes other than 16 and 20 start from the 24-pixel pictures, which AppendImageList scales to
    // the list's size, to 32 for instance.
    const TCustomImageList *own = size == 16 ? ImageList16 : size == 20 ? ImageList20 : ImageList24;
    AppendImageList(*SysImageList, *own);
    // Counted back from the end, so the number of system icons ahead does not matter: with ten
    // images the new-file picture is 6 and the AI chat 9. This has to follow the append directly,
    // since icons asked for later are added behind.
    const int n = SysImageList->Count();
    FImageIndexNewFile = n - 4;
    FImageIndexNewDirectory = n - 3;
    FImageIndexReopenProperties = n - 2;
    FImageIndexAIChat = n - 1;
}

void UseDesktopIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt's own search folders keep their rank and the others are added behind them without
    // duplicates.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    const QString named = QIcon::themeName();
    if (!named.isEmpty() && named != QLatin1String("hicolor"))
        return;
    // The first folder that holds the theme's index file is enough. If none does, the theme name
    // stays as it was.
    for (const QString &folder : paths)
        if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
}

QPixmap IconPixmapAtSize(const QIcon &AIcon, int ASize, QIcon::Mode AMode)
{
    if (AIcon.isNull() || ASize <= 0)
        return {};
    // The smallest size the icon has that is at least as large as asked, else its largest.
    QSize from(ASize, ASize);
    // For 24 asked and 16, 32 and 48 on offer, best goes from 16 to 32 and stays there; with only
    // 16 and 22 it ends at 22, which is enlarged. It stays 0 when the icon lists no sizes, and the
    // asked size is then requested directly.
    int best = 0;
    for (const QSize &size : AIcon.availableSizes(AMode)) {
        const int side = std::min(size.width(), size.height());
        if ((side >= ASize && (best < ASize || side < best)) || (best < ASize && side > best))
            best = side;
    }
    if (best > 0)
        from = QSize(best, best);
    // The ratio of 1.0 makes the pixmap's width and height count real pixels, which the comparison
    // with ASize below relies on.
    QPixmap pixmap = AIcon.pixmap(from, 1.0, AMode);
    if (pixmap.isNull())
        return pixmap;
    if (pixmap.width() != ASize || pixmap.height() != ASize)
        pixmap = pixmap.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(1.0);
    return pixmap;
}

namespace {

// The theme's picture at every size the program draws, read when it is first drawn or looked at: a
// window has a few hundred commands with pictures, and the start shows only the toolbar's.
class TThemeImageEngine : public QIconEngine
{
public:
    explicit TThemeImageEngine(const QString &AName) : FName(AName) {}

    QIconEngine *clone() const override
    {
        // The copy takes over what has been read, so copying an icon neither loses its pictures
        // nor reads them a second time.
        auto *copy = new TThemeImageEngine(FName);
        copy->FIcon = FIcon;
        copy->FRead = FRead;
        return copy;
    }
    QString key() const override { return QStringLiteral("QuillmateThemeImage"); }
    QString iconName() override { return Icon().isNull() ? QString() : FName; }
    // Even this question reads the picture, as every method that needs FIcon goes through Icon().
    bool isNull() override { return Icon().isNull(); }
    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Icon().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().pixmap(ASize, AMode, AState);
    }
    QPixmap scaledPixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState, qreal AScale) override
    {
        return Icon().pixmap(ASize, AScale, AMode, AState);
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().actualSize(ASize, AMode, AState);
    }
    QList<QSize> availableSizes(QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icon().availableSizes(AMode, AState);
    }

private:
    const QIcon &Icon()
    {
        if (!FRead) {
            // Set before the look-up, so a name the theme does not know is tried only once and
            // FIcon then stays null.
            FRead = true;
            const QIcon themed = QIcon::fromTheme(FName);
            if (!themed.isNull())
                // The disabled pictures are made from these as the style greys them.
                for (const int size : {16, 20, 24, 32, 48})
                    FIcon.addPixmap(IconPixmapAtSize(themed, size));
        }
        return FIcon;
    }

    QString FName;
    QIcon FIcon;
    bool FRead = false;
};

} // namespace

QIcon ThemeImage(const QString &AName)
{
    UseDesktopIconTheme();
    // Finding the picture's files reads no picture.
    if (QIcon::fromTheme(AName).isNull())
        return QIcon();
    // A missing picture was answered above with an empty icon, so callers can test for null
    // without having anything read. QIcon takes ownership of the engine.
    return QIcon(new TThemeImageEngine(AName));
}

void AppendImageList(TCustomImageList &AList, const TCustomImageList &ASource)
{
    // ASource must be another list than AList, since its count is read again on every round while
    // AList grows.
    for (int i = 0; i < ASource.Count(); ++i)
    {
        const QImage source = ASource.Image(i);
        if (source.isNull())
            continue;
        QImage image(AList.Width(), AList.Height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, AList.Width(), AList.Height()), source);
        // Painting has to be finished before the list takes the image.
        painter.end();
        AList.Add(image);
    }
}

void ImageToPNG(const TCustomImageList &AList, int AIndex, QImage &APNG)
{
    // APNG serves both ways: its size goes in and the drawn picture comes out. The source is drawn
    // unscaled from the top left corner, so a larger APNG keeps a transparent margin and a smaller
    // one cuts the picture off.
    const QSize size = APNG.isNull() ? QSize(AList.Width(), AList.Height()) : APNG.size();
    // Non-premultiplied, so that the PNG keeps every colour byte of a half-transparent pixel.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QImage source = AList.Image(AIndex);
    if (!source.isNull())
    {
        QPainter painter(&image);
        // Copies colour and alpha as they are instead of blending them with the transparent
        // ground.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, source);
    }
    APNG = image;
}

void SaveImageAsPNG(const TCustomImageList &AList, int AIndex, const QString &AFolder)
{
    // Only passes the size on; ImageToPNG replaces the image and reads none of its pixels.
    QImage png(AList.Width(), AList.Height(), QImage::Format_ARGB32);
    ImageToPNG(AList, AIndex, png);
    const QString name = PngName(AFolder, AIndex);
    QImageWriter writer(name, "png");
    if (!writer.write(png))
        throw Exception(QStringLiteral("Cannot write the image file %1: %2").arg(name, writer.errorString()));
}

void SaveImageListToFolder(const TCustomImageList &AList, const QString &AFolder)
{
    for (int i = 0; i < AList.Count(); ++i)
        SaveImageAsPNG(AList, i, AFolder);
}

void LoadImageListFromFolder(TCustomImageList &AList, const QString &AFolder)
{
    const int n = AList.Count();
    // After this pass a file exists for each index, so the reading below can treat a failure as an
    // error. With 14 images the files 0.png to 13.png count and a 14.png is ignored.
    for (int i = 0; i < n; ++i)
        if (!QFile::exists(PngName(AFolder, i)))
            SaveImageAsPNG(AList, i, AFolder);
    // Read every file before the list changes, so that a bad file leaves the list as it was.
    QList<QImage> images;
    for (int i = 0; i < n; ++i)
    {
        const QString name = PngName(AFolder, i);
        QImageReader reader(name, "png");
        QImage image = reader.read();
        if (image.isNull())
            throw Exception(QStringLiteral("Cannot read the image file %1: %2").arg(name, reader.errorString()));
        images.append(image);
    }
    AList.Clear();
    for (const QImage &image : images)
        AList.Add(image);
}
