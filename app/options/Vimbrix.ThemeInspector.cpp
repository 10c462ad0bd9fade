/*
 * Shows an editor's colours, fonts and font styles as a two-column tree and writes edits straight
 * into the live editor. Tables of properties with getter and setter lambdas describe the editor;
 * the inspector turns them into node records, the model serves these to the view, and the delegate
 * paints them and opens an edit link. Values travel as text: an edit ends in SetNodeValue, which
 * converts the text, calls the setter and reads the property back. Model indexes carry raw node
 * pointers, so rows must be added and removed through the model's methods.
 */
#include "app/options/Vimbrix.ThemeInspector.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/model/Wrenpad.Colors.h"
#include "editor/model/Wrenpad.Fonts.h"
#include "platform/Graphics.h"
#include "platform/ResourceStrings.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <climits>

// Published properties

std::vector<const TPropInfo *> GetPropList(const TPublishedClass &AClass)
{
    // The list points into AClass.Properties, so the class must outlive it and its property vector
    // must not change meanwhile. The classes built below are function-local statics that are
    // filled once, which meets this.
    std::vector<const TPropInfo *> list;
    list.reserve(AClass.Properties.size());
    for (const TPropInfo &p : AClass.Properties)
        list.push_back(&p);
    // Case is ignored, and the stable sort keeps the declared order of names that differ only in
    // case. The editor's three properties come out as Colors, Fonts, FontStyles.
    std::stable_sort(list.begin(), list.end(), [](const TPropInfo *A, const TPropInfo *B) {
        return A->Name.compare(B->Name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

// Bit i of ABits stands for identifier i of the element type. For the font styles, 5 (bits 0 and
// 2) gives "fsBold,fsUnderline", in brackets if asked for. An empty set, or a type without an
// element type, gives no names. Identifiers from index 32 on are ignored, as they are in
// StringToSet.
QString SetToString(const TTypeInfo &ASetType, qint64 ABits, bool ABrackets)
{
    QStringList members;
    if (ASetType.CompType)
        for (int i = 0; i < ASetType.CompType->Identifiers.size() && i < 32; ++i)
            if (ABits & (qint64(1) << i))
                members << ASetType.CompType->Identifiers.at(i);
    const QString text = members.join(QLatin1Char(','));
    return ABrackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

// The reverse of SetToString. Each bracket is optional, spaces around the names are dropped, and
// order and duplicates do not matter: "[fsItalic, fsStrikeOut]" gives 2 + 8 = 10. Names are
// matched with their case, and an unknown name is skipped without any report.
qint64 StringToSet(const TTypeInfo &ASetType, const QString &AText)
{
    QString text = AText.trimmed();
    if (text.startsWith(QLatin1Char('[')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(']')))
        text.chop(1);
    qint64 bits = 0;
    if (!ASetType.CompType)
        return bits;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype ordinal = ASetType.CompType->Identifiers.indexOf(part.trimmed(), 0);
        if (ordinal >= 0 && ordinal < 32)
            bits |= qint64(1) << ordinal;
    }
    return bits;
}

// Reads a live property as the text that the rows store, compare and edit. An empty result means
// that there is no object, property, type or getter, or that the kind has no text form, as with
// class properties.
QString GetPropertyValueText(const TPublishedObject &AObject, const TPropInfo *AProp)
{
    if (!AObject || !AProp || !AProp->PropType)
        return QString();
    const TTypeInfo &type = *AProp->PropType;
    switch (type.Kind) {
    case TTypeKind::tkInteger: {
        if (!AProp->GetOrd)
            return QString();
        const qint64 value = AProp->GetOrd(AObject.Instance);
        QString ident;
        // Colours have the kind tkInteger too, and their type supplies IntToIdent. A colour with a
        // name is returned as that name; one without falls through to the decimal number below.
        if (type.IntToIdent && type.IntToIdent(value, ident))
            return ident;
        return QString::number(value);
    }
    case TTypeKind::tkEnumeration: {
        if (!AProp->GetOrd)
            return QString();
        const qint64 value = AProp->GetOrd(AObject.Instance);
        // An ordinal outside the identifier list gives empty text instead of an index past its
        // end.
        return value >= 0 && value < type.Identifiers.size() ? type.Identifiers.at(int(value)) : QString();
    }
    case TTypeKind::tkSet:
        return AProp->GetOrd ? SetToString(type, AProp->GetOrd(AObject.Instance)) : QString();
    case TTypeKind::tkUString:
        return AProp->GetStr ? AProp->GetStr(AObject.Instance) : QString();
    default:
        return QString();
    }
}

namespace {

// The types of the properties the editor publishes.

const TTypeInfo &InspectorIntegerType()
{
    // The initialisers are the kind, the type name, the identifiers, the element type of a set and
    // the two conversions between number and identifier. Properties store the address of a type,
    // which is why these are statics.
    static const TTypeInfo type{TTypeKind::tkInteger, QStringLiteral("Integer"), {}, nullptr, {}, {}};
    return type;
}

const TTypeInfo &InspectorFontNameType()
{
    static const TTypeInfo type{TTypeKind::tkUString, QStringLiteral("TFontName"), {}, nullptr, {}, {}};
    return type;
}

const TTypeInfo &InspectorFontStyleType()
{
    // The position of a name here is used as its bit number in the value that ToBits returns, so
    // the order has to agree with TFontStyles: fsBold is bit 0 and fsStrikeOut is bit 3.
    static const TTypeInfo type{TTypeKind::tkEnumeration,
                                QStringLiteral("TFontStyle"),
                                {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                 QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")},
                                nullptr,
                                {},
                                {}};
    return type;
}

const TTypeInfo &InspectorClassType(const char *AName)
{
    // Makes one type per class name on first use and keeps it for the life of the program. The
    // hash holds pointers because properties keep the address of their type, and values stored
    // directly in the hash could move when it grows.
    static QHash<QString, TTypeInfo *> types;
    const QString name = QLatin1String(AName);
    auto it = types.find(name);
    if (it == types.end())
        it = types.insert(name, new TTypeInfo{TTypeKind::tkClass, name, {}, nullptr, {}, {}});
    return **it;
}

// A colour or style written through the grid reaches the highlighter's element table, which the
// painting reads, and the editor repaints.
void InspectorEditorThemeChanged(TCustomWrenpad *AEditor)
{
    AEditor->FreeWordWrapIndicatorBitmap();
    AEditor->UpdateColors();
    TWrenpadHighlighterColors &colors = AEditor->HighlighterDefinition().Colors();
    // The pair encloses no change. It is called for what ending an update sets off, after the
    // setter has already stored the new value.
    colors.BeginUpdate();
    colors.EndUpdate();
}

// A cast from void* neither checks nor adjusts the address. The instance must therefore have been
// stored from a TCustomWrenpad pointer, as WrenpadPublishedObject does; the address of another
// base of the same editor could differ.
TCustomWrenpad *InspectorEditorOf(void *AInstance)
{
    return static_cast<TCustomWrenpad *>(AInstance);
}

// The colours and the styles are published on the editor itself: writing one must tell the editor.
const TPublishedClass &InspectorColorsClass()
{
    // Built once from the table that TWrenpadColors provides, so a colour added there appears here
    // without further code. The instance that these accessors receive is the editor, not its
    // colours object.
    static const TPublishedClass cls = [] {
        TPublishedClass c{QStringLiteral("TWrenpadColors"), {}};
        for (const TWrenpadColorProperty &p : TWrenpadColors::Properties()) {
            TPropInfo info;
            info.Name = QLatin1String(p.Name);
            info.PropType = ColorTypeInfo();
            // The member pointers are copied, so the lambdas hold them by value and do not depend
            // on the loop's reference p.
            const auto get = p.Get;
            const auto set = p.Set;
            info.GetOrd = [get](void *AInstance) -> qint64 {
                return (InspectorEditorOf(AInstance)->Colors().*get)();
            };
            info.SetOrd = [set](void *AInstance, qint64 AValue) {
                (InspectorEditorOf(AInstance)->Colors().*set)(TColor(AValue));
                InspectorEditorThemeChanged(InspectorEditorOf(AInstance));
            };
            c.Properties.push_back(std::move(info));
        }
        return c;
    }();
    return cls;
}

const TPublishedClass &InspectorFontStylesClass()
{
    static const TPublishedClass cls = [] {
        TPublishedClass c{QStringLiteral("TWrenpadFontStyles"), {}};
        for (const TWrenpadFontStyleProperty &p : TWrenpadFontStyles::Properties()) {
            TPropInfo info;
            info.Name = QLatin1String(p.Name);
            info.PropType = FontStylesTypeInfo();
            const auto get = p.Get;
            const auto set = p.Set;
            // A set passes through the ordinal accessors as its bit mask. With the order in
            // InspectorFontStyleType, bold and italic together are 1 + 2 = 3.
            info.GetOrd = [get](void *AInstance) -> qint64 {
                return qint64((InspectorEditorOf(AInstance)->FontStyles().*get)().ToBits());
            };
            info.SetOrd = [set](void *AInstance, qint64 AValue) {
                (InspectorEditorOf(AInstance)->FontStyles().*
                 set)(TFontStyles::FromBits(static_cast<TFontStyles::Bits>(AValue)));
                InspectorEditorThemeChanged(InspectorEditorOf(AInstance));
            };
            c.Properties.push_back(std::move(info));
        }
        return c;
    }();
    return cls;
}

// A font tells its editor itself (its change event).
const TPublishedClass &InspectorFontClass()
{
    static const TPublishedClass cls = [] {
        TPublishedClass c{QStringLiteral("TFont"), {}};
        // Here the instance is the font itself, as handed out by InspectorFontsClass, and not the
        // editor.
        const auto font = [](void *AInstance) { return static_cast<TFont *>(AInstance); };
        TPropInfo color;
        color.Name = QStringLiteral("Color");
        color.PropType = ColorTypeInfo();
        color.GetOrd = [font](void *AInstance) -> qint64 { return font(AInstance)->Color(); };
        color.SetOrd = [font](void *AInstance, qint64 AValue) { font(AInstance)->SetColor(TColor(AValue)); };
        TPropInfo height;
        height.Name = QStringLiteral("Height");
        height.PropType = &InspectorIntegerType();
        height.GetOrd = [font](void *AInstance) -> qint64 { return font(AInstance)->Height(); };
        height.SetOrd = [font](void *AInstance, qint64 AValue) { font(AInstance)->SetHeight(int(AValue)); };
        TPropInfo name;
        name.Name = QStringLiteral("Name");
        name.PropType = &InspectorFontNameType();
        name.GetStr = [font](void *AInstance) { return font(AInstance)->Name(); };
        name.SetStr = [font](void *AInstance, const QString &AValue) { font(AInstance)->SetName(AValue); };
        TPropInfo size;
        size.Name = QStringLiteral("Size");
        size.PropType = &InspectorIntegerType();
        size.GetOrd = [font](void *AInstance) -> qint64 { return font(AInstance)->Size(); };
        size.SetOrd = [font](void *AInstance, qint64 AValue) { font(AInstance)->SetSize(int(AValue)); };
        TPropInfo style;
        style.Name = QStringLiteral("Style");
        style.PropType = FontStylesTypeInfo();
        style.GetOrd = [font](void *AInstance) -> qint64 {
            return qint64(font(AInstance)->Style().ToBits());
        };
        style.SetOrd = [font](void *AInstance, qint64 AValue) {
            font(AInstance)->SetStyle(TFontStyles::FromBits(static_cast<TFontStyles::Bits>(AValue)));
        };
        // All five properties are published, but CreateChildren makes rows just for Name and Size.
        c.Properties = {color, height, name, size, style};
        return c;
    }();
    return cls;
}

const TPublishedClass &InspectorFontsClass()
{
    static const TPublishedClass cls = [] {
        TPublishedClass c{QStringLiteral("TWrenpadFonts"), {}};
        for (const TWrenpadFontProperty &p : TWrenpadFonts::Properties()) {
            TPropInfo info;
            info.Name = QLatin1String(p.Name);
            info.PropType = &InspectorClassType("TFont");
            const auto get = p.Get;
            // The address of the font inside the editor is handed out, not a copy, so writing Name
            // or Size changes the editor's own font. The member function has to return a reference
            // for this. The property has no setter, so its row is a read-only parent.
            info.GetObject = [get](void *AInstance) {
                return TPublishedObject{&(static_cast<TWrenpadFonts *>(AInstance)->*get)(),
                                        &InspectorFontClass()};
            };
            c.Properties.push_back(std::move(info));
        }
        return c;
    }();
    return cls;
}

// The instance passed on differs between the three. Colors and FontStyles pass the editor itself,
// because their setters must also notify it, while Fonts passes the editor's font collection. Each
// getter must agree with the cast made in the class it is paired with, since a void* carries no
// type to check.
const TPublishedClass &InspectorWrenpadClass()
{
    static const TPublishedClass cls = [] {
        TPublishedClass c{QStringLiteral("TWrenpad"), {}};
        TPropInfo colors;
        colors.Name = QStringLiteral("Colors");
        colors.PropType = &InspectorClassType("TWrenpadColors");
        colors.GetObject = [](void *AInstance) {
            return TPublishedObject{AInstance, &InspectorColorsClass()};
        };
        TPropInfo fonts;
        fonts.Name = QStringLiteral("Fonts");
        fonts.PropType = &InspectorClassType("TWrenpadFonts");
        fonts.GetObject = [](void *AInstance) {
            return TPublishedObject{&InspectorEditorOf(AInstance)->Fonts(), &InspectorFontsClass()};
        };
        TPropInfo styles;
        styles.Name = QStringLiteral("FontStyles");
        styles.PropType = &InspectorClassType("TWrenpadFontStyles");
        styles.GetObject = [](void *AInstance) {
            return TPublishedObject{AInstance, &InspectorFontStylesClass()};
        };
        c.Properties = {colors, fonts, styles};
        return c;
    }();
    return cls;
}

// The 52 colour identifiers (without "cl") in the order of the language's colour names.
constexpr std::array<const char *, 52> InspectorColorDisplayKeys{
    "Black",
    "Maroon",
    "Green",
    "Olive",
    "Navy",
    "Purple",
    "Teal",
    "Gray",
    "Silver",
    "Red",
    "Lime",
    "Yellow",
    "Blue",
    "Fuchsia",
    "Aqua",
    "White",
    "MoneyGreen",
    "SkyBlue",
    "Cream",
    "MedGray",
    "ActiveBorder",
    "ActiveCaption",
    "AppWorkSpace",
    "Background",
    "BtnFace",
    "BtnHighlight",
    "BtnShadow",
    "BtnText",
    "CaptionText",
    "Default",
    "GradientActiveCaption",
    "GradientInactiveCaption",
    "GrayText",
    "Highlight",
    "HighlightText",
    "HotLight",
    "InactiveBorder",
    "InactiveCaption",
    "InactiveCaptionText",
    "InfoBk",
    "InfoText",
    "Menu",
    "MenuBar",
    "MenuHighlight",
    "MenuText",
    "None",
    "ScrollBar",
    "3DDkShadow",
    "3DLight",
    "Window",
    "WindowFrame",
    "WindowText",
};

// "$" numbers (hexadecimal) and decimal numbers; 0 for anything else.
qint64 InspectorIntegerOfText(const QString &AText)
{
    const QString text = AText.trimmed();
    bool ok = false;
    qint64 value = 0;
    // "$1F" gives 31 and " 12 " gives 12. The whole text has to parse, so "12pt" gives 0 and not
    // 12.
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

bool InspectorIsBlankText(const QString &AText)
{
    return AText.trimmed().isEmpty();
}

// Colours share the kind tkInteger with plain numbers, so they are told apart by the address of
// their type. A copy of the colour type would not be recognised and would be treated as a number.
bool InspectorIsColorType(const TTypeInfo *AType)
{
    return AType && AType == ColorTypeInfo();
}

} // namespace

// The single type that marks a property as a colour. Its first conversion succeeds only for values
// whose text begins with "cl"; its second accepts that prefix in either case and refuses
// everything else, so callers must handle plain numbers themselves.
const TTypeInfo *ColorTypeInfo()
{
    static const TTypeInfo type{TTypeKind::tkInteger,
                                QStringLiteral("TColor"),
                                {},
                                nullptr,
                                [](qint64 AValue, QString &AIdent) {
                                    const QString text = ColorToJSONText(TColor(AValue));
                                    if (!text.startsWith(QLatin1String("cl")))
                                        return false;
                                    AIdent = text;
                                    return true;
                                },
                                [](const QString &AIdent, qint64 &AValue) {
                                    const QString text = AIdent.trimmed();
                                    if (!text.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
                                        return false;
                                    // An exception from the conversion is turned into a false
                                    // result, because this also runs while painting. AValue is
                                    // assigned after the conversion has succeeded, so a failure
                                    // leaves it as the caller set it.
                                    try {
                                        const TColor color = JSONTextToColor(text);
                                        AValue = color;
                                        return true;
                                    } catch (...) {
                                        return false;
                                    }
                                }};
    return &type;
}

// The element type gives the rows below a style their names. StringToSet and CreateChildren find
// nothing to work on in a set without one.
const TTypeInfo *FontStylesTypeInfo()
{
    static const TTypeInfo type{
        TTypeKind::tkSet, QStringLiteral("TFontStyles"), {}, &InspectorFontStyleType(), {}, {}};
    return &type;
}

// The entry point from an editor to the property tables. Without an editor the result is an empty
// object, for which SetInspectedObject builds no rows.
TPublishedObject WrenpadPublishedObject(TCustomWrenpad *AEditor)
{
    if (!AEditor)
        return {};
    return TPublishedObject{AEditor, &InspectorWrenpadClass()};
}

const QStringList &ColorGroupPrefixes()
{
    // Each prefix becomes a group row under Colors and collects the colours whose names begin with
    // it. None of them is the beginning of another, so a colour falls into one group at most. A
    // colour that matches no prefix gets no row, so a new family of colour names needs an entry
    // here.
    static const QStringList prefixes{QStringLiteral("ActiveLine"),   QStringLiteral("CaretMultiEdit"),
                                      QStringLiteral("CodeFolding"),  QStringLiteral("CompletionProposal"),
                                      QStringLiteral("Editor"),       QStringLiteral("LeftMargin"),
                                      QStringLiteral("MatchingPair"), QStringLiteral("Minimap"),
                                      QStringLiteral("Right"),        QStringLiteral("Ruler"),
                                      QStringLiteral("Search"),       QStringLiteral("Selection"),
                                      QStringLiteral("SyncEdit"),     QStringLiteral("WordWrap")};
    return prefixes;
}

// Puts a space before each capital except the first character and lowers it: "ActiveLine" becomes
// "Active line". A run of capitals is split as well, so "XMLTag" becomes "X m l tag".
QString SplitCamelCase(const QString &AText)
{
    QString result;
    result.reserve(AText.size() + 4);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (i > 0 && c.isUpper()) {
            result += QLatin1Char(' ');
            result += c.toLower();
        } else
            result += c;
    }
    return result;
}

// Gives the text shown for a colour, not the one stored. "clNavy" loses its prefix, is found at
// index 4 of the keys and is shown with the text of colour name slot 4, so the key order must stay
// in step with the slots. A name missing from the keys is shown without "cl".
QString GetColorDisplayName(const QString &AValueText)
{
    if (AValueText.startsWith(QLatin1String("cl"))) {
        const QString name = AValueText.mid(2);
        for (std::size_t i = 0; i < InspectorColorDisplayKeys.size(); ++i)
            if (name == QLatin1String(InspectorColorDisplayKeys[i]))
                return ColorNameSlot(int(i)).Text();
        return name;
    }
    // A number: the colour-to-text form of the theme files ("$" and eight hexadecimal digits).
    TColor color = 0;
    // Text that cannot be read counts as colour 0, so painting a row does not fail because of it.
    try {
        color = JSONTextToColor(AValueText);
    } catch (...) {
        color = 0;
    }
    const QString text = ColorToJSONText(color);
    // The number may belong to a named colour. Its text then begins with "cl", so the second call
    // takes the first branch and goes no deeper.
    return text.startsWith(QLatin1String("cl")) ? GetColorDisplayName(text) : text;
}

bool IsBooleanText(const QString &AText)
{
    return AText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           AText.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// TThemeInspectorModel

TThemeInspectorModel::TThemeInspectorModel(TThemeInspector *AInspector)
    : QAbstractItemModel(AInspector), FInspector(AInspector)
{
    // BuildRootNodes fills the root directly. The root has no valid index, so canFetchMore and
    // fetchMore do not act on it.
    FRoot.ChildrenCreated = true;
}

// Returns the raw pointer that the index carries. Nodes live on the heap behind unique_ptr, so it
// stays valid while a list of children grows, but not once its row is removed or the tree is
// cleared.
TThemeInspectorNode *TThemeInspectorModel::NodeOf(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return nullptr;
    return static_cast<TThemeInspectorNode *>(AIndex.internalPointer());
}

// Relies on Row being the node's position among its parent's children, which AddChildren and
// RemoveChild keep true. The root is represented by the invalid index, as Qt expects of a
// top-level parent.
QModelIndex TThemeInspectorModel::IndexOf(const TThemeInspectorNode *ANode, int AColumn) const
{
    if (!ANode || ANode == &FRoot)
        return QModelIndex();
    return createIndex(ANode->Row, AColumn, const_cast<TThemeInspectorNode *>(ANode));
}

QModelIndex TThemeInspectorModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
    const TThemeInspectorNode *parent = AParent.isValid() ? NodeOf(AParent) : &FRoot;
    // Rows and columns out of range yield an invalid index, so the view may probe freely.
    if (!parent || ARow < 0 || ARow >= int(parent->Children.size()) || AColumn < 0 || AColumn > 1)
        return QModelIndex();
    return createIndex(ARow, AColumn, parent->Children[std::size_t(ARow)].get());
}

QModelIndex TThemeInspectorModel::parent(const QModelIndex &AIndex) const
{
    const TThemeInspectorNode *node = NodeOf(AIndex);
    if (!node || !node->Parent || node->Parent == &FRoot)
        return QModelIndex();
    return IndexOf(node->Parent);
}

int TThemeInspectorModel::rowCount(const QModelIndex &AParent) const
{
    // By Qt's convention, children hang under column 0. Without this test the value cell would
    // appear to have the same children as the caption cell.
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    const TThemeInspectorNode *parent = AParent.isValid() ? NodeOf(AParent) : &FRoot;
    return parent ? int(parent->Children.size()) : 0;
}

int TThemeInspectorModel::columnCount(const QModelIndex &) const
{
    return 2;
}

bool TThemeInspectorModel::hasChildren(const QModelIndex &AParent) const
{
    if (!AParent.isValid())
        return !FRoot.Children.empty();
    if (AParent.column() != 0)
        return false;
    const TThemeInspectorNode *node = NodeOf(AParent);
    // The flag lets the view draw an expander before any child exists; the children are made by
    // fetchMore when the row is first opened.
    return node && (node->Data.HasChildren || !node->Children.empty());
}

bool TThemeInspectorModel::canFetchMore(const QModelIndex &AParent) const
{
    const TThemeInspectorNode *node = NodeOf(AParent);
    // ChildrenCreated is also set when a fetch finds nothing, so a row is asked for its children
    // just once.
    return node && node->Data.HasChildren && !node->ChildrenCreated;
}

void TThemeInspectorModel::fetchMore(const QModelIndex &AParent)
{
    if (TThemeInspectorNode *node = NodeOf(AParent); node && !node->ChildrenCreated)
        FInspector->CreateChildren(node);
}

QVariant TThemeInspectorModel::data(const QModelIndex &AIndex, int ARole) const
{
    const TThemeInspectorNode *node = NodeOf(AIndex);
    if (!node)
        return QVariant();
    // The display text is translated or prettified, while the edit role returns the stored text,
    // such as "clNavy", which can be converted back into a value.
    if (ARole == Qt::DisplayRole)
        return AIndex.column() == 0 ? FInspector->GetCaptionText(node)
                                    : FInspector->GetValueDisplayText(node);
    if (ARole == Qt::EditRole)
        return node->Data.PropertyValue;
    return QVariant();
}

QVariant TThemeInspectorModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return ASection == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
    return QVariant();
}

Qt::ItemFlags TThemeInspectorModel::flags(const QModelIndex &AIndex) const
{
    const TThemeInspectorNode *node = NodeOf(AIndex);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The flag makes edit() accept the cell. It does not start an edit by itself, as the view has
    // no edit triggers.
    if (FInspector->CanEdit(node, AIndex.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

void TThemeInspectorModel::Clear()
{
    // Clearing the root's list destroys the whole tree through the unique_ptrs. The reset makes
    // the view drop its indexes, but a raw node pointer kept elsewhere must be dropped by its
    // holder, as BuildRootNodes does with FLastHitNode.
    beginResetModel();
    FRoot.Children.clear();
    endResetModel();
}

void TThemeInspectorModel::AddChildren(TThemeInspectorNode *AParent,
                                       std::vector<std::unique_ptr<TThemeInspectorNode>> AChildren)
{
    // Set before the early return, so that a row without children is not fetched again and again.
    AParent->ChildrenCreated = true;
    if (AChildren.empty())
        return;
    const int first = int(AParent->Children.size());
    // The range is inclusive: two children added after three existing ones are rows 3 to 4. An
    // empty list would make a range that ends before it begins, hence the return above. Children
    // already attached to a new row, as in the colour groups, come along without a call of their
    // own.
    beginInsertRows(IndexOf(AParent), first, first + int(AChildren.size()) - 1);
    for (auto &child : AChildren) {
        child->Parent = AParent;
        child->Row = int(AParent->Children.size());
        AParent->Children.push_back(std::move(child));
    }
    endInsertRows();
}

void TThemeInspectorModel::RemoveChild(TThemeInspectorNode *AParent, int ARow)
{
    beginRemoveRows(IndexOf(AParent), ARow, ARow);
    AParent->Children.erase(AParent->Children.begin() + ARow);
    // The rows after the removed one have moved up. Their numbers must be right before
    // endRemoveRows, after which the view may ask for their indexes. ARow has to be an existing
    // row.
    for (std::size_t i = 0; i < AParent->Children.size(); ++i)
        AParent->Children[i]->Row = int(i);
    endRemoveRows();
}

void TThemeInspectorModel::NodeChanged(const TThemeInspectorNode *ANode)
{
    Q_EMIT dataChanged(IndexOf(ANode, 0), IndexOf(ANode, 1));
}

// TThemeInspectorDelegate

TThemeInspectorDelegate::TThemeInspectorDelegate(TThemeInspector *AInspector)
    : QStyledItemDelegate(AInspector), FInspector(AInspector)
{}

QSize TThemeInspectorDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
    QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    // All rows get the height measured from the number editor, so an editor fits into its row. The
    // view uses uniform row heights and takes the height from one row, so heights must not vary
    // between rows.
    size.setHeight(FInspector->DefaultNodeHeight());
    return size;
}

void TThemeInspectorDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                    const QModelIndex &AIndex) const
{
    const TThemeInspectorNode *node = FInspector->NodeOf(AIndex);
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // Without text the style paints just the background and the selection. The text is drawn
    // further down, because its colour, weight and left edge depend on the kind of row.
    option.text.clear();
    QStyle *style = FInspector->style();
    // The cell's background, selection and hover as the style paints them.
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, FInspector);
    if (!node)
        return;
    const TThemeInspectorNodeRecord &data = node->Data;
    const QPalette &palette = FInspector->palette();
    const bool skin = FInspector->SkinData() != nullptr;
    const QColor background = palette.color(QPalette::Base);
    // A background counts as light when its three channels average 128 or more, since 3 x 128 =
    // 384. White sums to 765, while a grey of 40, 40, 40 sums to 120 and is dark.
    const bool light = background.red() + background.green() + background.blue() >= 384;
    const bool selected = option.state & QStyle::State_Selected;
    const int column = AIndex.column();

    // Later choices override earlier ones: first the column, then grey for read-only rows on a
    // light skin, then the selection, and in the value column a changed value last.
    QColor textColor;
    if (column == 0)
        textColor = palette.color(QPalette::WindowText);
    else if (light)
        textColor = QColor(0, 0, 128);
    else if (skin)
        textColor = QColor(0x82, 0xAA, 0xFF);
    else
        textColor = palette.color(QPalette::WindowText);
    if (skin && light && data.ReadOnly)
        textColor = QColor(0x80, 0x80, 0x80);
    // The selected row is painted in the highlight colour. The row under the mouse keeps its text
    // colour: the style paints no highlight under it, and highlight text would vanish there.
    if (selected)
        textColor = palette.color(QPalette::HighlightedText);

    QFont font = FInspector->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);

    const int margin = 2;
    QRect textRect = option.rect.adjusted(margin, 0, -margin - 1, -1);
    QString text;
    const int checkWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, FInspector);
    // Leaves 4 pixels above and below the colour square: a row 24 high gets a square of 16, whose
    // text starts 4 + 16 + 4 = 24 pixels into the cell. The lower limit of 4 keeps very low rows
    // from giving a zero or negative size.
    const int swatch = std::max(option.rect.height() - 8, 4);
    if (column == 0)
        text = FInspector->GetCaptionText(node);
    else {
        if (data.IsBoolean)
            textRect.setLeft(option.rect.left() + 4 + checkWidth + 2);
        else if (InspectorIsColorType(data.TypeInfo))
            textRect.setLeft(option.rect.left() + 4 + swatch + 4);
        text = FInspector->GetValueDisplayText(node);
        // Compared as text with the value that the row had when it was made, so setting the old
        // value again removes the bold type.
        if (data.PropertyValue != data.OriginalPropertyValue) {
            font.setBold(true);
            // Changed values stand out in the highlight colour; on a selected row, in its text colour.
            textColor =
                selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Highlight);
        }
    }

    // The painter is shared by all cells, so the font, pen and brush set here must not leak into
    // the next one.
    APainter->save();
    if (!text.isEmpty()) {
        APainter->setFont(font);
        APainter->setPen(textColor);
        APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    if (column == 0) {
        // The vertical grid line between the columns.
        APainter->setPen(FInspector->GridLineColor());
        APainter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    } else {
        if (data.IsBoolean) {
            QStyleOptionButton check;
            check.rect =
                QRect(option.rect.left() + 4, option.rect.top() + (option.rect.height() - checkWidth) / 2,
                      checkWidth, checkWidth);
            check.state = QStyle::State_Enabled |
                          (data.PropertyValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                               ? QStyle::State_On
                               : QStyle::State_Off);
            check.palette = palette;
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, APainter, FInspector);
        } else if (InspectorIsColorType(data.TypeInfo)) {
            const QRect square(option.rect.left() + 4, option.rect.top() + 4, swatch, swatch);
            qint64 value = 0;
            // The stored text is either a "cl" name or a decimal number, as GetPropertyValueText
            // writes it, so a failed name lookup goes on to the number.
            if (!ColorTypeInfo()->IdentToInt(data.PropertyValue, value))
                value = data.PropertyValue.toLongLong();
            const QColor color = ColorToQColor(TColor(value), palette);
            if (color.isValid())
                APainter->fillRect(square, color);
            APainter->setPen(Qt::black);
            APainter->setBrush(Qt::NoBrush);
            // With a pen one pixel wide, drawRect covers one pixel more to the right and below
            // than the rectangle's size. Taking one off keeps the frame on the edge of the filled
            // square.
            APainter->drawRect(square.adjusted(0, 0, -1, -1));
        }
    }
    APainter->restore();
}

QWidget *TThemeInspectorDelegate::createEditor(QWidget *AParent, const QStyleOptionViewItem &,
                                               const QModelIndex &AIndex) const
{
    TThemeInspectorNode *node = FInspector->NodeOf(AIndex);
    if (!node)
        return nullptr;
    // The link has no parent yet. If PrepareEdit has no editor for this kind of row, nothing else
    // owns the link and it must be deleted here; the null result tells the view that there is no
    // edit.
    auto *link = new TThemeInspectorEditLink(FInspector, node, AIndex.column());
    QWidget *editor = link->PrepareEdit(AParent);
    if (!editor) {
        delete link;
        return nullptr;
    }
    // The editor now owns the link, which thus ends with it. setModelData and updateEditorGeometry
    // also find the link as this direct child.
    link->setParent(editor);
    // The signals are not const, but createEditor is. The combo box emits activated for a choice
    // made by the user and not when code sets the index, so preparing the editor does not end the
    // edit.
    auto *self = const_cast<TThemeInspectorDelegate *>(this);
    // Choosing an item ends the edit at once.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        connect(combo, qOverload<int>(&QComboBox::activated), self, [self, editor] {
            // The commit comes first, because setModelData still needs the editor that closing
            // disposes of.
            Q_EMIT self->commitData(editor);
            Q_EMIT self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        });
    return editor;
}

void TThemeInspectorDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    // The edit link put the value in when it made the editor.
}

void TThemeInspectorDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *, const QModelIndex &) const
{
    // The model argument is not used. The value goes through the link to SetNodeValue, which
    // writes the property and then reports the change to the model.
    if (auto *link = AEditor->findChild<TThemeInspectorEditLink *>(QString(), Qt::FindDirectChildrenOnly))
        link->ApplyValue();
}

void TThemeInspectorDelegate::updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                                                   const QModelIndex &) const
{
    if (auto *link = AEditor->findChild<TThemeInspectorEditLink *>(QString(), Qt::FindDirectChildrenOnly))
        link->SetBounds(AOption.rect);
}

bool TThemeInspectorDelegate::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Enter applies, Esc cancels; both are consumed.
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        auto *editor = qobject_cast<QWidget *>(AObject);
        // Handles just the number editor. The combo boxes are left to the base filter, which also
        // takes care of other events such as the loss of focus.
        if (editor && qobject_cast<TOptionsSpinEdit *>(editor)) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Closes without commitData, so the property keeps its value.
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
}

// TThemeInspectorEditLink

TThemeInspectorEditLink::TThemeInspectorEditLink(TThemeInspector *AInspector, TThemeInspectorNode *ANode,
                                                 int AColumn)
    : FInspector(AInspector), FNode(ANode), FColumn(AColumn)
{}

