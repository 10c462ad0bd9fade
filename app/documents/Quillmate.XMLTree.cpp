// The XML outline: a one-pass scanner over the editor text (no document object model, nothing
// decoded, never an error) and the tree view that shows what it found.

#include "app/documents/Quillmate.XMLTree.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/control/Wrenpad.h"
#include "platform/Graphics.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>
#include <type_traits>

TXMLTreeNodes::~TXMLTreeNodes() = default;

// Starts from empty members and lets the move assignment do the work, so the list of what moves is
// kept in one place.
TXMLTreeNodes::TXMLTreeNodes(TXMLTreeNodes &&AOther) noexcept
{
    *this = std::move(AOther);
}

TXMLTreeNodes &TXMLTreeNodes::operator=(TXMLTreeNodes &&AOther) noexcept
{
    // The room pointers and both counts are zeroed in the source because its blocks now belong
    // here. A moved-from object lacks even node 0, so Clear must run before it is used again.
    if (this != &AOther) {
        FRooms = std::move(AOther.FRooms);
        FRoomNext = std::exchange(AOther.FRoomNext, nullptr);
        FRoomEnd = std::exchange(AOther.FRoomEnd, nullptr);
        FBlocks = std::move(AOther.FBlocks);
        FCount = std::exchange(AOther.FCount, 0);
        FNames = std::move(AOther.FNames);
        FChildren = std::move(AOther.FChildren);
        FChildBegin = std::move(AOther.FChildBegin);
        FChildrenOf = std::exchange(AOther.FChildrenOf, 0);
    }
    return *this;
}

void TXMLTreeNodes::Release()
{
    // Blocks are only pointers into the rooms, so both lists go together. With both room pointers
    // null, the next NewBlock finds no bytes left and allocates.
    FBlocks.clear();
    FRooms.clear();
    FRoomNext = FRoomEnd = nullptr;
    FCount = 0;
}

TXMLTreeNodes::TStored *TXMLTreeNodes::NewBlock()
{
    // Nodes are dropped by freeing their room without running destructors, and the first room
    // comes from malloc. The node type must therefore need neither a destructor nor more than
    // malloc's alignment.
    static_assert(std::is_trivially_destructible_v<TStored> && BlockBytes <= HugePageBytes &&
                  alignof(TStored) <= alignof(std::max_align_t));
    // The first room is exactly one block long, so the second call already finds it used up and
    // turns to the large allocation. A later room is cut into blocks until less than one block
    // remains.
    if (std::size_t(FRoomEnd - FRoomNext) < BlockBytes) {
        // A small document stays within its first block; from the second on, the room is huge pages.
        std::size_t bytes = FBlocks.empty() ? BlockBytes : HugePageBytes;
        void *room = FBlocks.empty() ? std::malloc(bytes) : LargeAllocate(bytes);
        if (!room)
            throw std::bad_alloc();
        FRooms.emplace_back(room);
        FRoomNext = static_cast<char *>(room);
        FRoomEnd = FRoomNext + bytes;
    }
    TStored *block = reinterpret_cast<TStored *>(FRoomNext);
    FRoomNext += BlockBytes;
    FBlocks.push_back(block);
    return block;
}

// Leaves the two fixed entries the rest relies on: name 0 is the empty string, and node 0 is the
// unshown root with parent -1. FChildrenOf must go back to 0, since a new document with the same
// node count would otherwise be served the old child table.
void TXMLTreeNodes::Clear()
{
    Release();
    FNames.assign(1, QString());
    FChildren.clear();
    FChildBegin.clear();
    FChildrenOf = 0;
    Add(-1, TNodeType::ntReserved, 0, {}, {});
}

// Makes no search for an equal name; sharing is up to the caller, which keeps the returned number.
int TXMLTreeNodes::AddName(QString AName)
{
    FNames.push_back(std::move(AName));
    return int(FNames.size()) - 1;
}

