// The theme inspector over a real editor control: the rows it lists and their captions, the value
// texts, editing by click, check box and in-place editors, Modified, and the painting of the cells.
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Vimbrix.ThemeInspector.h"
#include "editor/control/Wrenpad.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Builds a theme inspector over a real editor control and checks both ends of each edit: the row's
// node in the inspector and the property of the editor. SetUp hands the editor's published object
// to the inspector; Row then walks the captions down from the root, creating children as it goes,
// and Node gives the data behind a row. Edits come in either through SetNodeValue or as mouse and
// key events sent to the widgets. Mouse tests call ValueCell first, since a cell has a usable
// position once the grid is shown, the parents are expanded and the row is scrolled into view.
void SendMouse(QWidget *AWidget, QEvent::Type AType, const QPoint &APoint)
{
    // The buttons argument is the state after the event, so a release carries no button while the
    // other types sent here carry the left one.
    QMouseEvent event(AType, QPointF(APoint), AWidget->mapToGlobal(QPointF(APoint)), Qt::LeftButton,
                      AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so an event on the stack is enough.
    QApplication::sendEvent(AWidget, &event);
}

void SendKey(QWidget *AWidget, int AKey, const QString &AText = QString())
{
    // Keys such as Return and Escape go out with an empty text; for typed characters the text is
    // what an edit inserts.
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AWidget, &release);
}

void SendText(QWidget *AWidget, const QString &AText)
{
    // The character code doubles as the key code. This fits the digits typed here: "1" is 49,
    // which is also Qt::Key_1.
    for (QChar c : AText)
        SendKey(AWidget, c.unicode(), QString(c));
}

class ThemeInspectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEditor = std::make_unique<TWrenpad>();
        FInspector = std::make_unique<TThemeInspector>();
        FInspector->resize(400, 600);
        // Rows are built from the property values at this point. A test that changes the editor
        // directly afterwards has to set the object again to see the new values.
        FInspector->SetInspectedObject(WrenpadPublishedObject(FEditor.get()));
    }

    TThemeInspectorModel *Model() const { return FInspector->Model(); }
    // The child of AParent with that shown caption, its children made first.
    QModelIndex Child(const QModelIndex &AParent, const QString &ACaption) const
    {
        // Children are made on demand, so the row count can be relied on after the fetch and not
        // before it.
        if (Model()->canFetchMore(AParent))
            Model()->fetchMore(AParent);
        for (int i = 0; i < Model()->rowCount(AParent); ++i) {
            const QModelIndex index = Model()->index(i, 0, AParent);
            if (index.data().toString() == ACaption)
                return index;
        }
        return QModelIndex();
    }
    QModelIndex Row(const QStringList &APath) const
    {
        QModelIndex index;
        for (const QString &caption : APath) {
            index = Child(index, caption);
            // The walk must stop at a miss: an invalid index stands for the root, and the next
            // caption would be looked for among the top rows.
            if (!index.isValid())
                break;
        }
        return index;
    }
    QStringList Captions(const QModelIndex &AParent) const
    {
        // An invalid AParent lists the top rows.
        if (Model()->canFetchMore(AParent))
            Model()->fetchMore(AParent);
        QStringList captions;
        for (int i = 0; i < Model()->rowCount(AParent); ++i)
            captions << Model()->index(i, 0, AParent).data().toString();
        return captions;
    }
    QString Value(const QModelIndex &ARow) const { return ARow.siblingAtColumn(1).data().toString(); }
    TThemeInspectorNode *Node(const QModelIndex &ARow) const { return FInspector->NodeOf(ARow); }
    // Every created row below ARoot, in tree order, its children made first.
    void AllRows(const QModelIndex &AParent, std::vector<QModelIndex> &ARows) const
    {
        if (Model()->canFetchMore(AParent))
            Model()->fetchMore(AParent);
        for (int i = 0; i < Model()->rowCount(AParent); ++i) {
            const QModelIndex index = Model()->index(i, 0, AParent);
            // A row is added before its children, which gives the tree order from top to bottom.
            ARows.push_back(index);
            AllRows(index, ARows);
        }
    }
    // Shows the grid with the row visible and returns the centre of its Value cell.
    QPoint ValueCell(const QModelIndex &ARow)
    {
        FInspector->show();
        QApplication::processEvents();
        // A row under a collapsed parent has no rectangle, so every ancestor is expanded before
        // the position is asked for.
        for (QModelIndex p = ARow.parent(); p.isValid(); p = p.parent())
            FInspector->expand(p);
        FInspector->scrollTo(ARow);
        // Pending layout and scrolling are carried out here, before the rectangle is read.
        QApplication::processEvents();
        // The point is in viewport coordinates, which is what ClickAt expects.
        return FInspector->visualRect(ARow.siblingAtColumn(1)).center();
    }
    void ClickAt(const QPoint &APoint)
    {
        // An item view takes its mouse input on the viewport, so the events go there and not to
        // the inspector itself.
        SendMouse(FInspector->viewport(), QEvent::MouseButtonPress, APoint);
        SendMouse(FInspector->viewport(), QEvent::MouseButtonRelease, APoint);
        QApplication::processEvents();
    }

    // Declared before the inspector and so destroyed after it, because the inspector works on this
    // editor's properties.
    std::unique_ptr<TWrenpad> FEditor;
    std::unique_ptr<TThemeInspector> FInspector;
};