QWidget *TThemeInspectorEditLink::PrepareEdit(QWidget *AParent)
{
    delete FEdit;
    // At most one of these three is set afterwards, and ApplyValue tells from it which editor to
    // read.
    FColorBox = nullptr;
    FFontBox = nullptr;
    FSpinEdit = nullptr;
    const TThemeInspectorNodeRecord &data = FNode->Data;
    if (!data.TypeInfo)
        return nullptr;
    // Tested before tkInteger, because a colour has that kind too and would otherwise get a number
    // editor.
    if (InspectorIsColorType(data.TypeInfo)) {
        FColorBox = new TMyColorComboBox(AParent);
        FColorBox->setFont(FInspector->font());
        FColorBox->SetStyle(TColorBoxStyle{TColorBoxStyles::cbStandardColors,
                                           TColorBoxStyles::cbExtendedColors, TColorBoxStyles::cbSystemColors,
                                           TColorBoxStyles::cbIncludeNone, TColorBoxStyles::cbCustomColor,
                                           TColorBoxStyles::cbPrettyNames});
        FColorBox->SetColorText(data.PropertyValue);
        FEdit = FColorBox;
    } else if (data.TypeInfo->Kind == TTypeKind::tkUString) {
        FFontBox = new TMyFontComboBox(AParent);
        FFontBox->setFont(FInspector->font());
        FFontBox->setFontFilters(QFontComboBox::ScalableFonts);
        FFontBox->setEditable(false);
        // The name is matched without regard to case. A font missing from the list gives -1 and
        // leaves nothing chosen, which ApplyValue takes as keeping the old name.
        FFontBox->setCurrentIndex(FFontBox->findText(data.PropertyValue, Qt::MatchFixedString));
        FEdit = FFontBox;
    } else if (data.TypeInfo->Kind == TTypeKind::tkInteger) {
        FSpinEdit = new TOptionsSpinEdit(AParent);
        // The plain number that gets a row is a font's Size, so the range begins at 1.
        FSpinEdit->SetRange(1, INT_MAX);
        FSpinEdit->SetOnlyNumbers(true);
        FSpinEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        FSpinEdit->setText(data.PropertyValue);
        FEdit = FSpinEdit;
    }
    return FEdit;
}

