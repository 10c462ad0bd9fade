#pragma once
// The popup of the options search: under the search box of the options window it lists every page
// with texts that hold the search text, and under each page one button per matching text; a button
// opens its page and focuses its control. The texts come from the chosen language's ".lng" file, the
// sections named after the pages.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QScrollArea;

// One entry of the index.
struct TSearchItem
{
    QString Caption; // the page's path and caption: "Editor > Left margin > Bookmarks"
    QString ControlName;
    int ImageIndex = -1;
    int Index = -1; // the page's Tag
    QString Text;
    // Caption and Text folded for comparison, once when the index is built.
    QString FoldedCaption;
    QString FoldedText;
};

class TOptionsSearchForm : public QWidget
{
    Q_OBJECT

public:
    // AOwner is the options window.
    explicit TOptionsSearchForm(QWidget *AOwner);
    ~TOptionsSearchForm() override;

    void SetActionListLink(const QList<QAction *> &AActions) { FActionListLink = AActions; }
    void SetEdit(QLineEdit *AEdit) { FEdit = AEdit; }
    void SetImageList16(QObject *AImages) { FImageList16 = AImages; }
    void SetOnClickResult(std::function<void(QObject *ASender)> AHandler)
    {
        FOnClickResult = std::move(AHandler);
    }

    // Builds the index from the language file of the Language setting.
    void GetData();
    // Builds the index from ALanguageFile (UTF-16 ini); an unreadable file gives no index.
    void BuildIndex(const QString &ALanguageFile);
    // Filters by the search box's text, then shows, updates or hides the popup.
    void Execute(QWidget *AOwner);
    // Hides the popup and empties the search box.
    void ActionHideExecute();

    // The entries the last search matched, in index order; the whole index.
    const QList<TSearchItem> &FilterList() const { return FFilterList; }
    const QList<TSearchItem> &SearchList() const { return FSearchList; }
    // Filters by AText without showing anything; true when something matched.
    bool FilterSearchList(const QString &AText);
    // The result buttons of the last search.
    QList<QWidget *> ResultButtons() const;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void CreateResultItems();
    void PositionPopup();
    int PopupTop() const;

    QList<TSearchItem> FSearchList;
    QList<TSearchItem> FFilterList;
    QList<QAction *> FActionListLink;
    QLineEdit *FEdit = nullptr;
    QObject *FImageList16 = nullptr;
    std::function<void(QObject *ASender)> FOnClickResult;
    QWidget *FOwner = nullptr;
    int FTextWidth = 0;
    int FCaptionWidth = 0;
    QScrollArea *FScrollBox = nullptr;
    QWidget *PanelItems = nullptr;
};