TEST_F(ThemeInspectorTest, ListsTheThreeObjectsTheGroupsInTableOrderAndOnlyNameAndSizeOfFonts)
{
    EXPECT_EQ(Captions(QModelIndex()), (QStringList{"Colors", "Fonts", "Font styles"}));
    const QModelIndex colors = Row({"Colors"});
    QStringList groups;
    // The expected captions come from the same prefix table, in its order; the count of 14 below
    // guards against a table that has lost entries.
    for (const QString &prefix : ColorGroupPrefixes())
        groups << SplitCamelCase(prefix);
    EXPECT_EQ(Captions(colors), groups);
    EXPECT_EQ(groups.size(), 14);
    EXPECT_EQ(Captions(Row({"Colors", "Right"})), (QStringList{"Margin", "Moving edge"}));
    // A group without colours has its row all the same: every group shows its expand button.
    for (int i = 0; i < Model()->rowCount(colors); ++i)
        EXPECT_TRUE(Model()->hasChildren(Model()->index(i, 0, colors))) << groups[i].toStdString();

    std::vector<QModelIndex> rows;
    AllRows(QModelIndex(), rows);
    QStringList names;
    // Property names are collected and not captions, since a caption depends on the language texts
    // and on the splitting.
    for (const QModelIndex &row : rows)
        names << Node(row)->Data.PropertyName;
    for (const char *absent : {"BookmarkLineBackground", "CaretNonBlinkingBackground",
                               "CaretNonBlinkingForeground", "Style", "Color", "Height"})
        EXPECT_FALSE(names.contains(QLatin1String(absent))) << absent;
    // Every other colour has its row under its group.
    int colorRows = 0;
    // Each comparison adds 1 for a colour row and 0 for any other. The type info is compared by
    // address.
    for (const QModelIndex &row : rows)
        colorRows += Node(row)->Data.TypeInfo == ColorTypeInfo();
    // The 3 are the colours named in the list of absent names above; each further colour property
    // must have exactly its share in the count.
    EXPECT_EQ(colorRows, int(TWrenpadColors::Properties().size()) - 3);

    EXPECT_EQ(Captions(Row({"Fonts"})), (QStringList{"Code folding hint", "Completion proposal",
                                                     "Line numbers", "Minimap", "Ruler", "Text"}));
    for (const QString &font : Captions(Row({"Fonts"})))
        EXPECT_EQ(Captions(Row({"Fonts", font})), (QStringList{"Name", "Size"})) << font.toStdString();
    EXPECT_EQ(Captions(Row({"Font styles", "Comment"})),
              (QStringList{"Bold", "Italic", "Underline", "Strike out"}));
    // Creating every row of the tree must not count as an edit.
    EXPECT_FALSE(FInspector->Modified());
}