void TThemeInspectorEditLink::SetBounds(const QRect &ARect)
{
    if (!FEdit)
        return;
    // The horizontal extent comes from the header, so the editor fills the whole column and
    // follows its width and the horizontal scroll position. The row supplies just the top and the
    // height.
    QHeaderView *header = FInspector->header();
    const int left = header->sectionViewportPosition(FColumn);
    const int width = header->sectionSize(FColumn);
    FEdit->setGeometry(QRect(left, ARect.top(), width, ARect.height()));
}

void TThemeInspectorEditLink::BeginEdit()
{
    if (!FEdit)
        return;
    FEdit->show();
    FEdit->setFocus();
}

// Passes the editor's text on unconverted; SetNodeValue interprets it by the type of the property.
// Without an editor nothing is written.
void TThemeInspectorEditLink::ApplyValue()
{
    QString text;
    if (FColorBox)
        text = FColorBox->ColorText();
    else if (FFontBox) {
        // No item chosen (the font is not installed): the name stays.
        if (FFontBox->currentIndex() < 0)
            return;
        text = FFontBox->currentText();
    } else if (FSpinEdit)
        text = FSpinEdit->text();
    else
        return;
    FInspector->SetNodeValue(FNode, text);
}

// TThemeInspector

TThemeInspector::TThemeInspector(QWidget *AParent)
    : QTreeView(AParent), FModel(new TThemeInspectorModel(this)), FDelegate(new TThemeInspectorDelegate(this))
{
    setModel(FModel);
    setItemDelegate(FDelegate);
    setDragEnabled(false);
    setHeaderHidden(true);
    setIndentation(14);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    // Expanding by mouse is decided in HandleHit. If the view did it as well, a double click could
    // toggle the row twice.
    setExpandsOnDoubleClick(false);
    // Edits start from Click, which calls edit() itself, so the view must not open editors on its
    // own.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setMouseTracking(true);
    setAutoScroll(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, 160);
    // The unfocused selection keeps the highlight colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(palette);
    // Never shown, made just to measure it. The row is one pixel higher than the number editor
    // wants to be. BuildRootNodes measures again, so a change of font or style since then is taken
    // into account.
    TOptionsSpinEdit probe;
    FDefaultNodeHeight = probe.sizeHint().height() + 1;
    FGridLineColor = palette.color(QPalette::Mid);
}

