#pragma once
// The HTML view of the previews: a text browser that runs no script, follows no link by itself and
// loads no resource of its own accord. Every image is asked for through OnStreamRequest first (the
// owner's cache of web images), then, for a name without a scheme or with "file", read from the disk
// after OnExpandName has placed it; anything else stays empty.

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class THtmlView : public QTextBrowser
{
public:
    explicit THtmlView(QWidget *AParent = nullptr);

    // A name as the document writes it, made into the name to read (a relative name resolved).
    std::function<QString(const QString &AName)> OnExpandName;
    // The bytes of a name when the owner has them; false leaves the name to the view.
    std::function<bool(const QString &AName, QByteArray &AData)> OnStreamRequest;
    // A clicked link; the view itself opens nothing.
    std::function<void(const QUrl &AURL)> OnLinkClick;

    // Loads AHtml unless it is the text shown already; the scroll position is kept. True when loaded.
    bool LoadHtml(const QString &AHtml);
    // The last text loaded.
    QString Html() const { return FHtml; }
    // Loads the shown text again, for resources that have arrived since.
    void Reload();
    // How often a text was loaded.
    int LoadCount() const { return FLoadCount; }

    QVariant loadResource(int AType, const QUrl &AName) override;

private:
    QString FHtml;
    int FLoadCount = 0;
};