// Nodes are only appended, so the last block is the one being filled and a node's number never
// changes. AParent must be an existing node, or -1 for the root alone. The parent's HasChildNodes
// flag is not touched here; the scanner sets it where it wants it.
int TXMLTreeNodes::Add(int AParent, TNodeType AType, int AName, TWrenpadTextPosition ABegin,
                       TWrenpadTextPosition AEnd)
{
    const int index = FCount;
    TStored *block = (index & BlockMask) == 0 ? NewBlock() : FBlocks.back();
    TStored &node = block[index & BlockMask];
    node.BlockBegin = ABegin;
    node.BlockEnd = AEnd;
    node.Parent = AParent;
    node.Name = AName;
    node.NodeType = AType;
    node.HasChildNodes = false;
    ++FCount;
    return index;
}

// Gathers a full copy of one node. Row and ChildCount go through the child table, so the first
// call after a scan may build it.
TXMLTreeNodes::TNode TXMLTreeNodes::Node(int AIndex) const
{
    const TStored &stored = Stored(AIndex);
    TNode node;
    node.Data.BlockBegin = stored.BlockBegin;
    node.Data.BlockEnd = stored.BlockEnd;
    node.Data.HasChildNodes = stored.HasChildNodes;
    node.Data.NodeType = stored.NodeType;
    node.Data.NodeName = FNames[std::size_t(stored.Name)];
    node.Parent = stored.Parent;
    node.Row = Row(AIndex);
    node.ChildCount = ChildCount(AIndex);
    return node;
}

void TXMLTreeNodes::MakeChildren() const
{
    // Nodes are never removed singly, so an unchanged count means the table still holds. Each
    // rebuild covers all nodes; mixing Add with child queries would repeat it, which is why the
    // scan asks for no children.
    if (FChildrenOf == FCount)
        return;
    // Each node's child count two places on, summed up: FChildBegin[n + 1] is then where node n's
    // children start, and placing them, in node order, moves it to where they end, which is where node
    // n + 1's start.
    FChildBegin.assign(std::size_t(FCount) + 2, 0);
    for (int n = 1; n < FCount; ++n)
        ++FChildBegin[std::size_t(Stored(n).Parent) + 2];
    // With nodes 1, 2, 3 under parents 0, 1, 0 the counts are 0 0 2 1 0 0 and the sums 0 0 2 3 3
    // 3. Placing the nodes then gives the children 1 3 2 and the bounds 0 2 3 3 3 3: node 0 owns
    // places 0 and 1, node 1 owns place 2.
    for (std::size_t i = 1; i < FChildBegin.size(); ++i)
        FChildBegin[i] += FChildBegin[i - 1];
    // The last sum is the number of nodes with a parent, that is all but node 0.
    FChildren.resize(std::size_t(FChildBegin.back()));
    for (int n = 1; n < FCount; ++n)
        FChildren[std::size_t(FChildBegin[std::size_t(Stored(n).Parent) + 1]++)] = n;
    FChildrenOf = FCount;
}

// The span points into the shared table, so it must not be kept across an Add or Clear followed by
// another child query.
std::span<const int> TXMLTreeNodes::Children(int AIndex) const
{
    MakeChildren();
    const std::size_t begin = std::size_t(FChildBegin[std::size_t(AIndex)]);
    return std::span<const int>(FChildren).subspan(begin,
                                                   std::size_t(FChildBegin[std::size_t(AIndex) + 1]) - begin);
}

// Found by binary search, so a parent with very many children stays quick: among siblings 1, 3, 7,
// node 7 gets row 2.
int TXMLTreeNodes::Row(int AIndex) const
{
    const int parent = Stored(AIndex).Parent;
    if (parent < 0)
        return 0;
    // A parent's children stand in node order.
    const std::span<const int> siblings = Children(parent);
    return int(std::lower_bound(siblings.begin(), siblings.end(), AIndex) - siblings.begin());
}

