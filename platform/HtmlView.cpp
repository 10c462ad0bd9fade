// The preview's HTML view: only the owner decides what is loaded and what a link does.

#include "platform/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTextDocument>

THtmlView::THtmlView(QWidget *AParent) : QTextBrowser(AParent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &AURL) {
        if (OnLinkClick)
            OnLinkClick(AURL);
    });
}

bool THtmlView::LoadHtml(const QString &AHtml)
{
    if (AHtml == FHtml)
        return false;
    FHtml = AHtml;
    Reload();
    return true;
}

void THtmlView::Reload()
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    // Clearing drops the document's cached resources: an image that failed before is asked for again.
    document()->clear();
    setHtml(FHtml);
    ++FLoadCount;
    vertical->setValue(top);
    horizontal->setValue(left);
}

QVariant THtmlView::loadResource(int AType, const QUrl &AName)
{
    if (AType != QTextDocument::ImageResource)
        return QVariant();
    const QString name = AName.toString();
    QByteArray data;
    if (OnStreamRequest && OnStreamRequest(name, data)) {
        QImage image;
        if (image.loadFromData(data))
            return image;
        return QVariant();
    }
    if (!AName.scheme().isEmpty() && !AName.isLocalFile())
        return QVariant();
    QString path = AName.isLocalFile() ? AName.toLocalFile() : AName.path();
    if (OnExpandName)
        path = OnExpandName(path);
    QImage image;
    if (QFileInfo(path).isFile() && image.load(path))
        return image;
    return QVariant();
}