TEST_F(ThemeInspectorTest, LanguageTextsReplaceTheDerivedCaptions)
{
    // The key is the unsplit name, "MovingEdge", not the caption "Moving edge". "Margin" has no
    // entry and keeps its derived caption.
    FInspector->Language().insert(QStringLiteral("MovingEdge"), QStringLiteral("Kante"));
    FInspector->Language().insert(QStringLiteral("Colors"), QStringLiteral("Farben"));
    EXPECT_TRUE(Row({"Farben", "Right", "Kante"}).isValid());
    EXPECT_TRUE(Row({"Farben", "Right", "Margin"}).isValid());
}

TEST_F(ThemeInspectorTest, AnObjectWithoutTheThreePropertiesGivesAnEmptyGrid)
{
    static int value = 3;
    static const TTypeInfo integer{TTypeKind::tkInteger, QStringLiteral("Integer"), {}, nullptr, {}, {}};
    static const TPublishedClass other{
        QStringLiteral("TOther"),
        {TPropInfo{QStringLiteral("Width"), &integer, [](void *) -> qint64 { return value; }, nullptr,
                   nullptr, nullptr, nullptr}}};
    FInspector->SetInspectedObject(TPublishedObject{&value, &other});
    // The class publishes Width alone and none of the three properties that the inspector lists,
    // so no row is made.
    EXPECT_EQ(Model()->rowCount(), 0);
    // Forgetting the object keeps the rows; the same object again rebuilds nothing.
    FInspector->SetInspectedObject(WrenpadPublishedObject(FEditor.get()));
    // An empty object does not clear the grid: the three top rows of the editor remain.
    FInspector->SetInspectedObject({});
    EXPECT_EQ(Model()->rowCount(), 3);
}

TEST_F(ThemeInspectorTest, ValueTextsOfColoursAndStyles)
{
    FEditor->Colors().SetSelectionBackground(clHighlight);
    FEditor->Colors().SetSelectionForeground(ColorValue(0x00C0DCC0));
    // The number is laid out as 00BBGGRR, so FF is the blue byte and 80 the green one.
    FEditor->Colors().SetSearchHighlighterBackground(ColorValue(0x00FF8000)); // blue 255, green 128, red 0
    FEditor->Colors().SetRulerBackground(ColorValue(0x00F0CAA6));
    FEditor->FontStyles().SetComment(TFontStyles{});
    FEditor->FontStyles().SetReservedWord(TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic});
    // Setting the same object again rebuilds nothing, so it is first replaced by an empty one;
    // otherwise the rows would keep the values read in SetUp.
    FInspector->SetInspectedObject({});
    FInspector->SetInspectedObject(WrenpadPublishedObject(FEditor.get()));

    EXPECT_EQ(Value(Row({"Colors", "Selection", "Background"})), QStringLiteral("Highlight Background"));
    EXPECT_EQ(Value(Row({"Colors", "Selection", "Foreground"})), QStringLiteral("Money Green"));
    EXPECT_EQ(Value(Row({"Colors", "Ruler", "Background"})), QStringLiteral("Sky Blue"));
    const QModelIndex custom = Row({"Colors", "Search", "Highlighter background"});
    EXPECT_EQ(Value(custom), QStringLiteral("$00FF8000"));
    // A colour without a name is held as its number.
    EXPECT_EQ(Node(custom)->Data.PropertyValue, QString::number(0x00FF8000));
    EXPECT_EQ(Value(Row({"Font styles", "Comment"})), QStringLiteral("[]"));
    // The node keeps the set with its full element names, while the shown text drops the "fs"
    // prefix.
    EXPECT_EQ(Node(Row({"Font styles", "Reserved word"}))->Data.PropertyValue,
              QStringLiteral("[fsBold,fsItalic]"));
    EXPECT_EQ(Value(Row({"Font styles", "Reserved word"})), QStringLiteral("[Bold,Italic]"));
    FEditor->Fonts().Text().SetName(QStringLiteral("Some Face"));
    FEditor->Fonts().Text().SetSize(11);
    FInspector->SetInspectedObject({});
    FInspector->SetInspectedObject(WrenpadPublishedObject(FEditor.get()));
    EXPECT_EQ(Value(Row({"Fonts", "Text", "Name"})), QStringLiteral("Some Face"));
    EXPECT_EQ(Value(Row({"Fonts", "Text", "Size"})), QStringLiteral("11"));
}