namespace {

// The zero must stay among the stops, here and in XMLTreeValueStop: it is what ends a word at the
// end of the text.
bool XMLTreeNameStop(char16_t AChar)
{
    return AChar == 0 || AChar == u'\t' || AChar == u' ' || AChar == u'/' || AChar == u'=' || AChar == u'>';
}

bool XMLTreeValueStop(char16_t AChar)
{
    return AChar == 0 || AChar == u'"';
}

// Letters of Latin-1 without the signs 215 and 247, which lie between them. Digits, '/', '?' and
// characters above 255 do not start a name, and ReadAttributes ends its list on them.
bool XMLTreeNameStart(char16_t AChar)
{
    return AChar == u':' || AChar == u'_' || (AChar >= u'A' && AChar <= u'Z') ||
           (AChar >= u'a' && AChar <= u'z') || (AChar >= 192 && AChar <= 214) ||
           (AChar >= 216 && AChar <= 246) || (AChar >= 248 && AChar <= 255);
}

// Walks the text once, adding nodes in document order. Run picks a handler at each '<'; the
// handler adds its nodes under the top of FStack and stops on a character that Run then steps
// over. Text between tags gives no node. FStack holds the open nodes, so the handlers must leave
// it balanced, except that Element leaves an element open for EndTag to close.
class TXMLTreeScanner
{
public:
    // Relies on the zero QString keeps after its last character; a zero inside the text ends the
    // scan there. The text, the nodes and the callback are held by pointer or reference and must
    // outlive the scanner.
    TXMLTreeScanner(const QString &AText, TXMLTreeNodes &ANodes, const std::function<void()> &AOnLine)
        : FP(reinterpret_cast<const char16_t *>(AText.constData())), FNodes(ANodes), FOnLine(AOnLine)
    {
        // The scanner's own names stay shared however many other words the document has.
        for (const std::u16string_view name : {u"xml", u"comment", u"CDATA", u"DOCTYPE"})
            NameOf(name);
    }

    void Run()
    {
        while (!AtEnd()) {
            if (Cur() == u'<') {
                // The longer openings are tested before the shorter ones they begin with. The
                // space in the first keeps a target such as xml-stylesheet out of Declaration.
                if (At(u"<?xml "))
                    Declaration();
                else if (At(u"<?"))
                    ProcessingInstruction();
                else if (At(u"<!--"))
                    Comment(u"-->", u"comment");
                else if (At(u"<![CDATA["))
                    Comment(u"]]>", u"CDATA");
                else if (At(u"<!"))
                    Doctype();
                else if (At(u"</"))
                    EndTag();
                else
                    Element();
            }
            Advance();
        }
    }

private:
    enum class TAttributeState { NameExpected, AfterName, ValueExpected };

    char16_t Cur() const { return *FP; }
    bool AtEnd() const { return *FP == 0; }
    // The zero at the end of the text matches no character of AText, so the comparison stops there
    // and never reads beyond it.
    bool At(const char16_t *AText) const
    {
        const char16_t *p = FP;
        for (; *AText; ++AText, ++p)
            if (*p != *AText)
                return false;
        return true;
    }
    // Columns count UTF-16 units from 1, lines count from 0.
    TWrenpadTextPosition Pos() const { return {FColumn, FLine}; }

    // One character on; a line break (CR LF as one) starts the next line.
    void Advance()
    {
        const char16_t c = *FP;
        // Staying put at the end lets callers advance by a fixed count without first checking how
        // much text is left.
        if (c == 0)
            return;
        ++FP;
        if (c == u'\r' || c == u'\n') {
            // Only the LF of a CR LF pair goes with the CR: a lone CR keeps the character after it.
            if (c == u'\r' && *FP == u'\n')
                ++FP;
            ++FLine;
            FColumn = 1;
            if (FOnLine)
                FOnLine();
        } else
            ++FColumn;
    }
    void Advance(int ACount)
    {
        while (ACount-- > 0)
            Advance();
    }

