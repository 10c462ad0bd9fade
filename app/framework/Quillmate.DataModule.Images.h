#pragma once
// The application's shared image lists, created once at start before the main window, and the
// system image list that file trees use: the desktop's file-type icons at the size the user's
// scaling asks for, followed by six of the application's own images so that one list serves both.

#include "platform/Graphics.h"

#include <QIcon>
#include <QObject>
#include <QString>

class TDataModuleImages : public QObject
{
public:
    explicit TDataModuleImages(QObject *AParent = nullptr);
    ~TDataModuleImages() override;

    // Two page images, new file, new folder, reopen properties and the AI chat, at three sizes.
    TCustomImageList *ImageList16;
    TCustomImageList *ImageList20;
    TCustomImageList *ImageList24;
    // Element, attribute, text, comment, CDATA, processing instruction and document nodes.
    TCustomImageList *ImageListXMLTree16;
    TCustomImageList *ImageListStatusBar16;
    TCustomImageList *SysImageList;
    TCustomImageList *SysImageListOriginal;
    // Bookmarks 0 to 9 and four bookmark kinds at 100, 150 and 200 per cent; ImageListBookmarks is
    // the list the editor uses, filled by the main window for its scaling.
    TCustomImageList *ImageListBookmarks100;
    TCustomImageList *ImageListBookmarks150;
    TCustomImageList *ImageListBookmarks200;
    TCustomImageList *ImageListBookmarks;

    int ImageIndexNewFile() const { return FImageIndexNewFile; }
    int ImageIndexNewDirectory() const { return FImageIndexNewDirectory; }
    int ImageIndexReopenProperties() const { return FImageIndexReopenProperties; }
    int ImageIndexAIChat() const { return FImageIndexAIChat; }

    // Builds SysImageList: with AScaling 0 the 16-pixel icons, else icons of
    // MulDiv(16, APixelsPerInch, 96) pixels; then the application's images of that height (16, 20,
    // else 24) are appended. File-type icons asked for later are appended as they come.
    void FillSysImageList(int AScaling, int APixelsPerInch);

private:
    int AddSystemIcon(const QString &AKey);

    int FImageIndexNewFile = -1;
    int FImageIndexNewDirectory = -1;
    int FImageIndexReopenProperties = -1;
    int FImageIndexAIChat = -1;
};

// The one instance, null before it is created and after it is freed.
extern TDataModuleImages *DataModuleImages;

// Every image of AList as AFolder/<i>.png. Write errors raise Exception naming the file; the folder is
// not created.
void SaveImageListToFolder(const TCustomImageList &AList, const QString &AFolder);
// Writes the images whose AFolder/<i>.png is missing, then reloads the list from AFolder/0.png ..
// <n-1>.png, n being the list's image count. Read errors raise Exception naming the file.
void LoadImageListFromFolder(TCustomImageList &AList, const QString &AFolder);
// Image AIndex of AList as AFolder/<AIndex>.png, colour with alpha, 8 bits per channel.
void SaveImageAsPNG(const TCustomImageList &AList, int AIndex, const QString &AFolder);
// Image AIndex of AList drawn on a transparent image of APNG's size (the list's size when APNG is null).
void ImageToPNG(const TCustomImageList &AList, int AIndex, QImage &APNG);
// Appends every image of ASource to AList at AList's size; an image that cannot be drawn is skipped.
void AppendImageList(TCustomImageList &AList, const TCustomImageList &ASource);

// The desktop's icon theme for every picture the program takes from it. Where the desktop names no
// theme of its own (Qt then reports only the base theme "hicolor", which holds no command pictures),
// the theme that the program's dependencies install ("Adwaita") serves; the system's icon folders are
// searched as well. Called once at start, before the first picture is asked for; repeated calls do
// nothing.
void UseDesktopIconTheme();
// The theme's picture AName as an icon that holds it at every size the program draws (16, 20, 24, 32
// and 48 pixels): a theme that has a picture only at other sizes gives it scaled from the nearest
// larger one, so that a button shows it at the size its settings ask for. A null icon when the theme
// has no picture of that name.
QIcon ThemeImage(const QString &AName);
// AIcon's picture at exactly ASize x ASize pixels, scaled from the nearest larger size it has; a null
// pixmap for a null icon.
QPixmap IconPixmapAtSize(const QIcon &AIcon, int ASize, QIcon::Mode AMode = QIcon::Normal);