TEST_F(ThemeInspectorTest, ColourDisplayNamesAndCaptionSplitting)
{
    // Names with a text of their own come first to mind here, but the fallbacks matter too: an
    // unknown name just loses its "cl" and is not split. A number with a known colour gets that
    // name, as 0 gives Black, and any other is shown in hex: 16744448 is $00FF8000.
    const std::vector<std::pair<QString, QString>> names = {
        {"clBlack", "Black"},
        {"clMoneyGreen", "Money Green"},
        {"clMedGray", "Medium Gray"},
        {"clAppWorkSpace", "Application Workspace"},
        {"clGradientInactiveCaption", "Gradien Inactive Caption"},
        {"clHighlight", "Highlight Background"},
        {"clInfoBk", "Info Background"},
        {"clMenu", "Menu Background"},
        {"cl3DDkShadow", "3D Dark Shadow"},
        {"clWindow", "Window Background"},
        {"clNone", "None"},
        {"clDefault", "Default"},
        {"clUnknownThing", "UnknownThing"},
        {"16744448", "$00FF8000"},
        {"0", "Black"},
    };
    for (const auto &[value, shown] : names)
        EXPECT_EQ(GetColorDisplayName(value), shown) << value.toStdString();
    // The first word keeps its capital; each later capital turns into a space and a small letter,
    // and an empty key stays empty.
    const std::vector<std::pair<QString, QString>> captions = {
        {"ActiveLine", "Active line"},
        {"CompletionProposal", "Completion proposal"},
        {"Colors", "Colors"},
        {"MovingEdge", "Moving edge"},
        {"", ""},
    };
    for (const auto &[key, shown] : captions)
        EXPECT_EQ(SplitCamelCase(key), shown) << key.toStdString();
}

TEST_F(ThemeInspectorTest, FirstClickOnAStyleElementSelectsTheSecondTogglesItItsSetAndTheEditor)
{
    const QModelIndex bold = Row({"Font styles", "Comment", "Bold"});
    ASSERT_TRUE(bold.isValid());
    ASSERT_FALSE(FEditor->FontStyles().Comment().Contains(TFontStyle::fsBold));
    const QPoint cell = ValueCell(bold);
    ClickAt(cell);
    // The current index may lie in the Value column, so it is brought to column 0 before the
    // comparison with the row.
    EXPECT_EQ(FInspector->currentIndex().siblingAtColumn(0), bold);
    EXPECT_EQ(Node(bold)->Data.PropertyValue, QStringLiteral("False"));
    ClickAt(cell);
    EXPECT_EQ(Node(bold)->Data.PropertyValue, QStringLiteral("True"));
    // Toggling one element also rewrites the set in its parent row: Comment starts as [Italic] and
    // gains Bold.
    EXPECT_EQ(Value(bold.parent()), QStringLiteral("[Bold,Italic]"));
    EXPECT_TRUE(FEditor->FontStyles().Comment().Contains(TFontStyle::fsBold));
    // The highlighter's element table, which the painting reads, follows.
    EXPECT_TRUE(FEditor->HighlighterDefinition()
                    .Colors()
                    .Elements()
                    .value(QStringLiteral("Comment"))
                    .FontStyles.Contains(TFontStyle::fsBold));
    EXPECT_TRUE(FInspector->Modified());
    ClickAt(cell);
    EXPECT_EQ(Value(bold.parent()), QStringLiteral("[Italic]"));
    // The third click brings the set back to where it began, so Modified depends on the values and
    // not on whether an edit took place.
    EXPECT_FALSE(FInspector->Modified());
    // Another row's first click only selects it again.
    const QModelIndex underline = Row({"Font styles", "Comment", "Underline"});
    ClickAt(ValueCell(underline));
    EXPECT_EQ(Node(underline)->Data.PropertyValue, QStringLiteral("False"));
}