    // The current character and those after it up to a stop character, on which the scan stays.
    std::u16string_view SkipWord(bool (*AStop)(char16_t))
    {
        // The first character is taken even if it is a stop, so a scan always moves on. A caller
        // that may meet an empty word has to test for it first, as ReadAttributes does for "".
        const char16_t *start = FP;
        if (AtEnd())
            return {};
        Advance();
        while (!AStop(*FP))
            Advance();
        return std::u16string_view(start, std::size_t(FP - start));
    }
    // The same as the number of a name of the nodes; names and values met before share the first one's.
    int ReadWord(bool (*AStop)(char16_t)) { return NameOf(SkipWord(AStop)); }
    int NameOf(std::u16string_view AWord)
    {
        // The empty word is name 0, set up by TXMLTreeNodes::Clear, and needs no slot.
        if (AWord.empty())
            return 0;
        // FNV-1a taken over UTF-16 units. The shift afterwards brings high bits down into the low
        // ones, the only ones the mask keeps.
        std::uint32_t hash = 0x811C9DC5u;
        for (const char16_t c : AWord)
            hash = (hash ^ c) * 16777619u;
        hash ^= hash >> 15;
        const std::size_t mask = FWords.size() - 1;
        // Linear probing: a taken slot with another word sends the search to the next, wrapping at
        // the end. At most 4096 of 8192 slots are filled, so a free one always ends the loop.
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            TWordSlot &slot = FWords[at];
            if (!slot.Text) {
                const int name = FNodes.AddName(
                    QString(reinterpret_cast<const QChar *>(AWord.data()), qsizetype(AWord.size())));
                // Documents repeat a few names and values many times; the rest is kept once per node.
                if (FWordCount < MaxSharedWords) {
                    // The slot keeps a pointer to the word, not a copy. Once the limit is reached,
                    // words already in the table are still shared, while a new one gets a fresh
                    // name each time it occurs.
                    slot = {AWord.data(), std::uint32_t(AWord.size()), hash, name};
                    ++FWordCount;
                }
                return name;
            }
            if (slot.Hash == hash && slot.Length == AWord.size() &&
                std::equal(AWord.begin(), AWord.end(), slot.Text))
                return slot.Name;
        }
    }

    // With nothing open the parent is node 0, which makes the new node a top-level one.
    int Open() const { return FStack.empty() ? 0 : FStack.back(); }
    void Pop()
    {
        // An end tag with nothing open comes here with an empty stack and changes nothing.
        if (!FStack.empty())
            FStack.pop_back();
    }
    bool AttributeOnTop() const
    {
        return !FStack.empty() && FNodes.NodeType(FStack.back()) == TNodeType::ntAttribute;
    }
    int Add(int AParent, TNodeType AType, int AName, TWrenpadTextPosition ABegin, TWrenpadTextPosition AEnd)
    {
        return FNodes.Add(AParent, AType, AName, ABegin, AEnd);
    }

    void Declaration()
    {
        Advance(2);
        // The range covers the word alone: for a declaration at the start of the text it runs from
        // column 3 to column 6.
        const TWrenpadTextPosition begin = Pos();
        Advance(3);
        const int node = Add(0, TNodeType::ntReserved, NameOf(u"xml"), begin, Pos());
        // Set even if no attribute follows, so the view offers an expander for the declaration in
        // any case.
        FNodes.SetHasChildNodes(node);
        Advance();
        FStack.push_back(node);
        ReadAttributes(false);
        Pop();
    }

    void ProcessingInstruction()
    {
        Advance(2);
        const TWrenpadTextPosition begin = Pos();
        const int name = ReadWord(XMLTreeNameStop);
        // Always placed under node 0, even inside an open element, unlike a comment. It is pushed
        // only so that ReadAttributes hangs the attributes on it.
        FStack.push_back(Add(0, TNodeType::ntReserved, name, begin, Pos()));
        ReadAttributes(false);
        Pop();
    }

    // Ends on the terminator's last character, or on the end of the text.
    void Comment(const char16_t *ATerminator, std::u16string_view AName)
    {
        const TWrenpadTextPosition begin = Pos();
        while (!AtEnd() && !At(ATerminator))
            Advance();
        TWrenpadTextPosition end = Pos();
        if (!AtEnd()) {
            // Stops one short of the terminator's end because the caller steps on once more; the
            // end column is therefore one past the current one. "<!--a-->" from column 1 gives the
            // range 1 to 9, markers included. Without a terminator the range ends with the text.
            Advance(int(std::char_traits<char16_t>::length(ATerminator)) - 1);
            end = {FColumn + 1, FLine};
        }
        Add(Open(), TNodeType::ntComment, NameOf(AName), begin, end);
    }