TThemeInspector::~TThemeInspector() = default;

void TThemeInspector::SetGridLineColor(const QColor &AValue)
{
    FGridLineColor = AValue;
    viewport()->update();
}

void TThemeInspector::SetInspectedObject(const TPublishedObject &AValue)
{
    // Setting the same object again keeps the open rows and the original values that Modified
    // compares with. Rebuilding would take the edited values as the new originals.
    if (AValue == FInspectedObject)
        return;
    FInspectedObject = AValue;
    if (FInspectedObject)
        BuildRootNodes();
}

void TThemeInspector::BuildRootNodes()
{
    setUpdatesEnabled(false);
    // Clear destroys the node that this points to. If it were kept, a new node that happened to
    // get the same address would pass for the row hit last.
    FLastHitNode = nullptr;
    FModel->Clear();
    TOptionsSpinEdit probe;
    FDefaultNodeHeight = probe.sizeHint().height() + 1;
    std::vector<std::unique_ptr<TThemeInspectorNode>> rows;
    for (const TPropInfo *prop : GetPropList(*FInspectedObject.Class)) {
        const bool wanted = prop->Name.compare(QLatin1String("Colors"), Qt::CaseInsensitive) == 0 ||
                            prop->Name.compare(QLatin1String("Fonts"), Qt::CaseInsensitive) == 0 ||
                            prop->Name.compare(QLatin1String("FontStyles"), Qt::CaseInsensitive) == 0;
        if (!wanted)
            continue;
        auto node = std::make_unique<TThemeInspectorNode>();
        TThemeInspectorNodeRecord &data = node->Data;
        data.PropertyInfo = prop;
        data.TypeInfo = prop->PropType;
        data.PropertyName = prop->Name;
        // Empty for a class property. The original value is not set here and is empty as well, so
        // these rows do not count as changed.
        data.PropertyValue = GetPropertyValueText(FInspectedObject, prop);
        data.IsBoolean = false;
        data.HasChildren = true;
        data.ReadOnly = true;
        if (prop->PropType && prop->PropType->Kind == TTypeKind::tkClass) {
            data.PropertyObject =
                prop->GetObject ? prop->GetObject(FInspectedObject.Instance) : TPublishedObject{};
            // A property that holds no object has nothing to list.
            if (!data.PropertyObject)
                continue;
        }
        rows.push_back(std::move(node));
    }
    FModel->AddChildren(FModel->Root(), std::move(rows));
    setUpdatesEnabled(true);
}

