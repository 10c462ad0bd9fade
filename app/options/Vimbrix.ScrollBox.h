#pragma once
// The host of the option pages: a scroll area whose content holds every page made so far, one above
// the other, of which the dialog shows one at a time. The content moves while a scroll-bar thumb is
// dragged.

#include <QScrollArea>

class QVBoxLayout;

class TMyScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TMyScrollBox(QWidget *AParent = nullptr);

    // The widget that the pages are children of.
    QWidget *Content() const { return FContent; }
    // Puts APage into the content, below the pages already there.
    void AddPage(QWidget *APage);

private:
    QWidget *FContent;
    QVBoxLayout *FLayout;
};