    void Doctype()
    {
        Advance(2);
        const TWrenpadTextPosition begin = Pos();
        Advance(7);
        const int node = Add(Open(), TNodeType::ntElement, NameOf(u"DOCTYPE"), begin, Pos());
        FStack.push_back(node);
        TWrenpadTextPosition wordBegin = Pos();
        const int word = ReadWord(XMLTreeNameStop);
        Add(node, TNodeType::ntAttribute, word, wordBegin, Pos());
        while (!AtEnd() && Cur() != u'>') {
            if (Cur() == u'[') {
                // Runs to ']' by itself, so the '>' of an inner declaration does not end the
                // DOCTYPE.
                while (!AtEnd() && Cur() != u']') {
                    if (At(u"<!--"))
                        Comment(u"-->", u"comment");
                    else if (At(u"<!")) {
                        Advance(2);
                        wordBegin = Pos();
                        const int name = ReadWord(XMLTreeNameStop);
                        // "<!ELEMENT note (#PCDATA)>" gives a node ELEMENT with an attribute node
                        // note; the loop steps over the rest of the declaration.
                        const int declaration = Add(Open(), TNodeType::ntElement, name, wordBegin, Pos());
                        Advance();
                        wordBegin = Pos();
                        const int target = ReadWord(XMLTreeNameStop);
                        Add(declaration, TNodeType::ntAttribute, target, wordBegin, Pos());
                    }
                    Advance();
                }
            }
            Advance();
        }
        Pop();
    }

    void EndTag()
    {
        Advance(2);
        // The name is passed over and not compared: an end tag closes whatever is on top of the
        // stack.
        SkipWord(XMLTreeNameStop);
        Pop();
    }

    void Element()
    {
        Advance();
        const TWrenpadTextPosition begin = Pos();
        const int name = ReadWord(XMLTreeNameStop);
        const int node = Add(Open(), TNodeType::ntElement, name, begin, Pos());
        // "<a/>" is complete here and is never pushed, so there is nothing to pop later.
        if (Cur() == u'/')
            return;
        FStack.push_back(node);
        ReadAttributes(true);
    }

    // Reads name, '=' and quoted value in turn, with FStack holding the attribute until its value
    // is stored. In <a b="1"/> b goes under a, the text 1 under b, and the '/' then closes a.
    // AElement is false for declarations and instructions, whose callers pop their node
    // themselves.
    void ReadAttributes(bool AElement)
    {
        TAttributeState state = TAttributeState::NameExpected;
        while (!AtEnd() && Cur() != u'>') {
            const char16_t c = Cur();
            if (c == u'\t' || c == u' ') {
                Advance();
                continue;
            }
            if (state == TAttributeState::NameExpected) {
                if (!XMLTreeNameStart(c))
                    break;
                if (AttributeOnTop())
                    Pop();
                const TWrenpadTextPosition begin = Pos();
                const int name = ReadWord(XMLTreeNameStop);
                FStack.push_back(Add(Open(), TNodeType::ntAttribute, name, begin, Pos()));
                state = TAttributeState::AfterName;
            } else if (state == TAttributeState::AfterName) {
                if (c == u'=')
                    state = TAttributeState::ValueExpected;
                Advance();
            } else if (c == u'"') {
                // Taken before the pop, because the value becomes a child of the attribute that is
                // about to leave the stack.
                int owner = Open();
                if (AttributeOnTop()) {
                    FNodes.SetHasChildNodes(owner);
                    Pop();
                }
                Advance();
                const TWrenpadTextPosition begin = Pos();
                int value = 0;
                // For "" the word scan would swallow the closing quote as its first character, so
                // the empty value keeps name 0 and a range of no width. Otherwise the scan runs to
                // the next quote, and a '>' inside the value does not end the tag.
                if (!AtEnd() && Cur() != u'"')
                    value = ReadWord(XMLTreeValueStop);
                Add(owner, TNodeType::ntText, value, begin, Pos());
                Advance();
                state = TAttributeState::NameExpected;
            } else
                Advance();
        }
        // An attribute whose value never came is still on top. It has to go first, so that the '/'
        // below closes the element and later children land under that element.
        if (AttributeOnTop())
            Pop();
        if (AElement && Cur() == u'/')
            Pop();
    }