// Gives the object whose property the row shows. It looks one level up, which suits the style rows
// under FontStyles. Colour rows have a group in between that holds no object, so SetNodeValue does
// its own search.
TPublishedObject TThemeInspector::ObjectOfParent(const TThemeInspectorNode *ANode) const
{
    if (!ANode->Parent || ANode->Parent == FModel->Root())
        return FInspectedObject;
    return ANode->Parent->Data.PropertyObject;
}

// Runs when a row is first opened, by way of fetchMore. A class row gets one child per listed
// property, the Colors row gets groups that are already filled, and a set row gets one True or
// False child per element.
void TThemeInspector::CreateChildren(TThemeInspectorNode *ANode)
{
    std::vector<std::unique_ptr<TThemeInspectorNode>> children;
    const TThemeInspectorNodeRecord &data = ANode->Data;
    const TTypeKind kind = data.TypeInfo ? data.TypeInfo->Kind : TTypeKind::tkUnknown;
    if (kind == TTypeKind::tkClass) {
        const TPublishedObject object = data.PropertyObject;
        if (object) {
            const std::vector<const TPropInfo *> props = GetPropList(*object.Class);
            if (data.PropertyName != QLatin1String("Colors")) {
                for (const TPropInfo *prop : props) {
                    if (prop->Name == QLatin1String("Style"))
                        continue;
                    const TTypeKind propKind = prop->PropType ? prop->PropType->Kind : TTypeKind::tkUnknown;
                    // Sets and objects are listed, and of the remaining properties just Name and
                    // Size. A font therefore shows two rows, as its Color and Height fail this
                    // test and its Style is skipped above.
                    if (propKind != TTypeKind::tkSet && propKind != TTypeKind::tkClass &&
                        prop->Name.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0 &&
                        prop->Name.compare(QLatin1String("Size"), Qt::CaseInsensitive) != 0)
                        continue;
                    auto child = std::make_unique<TThemeInspectorNode>();
                    TThemeInspectorNodeRecord &c = child->Data;
                    c.PropertyName = prop->Name;
                    c.PropertyInfo = prop;
                    c.PropertyValue = GetPropertyValueText(object, prop);
                    // The baseline for the bold type and for Modified. It is read when the row is
                    // made, so it reflects the property at that moment.
                    c.OriginalPropertyValue = c.PropertyValue;
                    c.TypeInfo = prop->PropType;
                    c.IsBoolean = propKind == TTypeKind::tkEnumeration && IsBooleanText(c.PropertyValue);
                    if (propKind == TTypeKind::tkClass && prop->GetObject)
                        c.PropertyObject = prop->GetObject(object.Instance);
                    c.HasChildren = propKind == TTypeKind::tkSet || bool(c.PropertyObject);
                    c.ReadOnly = !prop->HasSetter();
                    children.push_back(std::move(child));
                }
            } else {
                for (const QString &prefix : ColorGroupPrefixes()) {
                    auto group = std::make_unique<TThemeInspectorNode>();
                    group->Data.PropertyName = prefix;
                    group->Data.ReadOnly = true;
                    group->Data.HasChildren = true;
                    for (const TPropInfo *prop : props) {
                        if (!prop->Name.startsWith(prefix, Qt::CaseSensitive))
                            continue;
                        auto child = std::make_unique<TThemeInspectorNode>();
                        TThemeInspectorNodeRecord &c = child->Data;
                        // The group already shows the prefix, so the caption keeps the rest:
                        // "RightEdge" would be listed as "Edge" under "Right". A name equal to its
                        // prefix leaves an empty caption, and GetCaptionText then uses the full
                        // name.
                        c.Caption = prop->Name.mid(prefix.size());
                        c.PropertyName = prop->Name;
                        c.PropertyInfo = prop;
                        c.PropertyValue = GetPropertyValueText(object, prop);
                        c.OriginalPropertyValue = c.PropertyValue;
                        c.TypeInfo = prop->PropType;
                        c.IsBoolean = false;
                        const TTypeKind propKind =
                            prop->PropType ? prop->PropType->Kind : TTypeKind::tkUnknown;
                        c.HasChildren = propKind == TTypeKind::tkSet ||
                                        (propKind == TTypeKind::tkClass && !c.PropertyValue.isEmpty());
                        c.ReadOnly = !prop->HasSetter();
                        // The group is not in the model yet, so its children are linked by hand.
                        // AddChildren sets Parent and Row just for the rows it is given, which
                        // here are the groups.
                        child->Parent = group.get();
                        child->Row = int(group->Children.size());
                        group->Children.push_back(std::move(child));
                    }
                    // The group has no type from which CreateChildren could make rows, so it must
                    // not be fetched later.
                    group->ChildrenCreated = true;
                    children.push_back(std::move(group));
                }
            }
        }
    } else if (kind == TTypeKind::tkSet && data.PropertyInfo && data.TypeInfo->CompType) {
        const TPublishedObject object = ObjectOfParent(ANode);
        // Read from the object and not parsed from the row's text. A missing object or getter
        // counts as the empty set.
        const qint64 bits =
            object && data.PropertyInfo->GetOrd ? data.PropertyInfo->GetOrd(object.Instance) : 0;
        const QStringList &elements = data.TypeInfo->CompType->Identifiers;
        for (int i = 0; i < elements.size(); ++i) {
            auto child = std::make_unique<TThemeInspectorNode>();
            TThemeInspectorNodeRecord &c = child->Data;
            c.PropertyInfo = data.PropertyInfo;
            c.PropertyName = elements.at(i);
            // Drops the two-letter prefix, so "fsBold" is captioned "Bold", while PropertyName
            // keeps the full identifier.
            c.Caption = elements.at(i).mid(2);
            c.PropertyValue =
                i < 32 && (bits & (qint64(1) << i)) ? QStringLiteral("True") : QStringLiteral("False");
            c.OriginalPropertyValue = c.PropertyValue;
            c.IsBoolean = IsBooleanText(c.PropertyValue);
            // Marks a row that has no property of its own. SetNodeValue then changes bit SetIndex
            // in the parent's set instead of writing a property, and CanEdit refuses a text
            // editor.
            c.IsSetValue = true;
            c.SetIndex = i;
            children.push_back(std::move(child));
        }
    }
    // Also called with an empty list, because this is what marks the row as fetched. The new rows
    // receive their parent and row number here.
    FModel->AddChildren(ANode, std::move(children));
}

