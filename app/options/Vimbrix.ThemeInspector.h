#pragma once
// A two-column property grid over the colours, fonts and font styles of one object: each change is
// written at once into the object, so an editor being inspected repaints with the new value.
//
// The grid reaches the object's properties by name through a small table of published properties
// (TPublishedClass): each property has a name, a type (kind, identifiers of an enumeration, the
// element type of a set, the identifier mapping of an integer type such as the colours) and its
// accessors. WrenpadPublishedObject gives that table for an editor control.

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class TCustomWrenpad;
class TMyColorComboBox;
class TMyFontComboBox;
class TOptionsSpinEdit;
struct TSkinInfo;

// The kinds of property types the grid tells apart.
enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkSet,
    tkClass,
    tkMethod,
    tkUString
};

struct TPublishedClass;

// An object together with the table of its published properties; empty when Instance is null.
struct TPublishedObject
{
    void *Instance = nullptr;
    const TPublishedClass *Class = nullptr;
    explicit operator bool() const { return Instance && Class; }
    bool operator==(const TPublishedObject &AOther) const
    {
        return Instance == AOther.Instance && Class == AOther.Class;
    }
};

struct TTypeInfo
{
    TTypeKind Kind = TTypeKind::tkUnknown;
    QString Name;
    // Enumerations: the identifiers by ordinal.
    QStringList Identifiers;
    // Sets: the element type (an enumeration).
    const TTypeInfo *CompType = nullptr;
    // Integer types with identifiers (colours): value to identifier and back; false when there is none.
    std::function<bool(qint64 AValue, QString &AIdent)> IntToIdent;
    std::function<bool(const QString &AIdent, qint64 &AValue)> IdentToInt;
};

struct TPropInfo
{
    QString Name;
    const TTypeInfo *PropType = nullptr;
    // Ordinal kinds (integers, enumerations, sets as bits).
    std::function<qint64(void *AInstance)> GetOrd;
    std::function<void(void *AInstance, qint64 AValue)> SetOrd;
    // Strings.
    std::function<QString(void *AInstance)> GetStr;
    std::function<void(void *AInstance, const QString &AValue)> SetStr;
    // Class kinds: the object held.
    std::function<TPublishedObject(void *AInstance)> GetObject;

    bool HasSetter() const { return bool(SetOrd) || bool(SetStr); }
};

struct TPublishedClass
{
    QString Name;
    std::vector<TPropInfo> Properties;
};

// The published properties of a class, sorted by name (without regard to case).
std::vector<const TPropInfo *> GetPropList(const TPublishedClass &AClass);
// "[" + the member identifiers in ordinal order joined by "," + "]".
QString SetToString(const TTypeInfo &ASetType, qint64 ABits, bool ABrackets = true);
// Identifiers separated by "," with or without brackets; unknown identifiers are skipped.
qint64 StringToSet(const TTypeInfo &ASetType, const QString &AText);
// The value text of a property (see TThemeInspector).
QString GetPropertyValueText(const TPublishedObject &AObject, const TPropInfo *AProp);

// The published form of an editor control: its Colors, Fonts and FontStyles. Writing a colour or a
// style makes the editor take it into its highlighter's element table and repaint.
TPublishedObject WrenpadPublishedObject(TCustomWrenpad *AEditor);
// The colour type and the font-style set type as the grid knows them.
const TTypeInfo *ColorTypeInfo();
const TTypeInfo *FontStylesTypeInfo();

// The node data of one row.
struct TThemeInspectorNodeRecord
{
    QString Caption;
    bool HasChildren = false;
    bool IsBoolean = false;
    bool IsSetValue = false;
    QString OriginalPropertyValue;
    const TPropInfo *PropertyInfo = nullptr;
    QString PropertyName;
    TPublishedObject PropertyObject;
    QString PropertyValue;
    bool ReadOnly = false;
    int SetIndex = 0;
    const TTypeInfo *TypeInfo = nullptr;
};

struct TThemeInspectorNode
{
    TThemeInspectorNodeRecord Data;
    TThemeInspectorNode *Parent = nullptr;
    std::vector<std::unique_ptr<TThemeInspectorNode>> Children;
    bool ChildrenCreated = false;
    int Row = 0;
};

// The colour group prefixes, in the order of the groups under Colors.
const QStringList &ColorGroupPrefixes();
// "ActiveLine" -> "Active line".
QString SplitCamelCase(const QString &AText);
// The shown name of a colour value text: the language's colour name for an identifier, else the
// "$" form of the number.
QString GetColorDisplayName(const QString &AValueText);
// "True" or "False" without regard to case.
bool IsBooleanText(const QString &AText);

class TThemeInspector;

class TThemeInspectorModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TThemeInspectorModel(TThemeInspector *AInspector);

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &AIndex) const override;
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &AParent) const override;
    void fetchMore(const QModelIndex &AParent) override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

    TThemeInspectorNode *Root() { return &FRoot; }
    TThemeInspectorNode *NodeOf(const QModelIndex &AIndex) const;
    QModelIndex IndexOf(const TThemeInspectorNode *ANode, int AColumn = 0) const;
    void Clear();
    void AddChildren(TThemeInspectorNode *AParent,
                     std::vector<std::unique_ptr<TThemeInspectorNode>> AChildren);
    void RemoveChild(TThemeInspectorNode *AParent, int ARow);
    void NodeChanged(const TThemeInspectorNode *ANode);

private:
    TThemeInspector *FInspector;
    TThemeInspectorNode FRoot;
};

// Paints the rows and makes the in-place editors.
class TThemeInspectorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TThemeInspectorDelegate(TThemeInspector *AInspector);

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
    QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption,
                          const QModelIndex &AIndex) const override;
    void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override;
    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;
    void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                              const QModelIndex &AIndex) const override;

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    TThemeInspector *FInspector;
};

// The in-place editor of one cell: a colour box, a font box or a spin edit, by the row's type. It
// lives as long as its editor control.
class TThemeInspectorEditLink : public QObject
{
    Q_OBJECT

public:
    TThemeInspectorEditLink(TThemeInspector *AInspector, TThemeInspectorNode *ANode, int AColumn);

    // Makes the editor control for the row's type; null when no editor fits the type.
    QWidget *PrepareEdit(QWidget *AParent);
    // Over the cell: the column's left and right, the rectangle's top and bottom.
    void SetBounds(const QRect &ARect);
    void BeginEdit();
    // Applies the editor's value through SetNodeValue.
    void ApplyValue();

    QWidget *EditControl() const { return FEdit; }
    TThemeInspectorNode *Node() const { return FNode; }

private:
    TThemeInspector *FInspector;
    TThemeInspectorNode *FNode;
    int FColumn;
    QPointer<QWidget> FEdit;
    TMyColorComboBox *FColorBox = nullptr;
    TMyFontComboBox *FFontBox = nullptr;
    TOptionsSpinEdit *FSpinEdit = nullptr;
};

class TThemeInspector : public QTreeView
{
    Q_OBJECT

public:
    explicit TThemeInspector(QWidget *AParent = nullptr);
    ~TThemeInspector() override;

    const TPublishedObject &InspectedObject() const { return FInspectedObject; }
    // A different object rebuilds the rows; an empty one only forgets the object.
    void SetInspectedObject(const TPublishedObject &AValue);
    // True when some created row's value text differs from the one it had when it was made.
    bool Modified() const;
    // Captions by identifier; the owner fills it.
    QHash<QString, QString> &Language() { return FLanguage; }
    const TSkinInfo *SkinData() const { return FSkinData; }
    void SetSkinData(const TSkinInfo *AValue) { FSkinData = AValue; }

    // Writes a value text into the row's property (a set element through its set row).
    void SetNodeValue(TThemeInspectorNode *ANode, const QString &AText);

    TThemeInspectorModel *Model() const { return FModel; }
    TThemeInspectorNode *NodeOf(const QModelIndex &AIndex) const { return FModel->NodeOf(AIndex); }
    // The shown caption of a row.
    QString GetCaptionText(const TThemeInspectorNode *ANode) const;
    // The shown value text of a row (a colour's name, a set without "fs").
    QString GetValueDisplayText(const TThemeInspectorNode *ANode) const;
    // Only the Value column of rows that are not read-only, Booleans, set elements or sets.
    bool CanEdit(const TThemeInspectorNode *ANode, int AColumn) const;
    // The colour of the vertical line between the two columns.
    const QColor &GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(const QColor &AValue);
    // The row height: a spin edit's height and one pixel.
    int DefaultNodeHeight() const { return FDefaultNodeHeight; }

    // Children of a row, made on its first expansion.
    void CreateChildren(TThemeInspectorNode *ANode);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    void BuildRootNodes();
    void HandleHit(QMouseEvent *AEvent, bool ADoubleClick);
    void Click();
    TPublishedObject ObjectOfParent(const TThemeInspectorNode *ANode) const;

    TThemeInspectorModel *FModel;
    TThemeInspectorDelegate *FDelegate;
    TPublishedObject FInspectedObject;
    QHash<QString, QString> FLanguage;
    const TSkinInfo *FSkinData = nullptr;
    bool FFirstClick = false;
    const TThemeInspectorNode *FLastHitNode = nullptr;
    int FClickColumn = -1;
    bool FPressed = false;
    int FDefaultNodeHeight = 20;
    QColor FGridLineColor;
};