    static constexpr std::size_t MaxSharedWords = 4096;

    const char16_t *FP;
    // The words read so far (up to MaxSharedWords of them) by their place in the text, which outlives
    // the scan, in an open table never more than half full.
    struct TWordSlot
    {
        // Null marks a free slot.
        const char16_t *Text = nullptr;
        std::uint32_t Length = 0;
        std::uint32_t Hash = 0;
        int Name = 0;
    };
    // The size must stay a power of two, since NameOf uses size minus one as a mask.
    std::vector<TWordSlot> FWords = std::vector<TWordSlot>(2 * MaxSharedWords);
    std::size_t FWordCount = 0;
    int FColumn = 1;
    int FLine = 0;
    std::vector<int> FStack;
    TXMLTreeNodes &FNodes;
    const std::function<void()> &FOnLine;
};

// Lines as a line list splits the text: every break ends one, and a last line without one counts.
int XMLTreeLineCount(const QString &AText)
{
    // "a\r\nb" counts 2, "a\n" counts 1 and an empty text 0. The scanner reports only line breaks,
    // so a last line without one is counted here but gives no progress step.
    int count = 0;
    const qsizetype length = AText.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = AText.at(i);
        if (c == u'\n' || c == u'\r') {
            ++count;
            if (c == u'\r' && i + 1 < length && AText.at(i + 1) == u'\n')
                ++i;
        }
    }
    if (length > 0 && AText.back() != u'\n' && AText.back() != u'\r')
        ++count;
    return count;
}

} // namespace

void ScanXMLTree(const QString &AXML, TXMLTreeNodes &ANodes, const std::function<void()> &AOnLine)
{
    // Clearing comes first: the scanner's constructor already adds names, and every node needs
    // node 0 above it. AOnLine may be empty.
    ANodes.Clear();
    TXMLTreeScanner(AXML, ANodes, AOnLine).Run();
}

// The model

QModelIndex TXMLTreeModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
    // An index carries its node's number as internal id; the invalid index stands for node 0.
    const int parent = AParent.isValid() ? int(AParent.internalId()) : 0;
    if (AColumn != 0 || parent < 0 || parent >= FNodes.Count())
        return {};
    if (ARow < 0 || ARow >= FNodes.ChildCount(parent))
        return {};
    return createIndex(ARow, 0, quintptr(FNodes.Children(parent)[std::size_t(ARow)]));
}

QModelIndex TXMLTreeModel::parent(const QModelIndex &AChild) const
{
    const int node = NodeOf(AChild);
    if (node <= 0)
        return {};
    // A top-level node has parent 0, for which IndexOf gives the invalid index, as Qt expects for
    // items under the root.
    return IndexOf(FNodes.Parent(node));
}

int TXMLTreeModel::rowCount(const QModelIndex &AParent) const
{
    // By Qt's convention only column 0 has children.
    if (AParent.column() > 0)
        return 0;
    const int node = AParent.isValid() ? int(AParent.internalId()) : 0;
    return FNodes.ChildCount(node);
}

bool TXMLTreeModel::hasChildren(const QModelIndex &AParent) const
{
    const int node = AParent.isValid() ? int(AParent.internalId()) : 0;
    // The flag adds nodes marked by the scanner that have no child node, such as a declaration
    // without attributes.
    return FNodes.ChildCount(node) > 0 || (node > 0 && FNodes.HasChildNodes(node));
}

QString TXMLTreeModel::NodeText(int ANode) const
{
    // Attributes are nodes too and are counted: an element with one attribute and two child
    // elements shows [3].
    const int children = FNodes.ChildCount(ANode);
    if (OptionsContainer()->XMLTreeShowNodeChildCount() && children > 0)
        return FNodes.NodeName(ANode) + QStringLiteral(" [") + QString::number(children) + QLatin1Char(']');
    return FNodes.NodeName(ANode);
}