QString TThemeInspector::GetCaptionText(const TThemeInspectorNode *ANode) const
{
    // The short caption, if there is one, is also the key for the translation. Without a
    // translation the key itself is split into words.
    const QString key = ANode->Data.Caption.isEmpty() ? ANode->Data.PropertyName : ANode->Data.Caption;
    const auto it = FLanguage.constFind(key);
    if (it != FLanguage.constEnd())
        return it.value();
    return SplitCamelCase(key);
}

QString TThemeInspector::GetValueDisplayText(const TThemeInspectorNode *ANode) const
{
    const TThemeInspectorNodeRecord &data = ANode->Data;
    if (InspectorIsColorType(data.TypeInfo))
        return GetColorDisplayName(data.PropertyValue);
    // Removes the prefixes for display: "fsBold,fsUnderline" is shown as "Bold,Underline". It
    // works on a copy, because the stored text must keep names that StringToSet can find.
    if (data.TypeInfo && data.TypeInfo->Kind == TTypeKind::tkSet)
        return QString(data.PropertyValue).remove(QStringLiteral("fs"));
    if (data.TypeInfo && data.TypeInfo->Kind == TTypeKind::tkClass)
        return QString();
    // The delegate draws a check box for these rows, so they have no text.
    if (data.IsBoolean)
        return QString();
    return data.PropertyValue;
}

bool TThemeInspector::CanEdit(const TThemeInspectorNode *ANode, int AColumn) const
{
    if (!ANode || AColumn <= 0)
        return false;
    const TThemeInspectorNodeRecord &data = ANode->Data;
    // Booleans are toggled by Click and a set is changed through its element rows, so neither
    // opens an editor. Column 0 is refused above.
    return !data.ReadOnly && !data.IsBoolean && !data.IsSetValue &&
           !(data.TypeInfo && data.TypeInfo->Kind == TTypeKind::tkSet);
}

