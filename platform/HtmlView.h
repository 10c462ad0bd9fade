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
#include <vector>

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
    // The same for a page whose blocks at the top level begin at ABlockStarts (ascending offsets into
    // AHtml; what stands before the first one, a style sheet, belongs to every block). Only the blocks
    // that differ from the page shown are read and laid out again; without any block starts the whole
    // page is read.
    bool LoadHtml(const QString &AHtml, const std::vector<qsizetype> &ABlockStarts);
    // The last text loaded, and where its blocks begin (empty when it was loaded without them).
    QString Html() const { return FHtml; }
    const std::vector<qsizetype> &BlockStarts() const { return FBlockStarts; }
    // Loads the shown text again, for resources that have arrived since.
    void Reload();
    // How often a text was loaded.
    int LoadCount() const { return FLoadCount; }

    QVariant loadResource(int AType, const QUrl &AName) override;

private:
    // A run of top-level blocks read into the document as one piece: its first block, its number of
    // blocks, and the characters it takes in the document (the block break before it included, but for
    // the first run).
    struct TPiece
    {
        qsizetype First = 0, Count = 0;
        int Length = 0;
    };
    QStringView Block(qsizetype AIndex) const;
    bool IsTable(qsizetype AIndex) const;
    // Reads the blocks from AFirst up to ALast (excluded) into the document at APosition, as pieces of
    // about PieceSize characters, appended to FPieces from AAt on.
    void InsertPieces(qsizetype AFirst, qsizetype ALast, int APosition, std::size_t AAt);
    int InsertPiece(int APosition, qsizetype AFirst, qsizetype ALast);
    void Build();
    bool Update(const QString &APreviousHtml, const std::vector<qsizetype> &APreviousStarts);
    QString FHtml;
    std::vector<qsizetype> FBlockStarts;
    std::vector<TPiece> FPieces;
    // What the pieces were read with: a change of either reads the whole page again.
    QString FStyleSheet;
    QFont FFont;
    int FLoadCount = 0;
};