QVariant TXMLTreeModel::data(const QModelIndex &AIndex, int ARole) const
{
    const int node = NodeOf(AIndex);
    if (node <= 0)
        return {};
    if (ARole == Qt::DisplayRole || ARole == Qt::ToolTipRole)
        return NodeText(node);
    if (ARole == Qt::DecorationRole && FImages) {
        // The node type's number is the place in the image list, so the two orders must match. A
        // type beyond the list gets no icon.
        const int image = int(FNodes.NodeType(node));
        if (image < FImages->Count())
            return QIcon(QPixmap::fromImage(FImages->Image(image)));
    }
    return {};
}

void TXMLTreeModel::Reset(TXMLTreeNodes ANodes)
{
    // Existing indexes hold bare node numbers, which mean other nodes once FNodes is replaced; the
    // reset makes views drop them.
    beginResetModel();
    FNodes = std::move(ANodes);
    endResetModel();
}

int TXMLTreeModel::NodeOf(const QModelIndex &AIndex) const
{
    // Gives -1 for the invalid index, another model's index and a number out of range, so callers
    // need only test for a value above 0.
    if (!AIndex.isValid() || AIndex.model() != this)
        return -1;
    const int node = int(AIndex.internalId());
    return node > 0 && node < FNodes.Count() ? node : -1;
}

QModelIndex TXMLTreeModel::IndexOf(int ANode) const
{
    if (ANode <= 0 || ANode >= FNodes.Count())
        return {};
    return createIndex(FNodes.Row(ANode), 0, quintptr(ANode));
}

// The view

TXMLTree::TXMLTree(QWidget *AOwner, QObject *ASkinData) : QTreeView(AOwner), FSkinData(ASkinData)
{
    setObjectName(QStringLiteral("XMLTree"));
    FModel = new TXMLTreeModel(this);
    setModel(FModel);
    setHeaderHidden(true);
    setIndentation(20);
    // Lets Qt take one row's height for all, which matters for documents with very many nodes.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setExpandsOnDoubleClick(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    // A selection stays in the highlight colour when the tree loses the focus.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(palette);
    // OnClick is looked up at each signal, so it may be set after construction. One double click
    // can raise both signals, so the handler must bear being called twice for the same node.
    const auto raise = [this](const QModelIndex &) {
        if (OnClick)
            OnClick(this);
    };
    connect(this, &QAbstractItemView::clicked, this, raise);
    connect(this, &QAbstractItemView::activated, this, raise);
}

void TXMLTree::SetImages(TCustomImageList *AImages)
{
    FModel->SetImages(AImages);
    if (AImages)
        setIconSize(QSize(AImages->Width(), AImages->Height()));
}

std::optional<TXMLTreeDataRec> TXMLTree::SelectedData() const
{
    const int node = FModel->NodeOf(currentIndex());
    // The current item can be unselected, so both are required before a node is reported.
    if (node <= 0 || !selectionModel() || !selectionModel()->isSelected(currentIndex()))
        return std::nullopt;
    return FModel->Nodes().Node(node).Data;
}

void TXMLTree::LoadFromXML(const QString &AXML)
{
    setUpdatesEnabled(false);
    // Counting is a pass of its own because the progress bar needs its maximum before the scan; an
    // empty text still gets 1.
    const int lines = XMLTreeLineCount(AXML);
    if (FProgressBar)
        FProgressBar->Show(qMax(lines, 1));
    // The scan fills a local object, so when it throws the tree keeps showing the previous
    // document.
    TXMLTreeNodes nodes;
    try {
        ScanXMLTree(AXML, nodes, [this] {
            if (FProgressBar)
                FProgressBar->StepIt();
        });
    } catch (...) {
        // Undoes the two visible changes made so far, the progress bar and the suspended painting,
        // before the exception goes on.
        if (FProgressBar)
            FProgressBar->Hide();
        setUpdatesEnabled(true);
        throw;
    }
    if (FProgressBar)
        FProgressBar->Hide();
    FModel->Reset(std::move(nodes));
    // Opens only the first top-level node, which is the declaration when the document begins with
    // one.
    if (!FModel->Nodes().TopLevel().empty())
        expand(FModel->IndexOf(FModel->Nodes().TopLevel().front()));
    setUpdatesEnabled(true);
    if (FEditor)
        FEditor->SetTextPosition(TWrenpadTextPosition{1, 0});
}