TEST_F(ThemeInspectorTest, AColourChangedAndBackLeavesItUnmodifiedAndChangedValuesPaintInTheHighlight)
{
    const QModelIndex row = Row({"Colors", "Editor", "Background"});
    ASSERT_TRUE(row.isValid());
    const QString original = Node(row)->Data.PropertyValue;
    // Called for its side effect: the grid must be shown and scrolled to the row before it is
    // painted and measured.
    ValueCell(row);
    const auto highlightInCell = [&] {
        const QImage image = FInspector->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = FInspector->visualRect(row.siblingAtColumn(1));
        const QColor highlight = FInspector->palette().color(QPalette::Highlight);
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left() + cell.height(); x <= cell.right(); ++x)
                count += QColor(image.pixel(x, y)) == highlight;
        return count;
    };
    // A selected or current row could be painted in the highlight colour itself and would hide the
    // difference being measured.
    FInspector->clearSelection();
    FInspector->setCurrentIndex(QModelIndex());
    const int before = highlightInCell();
    FInspector->SetNodeValue(Node(row), QStringLiteral("clRed"));
    EXPECT_EQ(FEditor->Colors().EditorBackground(), clRed);
    EXPECT_EQ(Node(row)->Data.PropertyValue, QStringLiteral("clRed"));
    EXPECT_TRUE(FInspector->Modified());
    // Some pixels may match by chance, so the count has to rise by more than 5 over the one taken
    // before the change.
    EXPECT_GT(highlightInCell(), before + 5) << "a changed value is painted in the highlight colour";
    // The swatch shows the colour.
    {
        const QImage image = FInspector->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = FInspector->visualRect(row.siblingAtColumn(1));
        // The swatch starts 4 pixels in and is the cell height less 8 wide, so this is its middle:
        // with a height of 20 it is 4 + 6 = 10 pixels from the left.
        EXPECT_EQ(QColor(image.pixel(cell.left() + 4 + (cell.height() - 8) / 2, cell.center().y())),
                  QColor(Qt::red));
    }
    FInspector->SetNodeValue(Node(row), original);
    EXPECT_FALSE(FInspector->Modified());
    EXPECT_LE(highlightInCell(), before);
    // An unchanged value on a light background is navy.
    const QImage image = FInspector->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = FInspector->visualRect(row.siblingAtColumn(1));
    bool navy = false;
    for (int y = cell.top(); y <= cell.bottom() && !navy; ++y)
        for (int x = cell.left() + cell.height(); x <= cell.right() && !navy; ++x) {
            const QColor c(image.pixel(x, y));
            // The limits leave room for smoothed text edges, yet exclude black, which has no blue,
            // and the light background, which has too much red and green.
            navy = c.blue() >= 100 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_TRUE(navy);
}

TEST_F(ThemeInspectorTest, SpinEditEnterAppliesEscCancelsAndANonNumericSizeWritesZero)
{
    const QModelIndex size = Row({"Fonts", "Text", "Size"});
    ASSERT_TRUE(size.isValid());
    const QPoint cell = ValueCell(size);
    ClickAt(cell);
    auto *spin = FInspector->viewport()->findChild<TOptionsSpinEdit *>();
    ASSERT_NE(spin, nullptr) << "a click on the size opens the spin edit";
    EXPECT_EQ(spin->text(), QString::number(FEditor->Fonts().Text().Size()));
    // With everything selected the typed digits replace the old size; otherwise they would be
    // added to it.
    spin->selectAll();
    SendText(spin, QStringLiteral("14"));
    SendKey(spin, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FEditor->Fonts().Text().Size(), 14);
    EXPECT_EQ(Value(size), QStringLiteral("14"));

    FInspector->edit(size.siblingAtColumn(1));
    QApplication::processEvents();
    // The editor is looked up again, as each edit may create a new widget and the old pointer may
    // no longer hold.
    spin = FInspector->viewport()->findChild<TOptionsSpinEdit *>();
    ASSERT_NE(spin, nullptr);
    spin->selectAll();
    SendText(spin, QStringLiteral("20"));
    SendKey(spin, Qt::Key_Escape);
    QApplication::processEvents();
    // The 20 was typed but never applied, so the size from the first edit stands.
    EXPECT_EQ(FEditor->Fonts().Text().Size(), 14);

    // Written straight to the node, past the spin edit. The text is no number and sets the size to
    // 0, and the node then holds what the editor reports, not "abc".
    FInspector->SetNodeValue(Node(size), QStringLiteral("abc"));
    EXPECT_EQ(Node(size)->Data.PropertyValue, QString::number(FEditor->Fonts().Text().Size()));
    EXPECT_EQ(FEditor->Fonts().Text().Size(), 0);
}