// The way back from text to property, used by the edit link and by the check boxes. It finds the
// object that holds the property, converts the text by type, calls the setter and then refreshes
// the row.
void TThemeInspector::SetNodeValue(TThemeInspectorNode *ANode, const QString &AText)
{
    if (!ANode)
        return;
    TThemeInspectorNodeRecord &data = ANode->Data;
    // The object that holds the property: a colour row's parent is its group row.
    TPublishedObject target;
    const TThemeInspectorNode *parent = ANode->Parent;
    if (parent && parent != FModel->Root()) {
        // A colour group is recognised by having neither a property nor a type. The object is then
        // taken from the row above it, which is Colors.
        const bool groupParent = !parent->Data.PropertyInfo && !parent->Data.TypeInfo;
        if (groupParent && parent->Parent && parent->Parent != FModel->Root())
            target = parent->Parent->Data.PropertyObject;
        else
            target = parent->Data.PropertyObject;
    }

    if (data.IsSetValue) {
        auto *setRow = const_cast<TThemeInspectorNode *>(parent);
        if (setRow && setRow->Data.TypeInfo) {
            // Ticking an element rewrites the whole set. If the parent holds fsBold (1) and the
            // element at index 2 becomes True, the bits are 1 + 4 = 5, and the parent row is set
            // to "fsBold,fsUnderline". That second call writes the property and refreshes the
            // parent's own text.
            qint64 bits = StringToSet(*setRow->Data.TypeInfo, setRow->Data.PropertyValue);
            if (data.SetIndex >= 0 && data.SetIndex < 32) {
                if (AText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    bits |= qint64(1) << data.SetIndex;
                else
                    bits &= ~(qint64(1) << data.SetIndex);
            }
            SetNodeValue(setRow, SetToString(*setRow->Data.TypeInfo, bits, false));
        }
    } else if (target && data.PropertyInfo && data.TypeInfo) {
        const TPropInfo &prop = *data.PropertyInfo;
        const TTypeInfo &type = *data.TypeInfo;
        if (InspectorIsColorType(&type)) {
            if (prop.SetOrd) {
                // Blank text and text that cannot be converted both write colour 0, and no
                // exception leaves this method.
                qint64 value = 0;
                try {
                    value = InspectorIsBlankText(AText) ? 0 : JSONTextToColor(AText);
                } catch (...) {
                    value = 0;
                }
                prop.SetOrd(target.Instance, value);
            }
        } else if (type.Kind == TTypeKind::tkInteger) {
            if (prop.SetOrd)
                prop.SetOrd(target.Instance, InspectorIntegerOfText(AText));
        } else if (type.Kind == TTypeKind::tkSet) {
            if (prop.SetOrd)
                prop.SetOrd(target.Instance, StringToSet(type, AText));
        } else if (type.Kind == TTypeKind::tkEnumeration) {
            // An unknown name gives index -1, which is raised to 0, so the first identifier is
            // written.
            if (prop.SetOrd)
                prop.SetOrd(target.Instance,
                            std::max<qsizetype>(0, type.Identifiers.indexOf(AText.trimmed())));
        } else if (prop.SetStr)
            prop.SetStr(target.Instance, AText);
    }

    // The property is read back, so the row shows what the object accepted and not what was typed.
    // An element row has no value of its own to read and keeps the given True or False.
    if (target && !data.IsSetValue)
        data.PropertyValue = GetPropertyValueText(target, data.PropertyInfo);
    else
        data.PropertyValue = AText;
    FModel->NodeChanged(ANode);
    viewport()->update();
}

bool TThemeInspector::Modified() const
{
    // A std::function, because a lambda cannot call itself by name. The root's own data is not
    // compared. Rows not made yet cannot have been edited in the grid, so leaving them out loses
    // no change, and a value set back to its original no longer counts.
    const std::function<bool(const TThemeInspectorNode &)> changed = [&](const TThemeInspectorNode &ANode) {
        for (const auto &child : ANode.Children) {
            if (child->Data.PropertyValue != child->Data.OriginalPropertyValue)
                return true;
            if (changed(*child))
                return true;
        }
        return false;
    };
    return changed(*FModel->Root());
}

// A press does the selecting and expanding in HandleHit, and the release then calls Click, which
// edits or toggles. The base class runs first, so that the selection made in HandleHit is the one
// that stays.
void TThemeInspector::mousePressEvent(QMouseEvent *AEvent)
{
    QTreeView::mousePressEvent(AEvent);
    FPressed = AEvent->button() == Qt::LeftButton;
    HandleHit(AEvent, false);
}

// Qt sends this event in place of the second press, and a release still follows. Clearing FPressed
// keeps that release from calling Click once more, which would turn a check box back.
void TThemeInspector::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // The view's own double-click handling (expanding, editing) is replaced by the hit handling.
    FPressed = false;
    HandleHit(AEvent, true);
    if (AEvent->button() == Qt::LeftButton)
        Click();
}

void TThemeInspector::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QTreeView::mouseReleaseEvent(AEvent);
    if (FPressed && AEvent->button() == Qt::LeftButton) {
        FPressed = false;
        Click();
    }
}

void TThemeInspector::HandleHit(QMouseEvent *AEvent, bool ADoubleClick)
{
    const QPoint position = AEvent->position().toPoint();
    const QModelIndex index = indexAt(position);
    // The selection below is put on column 0, so the clicked column has to be remembered for
    // Click. Empty space stores -1, which Click treats as column 0, where nothing is edited or
    // toggled.
    FClickColumn = index.isValid() ? index.column() : -1;
    if (!index.isValid())
        return;
    const TThemeInspectorNode *node = NodeOf(index);
    // True when the press lands on another row than the one before. Click then leaves a check box
    // alone, so the first click selects the row and the next one toggles it; a double click counts
    // as a repeated click.
    FFirstClick = !ADoubleClick && node != FLastHitNode;
    selectionModel()->clearSelection();
    const QModelIndex first = FModel->IndexOf(node, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!ADoubleClick)
        FLastHitNode = node;

    bool toggle = false;
    if (index.column() == 0) {
        // Right of the caption.
        const QRect cell = visualRect(index);
        // The 2 is the left margin used in paint, so this is where the drawn caption ends. A click
        // on the caption just selects, and one to its right toggles. The expander lies left of the
        // cell and is left to QTreeView.
        const int captionRight =
            cell.left() + 2 + QFontMetrics(font()).horizontalAdvance(GetCaptionText(node));
        toggle = position.x() > captionRight;
    } else if (index.column() == 1) {
        const TTypeInfo *type = node->Data.TypeInfo;
        // Groups, sets and objects open and close from the value cell too, as there is nothing to
        // edit in it. Element rows have no type either, but the test for children below excludes
        // them.
        toggle = !type || type->Kind == TTypeKind::tkSet || type->Kind == TTypeKind::tkClass;
    }
    // Opening a row for the first time makes the view call fetchMore, which creates the children.
    if (toggle && FModel->hasChildren(first))
        setExpanded(first, !isExpanded(first));
}

void TThemeInspector::Click()
{
    const QModelIndex current = currentIndex();
    // Skips the action if no row is selected, for instance when the current row has lost its
    // selection.
    if (!current.isValid() || !selectionModel()->isSelected(current.siblingAtColumn(0)))
        return;
    TThemeInspectorNode *node = NodeOf(current);
    const int column = FClickColumn < 0 ? 0 : FClickColumn;
    const QModelIndex cell = FModel->IndexOf(node, column);
    // Tested first, because asking the view to edit a cell that is not editable fails with a
    // warning.
    if (CanEdit(node, column))
        edit(cell);
    // Just the value column toggles, and only from the second click on the row. The new text goes
    // through SetNodeValue, as an edit does, so the set in the parent row changes with it.
    if (!FFirstClick && column == 1 && node->Data.IsBoolean)
        SetNodeValue(node, node->Data.PropertyValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("False")
                               : QStringLiteral("True"));
}