TEST_F(ThemeInspectorTest, AClickOnAColourValueOpensTheColourBox)
{
    const QModelIndex color = Row({"Colors", "Editor", "Background"});
    // One click is enough here, unlike the elements of a font style, where the first click just
    // selects the row.
    ClickAt(ValueCell(color));
    auto *colors = FInspector->viewport()->findChild<TMyColorComboBox *>();
    ASSERT_NE(colors, nullptr);
    EXPECT_TRUE(colors->isVisible());
}

TEST_F(ThemeInspectorTest, EditorsByTypeAndTheCanEditRule)
{
    const QModelIndex color = Row({"Colors", "Editor", "Foreground"});
    FInspector->edit(color.siblingAtColumn(1));
    QApplication::processEvents();
    auto *colors = FInspector->viewport()->findChild<TMyColorComboBox *>();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->Selected(), FEditor->Colors().EditorForeground());
    // The entry is found by the name the box shows for the colour, so its place in the list does
    // not matter.
    const int red = colors->findText(ColorBoxColorName(clRed));
    ASSERT_GE(red, 0);
    colors->setCurrentIndex(red);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to apply the colour.
    Q_EMIT colors->activated(red);
    QApplication::processEvents();
    EXPECT_EQ(FEditor->Colors().EditorForeground(), clRed);
    EXPECT_EQ(Node(color)->Data.PropertyValue, QStringLiteral("clRed"));

    const QModelIndex name = Row({"Fonts", "Text", "Name"});
    FInspector->edit(name.siblingAtColumn(1));
    QApplication::processEvents();
    EXPECT_NE(FInspector->viewport()->findChild<TMyFontComboBox *>(), nullptr);
    FInspector->closePersistentEditor(name.siblingAtColumn(1));

    // Column 0 holds the captions and is refused even for a row whose value can be edited.
    EXPECT_FALSE(FInspector->CanEdit(Node(color), 0));
    // The rows refused next are an object, a colour group, a whole style set and a style element.
    // The last of these is changed by clicking its check box and needs no in-place editor.
    EXPECT_FALSE(FInspector->CanEdit(Node(Row({"Colors"})), 1));
    EXPECT_FALSE(FInspector->CanEdit(Node(Row({"Colors", "Editor"})), 1));
    EXPECT_FALSE(FInspector->CanEdit(Node(Row({"Font styles", "Comment"})), 1));
    EXPECT_FALSE(FInspector->CanEdit(Node(Row({"Font styles", "Comment", "Bold"})), 1));
    EXPECT_TRUE(FInspector->CanEdit(Node(Row({"Fonts", "Text", "Size"})), 1));
}

TEST_F(ThemeInspectorTest, ASetTextWrittenToAStyleRowReachesTheEditor)
{
    const QModelIndex comment = Row({"Font styles", "Comment"});
    // The brackets may be left out when a set is written; the row still shows its value with them.
    FInspector->SetNodeValue(Node(comment), QStringLiteral("fsUnderline,fsStrikeOut"));
    EXPECT_EQ(FEditor->FontStyles().Comment(),
              (TFontStyles{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}));
    EXPECT_EQ(Value(comment), QStringLiteral("[Underline,StrikeOut]"));
    // Each element counts as one bit: fsBold gives 1 and fsItalic 2, together 3. The unknown name
    // adds nothing, and the spaces around the names are ignored.
    EXPECT_EQ(StringToSet(*FontStylesTypeInfo(), QStringLiteral("[fsBold, nonsense ,fsItalic]")), 3);
    EXPECT_EQ(SetToString(*FontStylesTypeInfo(), 0), QStringLiteral("[]"));
}

} // namespace
