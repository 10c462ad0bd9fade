// The completion list: what the three sources offer, how the popup opens, filters, scrolls and
// inserts, driven through the control's keys.

#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"
#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <random>

namespace {

using Option = TWrenpadCompletionProposalOption;
using Items = std::vector<TWrenpadCompletionProposalItem>;

// The word list holds one case for each rule on keywords: mixed case to be rewritten, a single
// letter, a leading digit, and "value", which the tests also put in the text so that two sources
// offer it.
const char *const KeywordLanguage = R"json({
  "Highlighter": {
    "MainRules": {
      "SubRules": {
        "KeyList": [{"Type": "ReservedWord", "Words": ["sELect", "x", "9ab", "value"],
                     "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json";

QStringList Keywords(const Items &AItems)
{
    QStringList result;
    for (const auto &item : AItems)
        result << item.Keyword;
    return result;
}

// The text words the C definition offers, found the plain way: each word built as a string, the
// ones met before looked up in a set. Regions nest as the control has them: the innermost one ends at
// its close token, and any open token opens a region inside it; "//" ends the line; strings end at
// their line's end at the latest. A word split by a region goes on after it.
QStringList CompletionPlainTextWords(const QStringList &ALines)
{
    struct TRegion
    {
        QString Open, Close;
        // A LineComment region is never put on the stack: it stops the scan of its line, so its
        // empty Close is never compared. On the stack it would end at once, since every string
        // starts with an empty one.
        bool LineComment, String;
    };
    const TRegion regions[] = {{"//", "", true, false},
                               {"/*", "*/", false, false},
                               {"\"", "\"", false, true},
                               {"'", "'", false, true}};
    QStringList words;
    QSet<QString> seen;
    std::vector<const TRegion *> open;
    for (const QString &line : ALines) {
        QString word;
        // Words of one character are dropped, and the word is cleared either way, so the next one
        // starts empty. The list keeps the order in which words are first met.
        const auto flush = [&] {
            if (word.size() > 1 && !seen.contains(word)) {
                seen.insert(word);
                words << word;
            }
            word.clear();
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QStringView rest = QStringView(line).mid(i);
            // The close token is tested before the open ones because a quote is both. In "s" the
            // second quote would otherwise open another string inside the first, and the region
            // would never end.
            if (!open.empty() && rest.startsWith(open.back()->Close)) {
                // The loop's own increment steps over the token's last character, hence the minus
                // one; the same holds for the open tokens below.
                i += open.back()->Close.size() - 1;
                open.pop_back();
                continue;
            }
            const auto opening =
                std::find_if(std::begin(regions), std::end(regions),
                             [&](const TRegion &ARegion) { return rest.startsWith(ARegion.Open); });
            if (opening != std::end(regions)) {
                if (opening->LineComment)
                    break;
                open.push_back(opening);
                i += opening->Open.size() - 1;
                continue;
            }
            if (!open.empty())
                continue;
            const QChar c = line[i];
            // Only ASCII letters and the underscore count, so any other letter splits a word as a
            // space does. A digit can continue a word but not begin one: "9ab" gives "ab", and
            // "12" gives nothing.
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
            if (letter || (!word.isEmpty() && c >= u'0' && c <= u'9'))
                word += c;
            else
                flush();
        }
        // This is also reached after a line comment's break, so a word that touches "//" is kept.
        // No word runs on into the next line, even when a comment spans both.
        flush();
        std::erase_if(open, [](const TRegion *ARegion) { return ARegion->String; });
    }
    return words;
}

class CompletionTest : public ::testing::Test
{
protected:
    // The window is shown because tests ask whether the popup is visible, and it is moved so that
    // the popup's place is checked against an editor that need not sit at the screen's corner.
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.move(10, 10);
        Editor.show();
    }
    // A failed ASSERT here leaves only this helper; the test that called it runs on, so later
    // failures in that test may stem from a definition that did not load.
    void LoadC()
    {
        Editor.HighlighterDefinition().LoadFromFile(
            QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters/C.json")));
        ASSERT_TRUE(Editor.Highlighter().Loaded());
    }
    void LoadLanguage(const char *AJson)
    {
        QByteArray bytes(AJson);
        // The buffer reads from the local byte array without copying it, so both must live until
        // the load call returns.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Small"));
    }
    // sendEvent delivers at once, so a test can check the outcome on the next line. The keys go to
    // the editor even while the list is open; the editor has to pass on those meant for the list.
    void Click(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString &AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &release);
    }
    // Letters become key codes counted from Key_A, so "l" is Key_A + 11, which is Key_L. Other
    // characters use their own code, which Qt shares for ASCII signs such as the full stop and the
    // space. Letters outside A to Z would give wrong key codes.
    void Type(const QString &AText)
    {
        for (QChar c : AText)
            Click(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode(), Qt::NoModifier,
                  QString(c));
    }
    // These are the keys of the proposal's default shortcut.
    void CtrlSpace() { Click(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" ")); }
    void SetText(const QString &AText)
    {
        Editor.Lines()->SetText(AText);
        const int last = Editor.Lines()->Count() - 1;
        Editor.SetTextPosition({int(Editor.Lines()->GetStrings(last).size()) + 1, last});
    }
    // This is null while no list exists, so tests assert on it before they use the popup or Rows.
    TWrenpadCompletionProposalPopupWindow *Popup() { return Editor.CompletionProposalPopupWindow(); }
    // The popup keeps all its items and an array of indexes for the rows that pass the filter.
    // Rows follows that array, while Items shows what the sources offered before filtering.
    QStringList Rows()
    {
        QStringList result;
        for (int index : Popup()->ItemIndexArray())
            result << Popup()->Items().at(std::size_t(index)).Keyword;
        return result;
    }
    // The plain scan gets the lines as the control split them, so both scans work on the same line
    // ends.
    QStringList TextLines()
    {
        QStringList result;
        for (int i = 0; i < Editor.Lines()->Count(); ++i)
            result << Editor.Lines()->GetTextLines(i);
        return result;
    }
    // The returned reference lets a test go on to set the new item's caret position.
    TWrenpadCompletionProposalSnippetItem &AddSnippet(const QString &AKeyword, const QStringList &ALines)
    {
        TWrenpadCompletionProposalSnippetItem &item = Editor.CompletionProposal().Snippets().Items().Add();
        item.Keyword = AKeyword;
        item.Snippet = ALines;
        return item;
    }

    TWrenpad Editor;
};

TEST_F(CompletionTest, TextItemsSkipStringsAndComments)
{
    LoadC();
    // The names a, s, x and q are one letter long and so are missing from the expected list. The
    // comment opened on the second line ends on the third, and the letter above 255 leaves only
    // "yz" of its word.
    SetText(QStringLiteral("int a = foo; // bar baz\r\n"
                           "char *s = \"inner\"; /* blk\r\n"
                           " hidden */ ab/*x*/cd\r\n"
                           "x\u0101yz longword\r\n"
                           "q = \"unclosed\r\n"
                           "visible"));
    Items items;
    Editor.AddCompletionItemsFromText(items, false);
    // An unclosed string ends with its line; what follows is offered again.
    EXPECT_EQ(Keywords(items), (QStringList{"int", "foo", "char", "abcd", "yz", "longword", "visible"}));
    // Descriptions were not asked for, so they stay empty; an index of -1 marks an item that is no
    // snippet.
    for (const auto &item : items) {
        EXPECT_TRUE(item.Description.isEmpty());
        EXPECT_EQ(item.SnippetIndex, -1);
    }
}

TEST_F(CompletionTest, EachWordOfTheTextOnce)
{
    // Short and long words met again, words that share a beginning, and items listed before.
    LoadC();
    SetText(QStringLiteral(
        "alpha alphabet alpha\r\n"
        "averyveryverylongidentifier averyveryverylongidentifier2 averyveryverylongidentifier\r\n"
        "alphabet given"));
    // New words are appended behind the items already there. "given" keeps its first place and is
    // not added when the scan meets it at the end of the text.
    Items items{{QStringLiteral("given"), QString(), -1}};
    Editor.AddCompletionItemsFromText(items, false);
    EXPECT_EQ(Keywords(items), (QStringList{"given", "alpha", "alphabet", "averyveryverylongidentifier",
                                            "averyveryverylongidentifier2"}));
    // With an empty list the same scan puts "given" last, where it stands in the text.
    Items fresh;
    Editor.AddCompletionItemsFromText(fresh, false);
    EXPECT_EQ(Keywords(fresh), (QStringList{"alpha", "alphabet", "averyveryverylongidentifier",
                                            "averyveryverylongidentifier2", "given"}));
}

TEST_F(CompletionTest, TextWordsTable)
{
    // Duplicates across lines, case, words split by comments and strings, letters above 255, words
    // around the length kept in a slot, words longer than 65,535 characters.
    LoadC();
    // At 70,000 characters, a length cut to 16 bits would read 4,464. The case below also has a
    // word one character longer, so neither the length nor the shared beginning may be judged in
    // part.
    const QString huge(70'000, u'h');
    const struct
    {
        QString Text;
        QStringList Expected;
    } cases[] = {
        {QStringLiteral("foo bar\r\nbar foo\r\nFoo FOO fOo foo"), {"foo", "bar", "Foo", "FOO", "fOo"}},
        {QStringLiteral("ab/*x*/cd abcd a/*\r\n*/b ab"), {"abcd", "ab"}},
        {QStringLiteral("ab\"s\"cd abcd x'q'y xy"), {"abcd", "xy"}},
        {QStringLiteral("ab\u0101cd \u0101\u4e2dzz cd ab\u0100"), {"ab", "cd", "zz"}},
        {QStringLiteral("abcdefghij abcdefghijk abcdefghij abcdefghijk abcdefghijkl"),
         {"abcdefghij", "abcdefghijk", "abcdefghijkl"}},
        {huge + u' ' + huge + QStringLiteral("\r\n") + huge + u'x' + QStringLiteral(" ") + huge,
         {huge, huge + u'x'}},
    };
    // Each text is checked against a list written by hand and against the plain scan, so the table
    // also vouches for the scan that the random tests rely on. In the second text "abcd" comes
    // from two halves, and the lone a and b on either side of the line break are dropped.
    for (const auto &c : cases) {
        SetText(c.Text);
        Items items;
        Editor.AddCompletionItemsFromText(items, false);
        EXPECT_EQ(Keywords(items), c.Expected) << c.Text.left(60).toStdString();
        EXPECT_EQ(Keywords(items), CompletionPlainTextWords(TextLines()));
    }
}

TEST_F(CompletionTest, TextWordsAreStringsOfTheirOwn)
{
    // The words' strings share one block: each ends in a null character, changing one leaves the
    // others as they were, and they outlive the text they came from.
    LoadC();
    SetText(QStringLiteral("alpha beta gamma\r\nbeta delta"));
    Items items;
    Editor.AddCompletionItemsFromText(items, false);
    ASSERT_EQ(Keywords(items), (QStringList{"alpha", "beta", "gamma", "delta"}));
    // Without a length, fromUtf16 reads up to the first null character, so a word lacking its own
    // end would come back with its neighbour attached.
    for (const auto &item : items) {
        EXPECT_EQ(item.Keyword.utf16()[item.Keyword.size()], 0) << item.Keyword.toStdString();
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(item.Keyword.utf16())), item.Keyword);
    }
    // Three kinds of change are tried: growing past the word's end, writing one character, and a
    // replacement of equal length. The untouched "delta" shows whether any of them reached over.
    items[1].Keyword += QStringLiteral("XYZW");
    items[0].Keyword[0] = u'A';
    items[2].Keyword.replace(u'a', u'o');
    EXPECT_EQ(Keywords(items), (QStringList{"Alpha", "betaXYZW", "gommo", "delta"}));
    // The last string left of the block may grow in place over its neighbours' places.
    Items kept{items[3]};
    // After the copy in kept is taken, the list and the text both go, so kept holds the only
    // string a test can still see from that block.
    items.clear();
    SetText(QString());
    kept[0].Keyword += QStringLiteral("-and-more-than-the-block-held");
    EXPECT_EQ(kept[0].Keyword, QStringLiteral("delta-and-more-than-the-block-held"));
}

TEST_F(CompletionTest, AGrownWordKeepsLittleRoom)
{
    // A changed copy of a word keeps the room its shared block had before the word: with many words
    // that must stay a block's, not the whole table's.
    LoadC();
    QString text;
    // The 40,000 words are all different and come to 348,890 characters, far above the 12,288
    // allowed below. Room for the whole table would therefore show up.
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    SetText(text);
    Items items;
    Editor.AddCompletionItemsFromText(items, false);
    ASSERT_EQ(items.size(), 40000u);
    // The room in question is what lies before a word, so the place matters: the first word has
    // almost none before it, the last one the most.
    for (std::size_t i : {std::size_t(0), items.size() / 2, items.size() - 1}) {
        // The copy shares the word's characters until the append, which makes it take storage of
        // its own. The capacity is read from that new storage, and the listed word must stay
        // unchanged.
        QString grown = items[i].Keyword;
        grown += u'!';
        EXPECT_EQ(grown, items[i].Keyword + u'!');
        EXPECT_LT(grown.capacity(), 3 * 4096) << i;
    }
}

TEST_F(CompletionTest, TextWordsOfEveryIdentifierCharacterAroundTheKeyLength)
{
    // Words up to ten characters are found by a key made of their characters, longer ones by a hash
    // and a compare: random words of every identifier character, of 2 to 13 characters, from pools
    // small enough to meet again, and words that differ in their last character or in length only.
    LoadC();
    const QString first = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    const QString next = first + QStringLiteral("0123456789");
    // Every character in every place of a key: words that differ in one character only.
    QString every;
    // The four patterns give words of 2, 9, 10 and 11 characters, which puts the changing
    // character in the second, third, tenth and eleventh place. Each word stands twice on its line
    // so that the repeat must be found.
    for (const QChar c : next)
        for (const QString &word :
             {QStringLiteral("a") + c, QStringLiteral("ab") + c + QStringLiteral("cdefgh"),
              QStringLiteral("abcdefghi") + c, QStringLiteral("abcdefghij") + c})
            every += word + u' ' + word + QStringLiteral("\r\n");
    SetText(every);
    Items all;
    Editor.AddCompletionItemsFromText(all, false);
    // There are 63 identifier characters and so 252 different words. Fewer would mean that two of
    // them were taken for the same one.
    EXPECT_EQ(all.size(), std::size_t(4 * next.size()));
    EXPECT_EQ(Keywords(all), CompletionPlainTextWords(TextLines()));
    // The standard fixes what mt19937 yields for a seed, and plain remainders are used instead of
    // library distributions, so a failing round comes back the same on every platform.
    std::mt19937 random(4610);
    for (int round = 0; round < 20; ++round) {
        QStringList pool;
        for (int i = 0; i < 300; ++i) {
            // The first character comes from the set without digits, since a leading digit would
            // not belong to the word.
            QString word(first[int(random() % unsigned(first.size()))]);
            const int length = 2 + int(random() % 12);
            while (word.size() < length)
                word += next[int(random() % unsigned(next.size()))];
            pool << word;
            // Neighbours: one character more or less, the last one changed.
            pool << word + next[int(random() % unsigned(next.size()))] << word.left(word.size() - 1)
                 << word.left(word.size() - 1) + next[int(random() % unsigned(next.size()))];
        }
        QString text;
        // Drawing 3,000 words from a pool of 1,200 entries makes repeats certain. The pool also
        // holds some one-letter words, cut from those of two, which neither scan may offer.
        for (int i = 0; i < 3'000; ++i)
            text += pool[int(random() % unsigned(pool.size()))] +
                    (i % 12 == 11 ? QStringLiteral("\r\n") : QStringLiteral(" "));
        SetText(text);
        Items items;
        Editor.AddCompletionItemsFromText(items, false);
        // ASSERT stops at the first round that differs, and the round's number is printed with it.
        ASSERT_EQ(Keywords(items), CompletionPlainTextWords(TextLines())) << round;
    }
}

TEST_F(CompletionTest, TextWordsEqualAPlainScanOnRandomTexts)
{
    // Random texts of words from a small pool and a large one (many distinct words: the table grows
    // while words wait in a batch), comments, quotes, digits and letters above 255.
    LoadC();
    std::mt19937 random(46);
    // Pieces are joined without spaces of their own, so words form across them: "ab" and "x1" make
    // "abx1", "12" extends a word but starts none, and a comment between two pieces leaves them
    // one word.
    const QStringList pieces{"ab",       "Ab",     "aB",     "abcdefghij", "abcdefghijk", "x1", "_q",
                             "12",       "\u0101", "\u4e2d", " ",          " ",           ";",  "(",
                             "/* w1 */", "\"w2\"", "'w3'",   "\r\n",       "\r\n"};
    // Lone tokens that open or close a region, rare enough that most of the text is code.
    const QStringList lone{"/*", "*/", "//", "\"", "'"};
    for (int round = 0; round < 60; ++round) {
        QString text;
        // The first 50 rounds are short with few distinct words. The last ten have 20,000 pieces
        // and up to 5,000 numbered words, enough to make the table grow.
        const int length = round < 50 ? 200 : 20'000;
        for (int i = 0; i < length; ++i) {
            if (random() % 200 == 0)
                text += lone[int(random() % unsigned(lone.size()))];
            else if (random() % 3 == 0)
                text += QStringLiteral("w%1 ").arg(random() % (round < 50 ? 50 : 5'000));
            else
                text += pieces[int(random() % unsigned(pieces.size()))];
        }
        SetText(text);
        const QStringList expected = CompletionPlainTextWords(TextLines());
        Items items;
        Editor.AddCompletionItemsFromText(items, false);
        ASSERT_EQ(Keywords(items), expected) << round;
        // Items listed before: those words are not listed again, the others follow in order.
        Items listed{{QStringLiteral("w1"), QString(), -1}, {QStringLiteral("ab"), QString(), -1}};
        Editor.AddCompletionItemsFromText(listed, false);
        // The expected list starts with the two given words, whether or not the text has them, and
        // then takes the scan's other words in their order.
        QStringList after{"w1", "ab"};
        for (const QString &word : expected)
            if (!after.contains(word))
                after << word;
        ASSERT_EQ(Keywords(listed), after) << round;
    }
}

TEST_F(CompletionTest, DuplicatesDescriptionsAndKeywordCase)
{
    LoadLanguage(KeywordLanguage);
    SetText(QStringLiteral("value value other"));
    // With descriptions, "value" from the text and "value" from the keywords are separate items,
    // so both stay. Without them the two would look alike and only one is kept. The word's repeat
    // within the text is dropped in both cases.
    for (const bool describe : {true, false}) {
        Items items;
        Editor.AddCompletionItemsFromText(items, describe);
        Editor.AddCompletionKeywords(items, describe);
        const auto count = std::count_if(items.begin(), items.end(),
                                         [](const auto &AItem) { return AItem.Keyword == u"value"; });
        EXPECT_EQ(count, describe ? 2 : 1) << describe;
        if (describe) {
            EXPECT_EQ(items.front().Description, QStringLiteral("Text"));
            EXPECT_EQ(items.back().Description, QStringLiteral("Keyword"));
        }
    }
    const struct
    {
        TWrenpadCompletionProposalKeywordCase Case;
        const char *Expected;
    } cases[] = {{TWrenpadCompletionProposalKeywordCase::kcUpperCase, "SELECT"},
                 {TWrenpadCompletionProposalKeywordCase::kcLowerCase, "select"},
                 {TWrenpadCompletionProposalKeywordCase::kcSentenceCase, "Select"}};
    // Nothing sorts these items, so the first one is the definition's first word, "sELect", in the
    // case that was set.
    for (const auto &c : cases) {
        Editor.CompletionProposal().SetKeywordCase(c.Case);
        Items items;
        Editor.AddCompletionKeywords(items, false);
        // One-letter keywords and those that start with a digit are not offered.
        EXPECT_EQ(Keywords(items).first(), QString::fromLatin1(c.Expected));
        EXPECT_FALSE(Keywords(items).contains(QStringLiteral("x")));
        EXPECT_FALSE(Keywords(items).contains(QStringLiteral("9ab")));
    }
}

TEST_F(CompletionTest, HandlerChoosesTheSources)
{
    LoadLanguage(KeywordLanguage);
    AddSnippet(QStringLiteral("snip"), {QStringLiteral("body")});
    SetText(QStringLiteral("textword "));
    // The handler runs after the options are filled in and before the items are gathered: it sees
    // the default for descriptions, and turning a source off here keeps that source's words out of
    // the list.
    Editor.OnCompletionProposalExecute = [](TCustomWrenpad *, TCompletionProposalParams &AParams) {
        EXPECT_TRUE(AParams.Options.ShowDescription);
        AParams.Options.ParseItemsFromText = false;
    };
    CtrlSpace();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Editor.CompletionProposal().Visible());
    EXPECT_FALSE(Keywords(Popup()->Items()).contains(QStringLiteral("textword")));
    EXPECT_TRUE(Keywords(Popup()->Items()).contains(QStringLiteral("select")));
    // The item is looked up by keyword because its row is not fixed. SnippetIndex points into the
    // proposal's own snippets, where this one is the first.
    const auto snippet = std::find_if(Popup()->Items().begin(), Popup()->Items().end(),
                                      [](const auto &AItem) { return AItem.Keyword == u"snip"; });
    ASSERT_NE(snippet, Popup()->Items().end());
    EXPECT_EQ(snippet->Description, QStringLiteral("Snippet"));
    EXPECT_EQ(snippet->SnippetIndex, 0);
}

TEST_F(CompletionTest, NoItemsNoPopupAndAThrowingHandlerLeavesNone)
{
    // Words of one letter are not offered, and neither keywords nor snippets are set up, so there
    // is nothing to show.
    SetText(QStringLiteral("a b"));
    CtrlSpace();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(Editor.CompletionProposal().Visible());
    SetText(QStringLiteral("some words"));
    Editor.OnCompletionProposalExecute = [](TCustomWrenpad *, TCompletionProposalParams &) {
        throw Exception(QStringLiteral("handler failed"));
    };
    // This text does have words to offer, so only the exception keeps the popup away. The direct
    // call also keeps the exception out of Qt's event delivery, which does not support exceptions
    // passing through it.
    EXPECT_THROW(Editor.DoExecuteCompletionProposal(false), Exception);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(Editor.CompletionProposal().Visible());
}

TEST_F(CompletionTest, TriggerTimerOpensOnePopupAtTheCaret)
{
    Editor.CompletionProposal().Trigger().SetActive(true);
    // A spacing other than zero makes the popup's height below the caret show that line spacing is
    // counted.
    Editor.SetLineSpacing(3);
    SetText(QStringLiteral("alpha beta\r\n"));
    Type(QStringLiteral("al"));
    EXPECT_EQ(Popup(), nullptr);
    TWrenpadTimer *timer = Editor.CompletionProposalTimer();
    Type(QStringLiteral("."));
    EXPECT_TRUE(timer->isActive());
    // A second trigger character leaves the timer running, and any other character, like the x
    // below, stops it before the list opens.
    Type(QStringLiteral("."));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300);
    Type(QStringLiteral("x"));
    EXPECT_FALSE(timer->isActive());
    Type(QStringLiteral("."));
    // The event carries the timer's own id, so the timer acts as if its 300 ms were over and the
    // test need not wait. The id must be read while the timer runs.
    QTimerEvent fire(timer->timerId());
    QApplication::sendEvent(timer, &fire);
    EXPECT_FALSE(timer->isActive());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->isVisible());
    // The list's left edge lines up the typed word (none after ".") under the caret, one line down.
    const QPoint caret = Editor.viewport()->mapToGlobal(Editor.ViewPositionToPixels(Editor.ViewPosition()));
    EXPECT_EQ(Popup()->pos(), caret + QPoint(0, Editor.PaintHelper().CharHeight() + 3));
    // Spaces before the caret are skipped and the full stop ends the word.
    SetText(QStringLiteral("foo.bar  "));
    EXPECT_EQ(Editor.GetLastWord(), QStringLiteral("bar"));
}

TEST_F(CompletionTest, FilterScrollAndKeysKeepToTheRows)
{
    // The trailing space leaves no word before the caret, so the list opens unfiltered.
    SetText(QStringLiteral("foo xfoo bar "));
    // Without sorting the rows keep the order of the text; sorted, "bar" would come first.
    Editor.OnCompletionProposalExecute = [](TCustomWrenpad *, TCompletionProposalParams &AParams) {
        AParams.Options.SortByKeyword = false;
    };
    Editor.CompletionProposal().SetOption(Option::cpoCaseSensitive, false);
    CtrlSpace();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Rows(), (QStringList{"foo", "xfoo", "bar"}));
    const struct
    {
        const char *Typed;
        QStringList Rows;
    } cases[] = {{"fo", {"foo", "xfoo"}}, {"FO", {"foo", "xfoo"}}, {"", {"foo", "xfoo", "bar"}}, {"zz", {}}};
    // The filter matches anywhere in a word, so "fo" also keeps "xfoo". An empty string brings
    // every row back, and one that matches nothing leaves a list with no rows.
    for (const auto &c : cases) {
        Popup()->SetCurrentString(QString::fromLatin1(c.Typed));
        EXPECT_EQ(Rows(), c.Rows) << c.Typed;
    }
    Popup()->SetCurrentString(QString());
    // Three rows in eight: the wheel has nowhere to go; the arrows and page keys stop at the ends.
    Popup()->MouseWheel({}, -120);
    EXPECT_EQ(Popup()->TopLine(), 0);
    for (int i = 0; i < 5; ++i)
        Click(Qt::Key_Down);
    EXPECT_EQ(Popup()->SelectedLine(), 2);
    Click(Qt::Key_PageUp);
    EXPECT_EQ(Popup()->SelectedLine(), 0);
    Click(Qt::Key_PageDown);
    EXPECT_EQ(Popup()->SelectedLine(), 2);
    // The list took all these keys, so neither the arrows nor the page keys changed the text.
    EXPECT_EQ(Editor.Text(), QStringLiteral("foo xfoo bar "));
    // Unfiltered, typing moves the top line to the first prefix match.
    Editor.CompletionProposal().SetOption(Option::cpoFiltered, false);
    // The popup is already open, so the changed option has to be handed to it with Assign.
    Popup()->Assign(&Editor.CompletionProposal());
    Popup()->SetCurrentString(QStringLiteral("ba"));
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_EQ(Popup()->TopLine(), 2);
}

TEST_F(CompletionTest, ManyRowsScrollWithinTheItems)
{
    QString text;
    // Two digits with a leading zero make the alphabetical order the same as the numeric one.
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("word%1 ").arg(i, 2, 10, QChar(u'0'));
    SetText(text);
    CtrlSpace();
    ASSERT_NE(Popup(), nullptr);
    ASSERT_EQ(Popup()->ItemIndexArray().size(), 20u);
    EXPECT_TRUE(Popup()->ScrollBar()->isVisible());
    // Eight of twenty rows show, so the top line can go no further than 20 - 8 = 12, however many
    // wheel steps follow.
    for (int i = 0; i < 30; ++i)
        Popup()->MouseWheel({}, -120);
    EXPECT_EQ(Popup()->TopLine(), 12);
    Popup()->MouseWheel({}, 120);
    EXPECT_EQ(Popup()->TopLine(), 11);
    // Ctrl+Down jumps to the last row, 19. Page Up then goes back by the eight visible rows to 11,
    // which lies above the top line of 12, so the list scrolls up with it.
    Click(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Popup()->SelectedLine(), 19);
    Click(Qt::Key_PageUp);
    EXPECT_EQ(Popup()->SelectedLine(), 11);
    EXPECT_EQ(Popup()->TopLine(), 11);
    const QImage image = Popup()->PaintToImage();
    EXPECT_FALSE(image.isNull());
}

TEST_F(CompletionTest, InsertionOfWordsAndSnippets)
{
    Editor.Tabs().SetWidth(4);
    Editor.OnCompletionProposalExecute = [](TCustomWrenpad *, TCompletionProposalParams &AParams) {
        AParams.Options.ParseItemsFromText = false;
    };
    TWrenpadCompletionProposalSnippetItem &snippet = AddSnippet(
        QStringLiteral("sn"), {QStringLiteral("if (x) {"), QStringLiteral("body();"), QStringLiteral("}")});
    // Row and Column count from one within the snippet, so row 2, column 3 is the "d" of
    // "body();". The indentation of the line is added to that column.
    snippet.Position.Active = true;
    snippet.Position.Row = 2;
    snippet.Position.Column = 3;
    const struct
    {
        bool TabsToSpaces;
        const char *Expected;
        TWrenpadTextPosition Caret;
    } cases[] = {{false, "\tif (x) {\r\n\tbody();\r\n\t}", {4, 1}},
                 {true, "\tif (x) {\r\n    body();\r\n    }", {7, 1}}};
    // The inserted lines take over the indentation of the line with the caret. As a tab it adds
    // one column, 3 + 1 = 4; as spaces at width 4 it adds four, 3 + 4 = 7. The first line's tab
    // was in the text before and stays a tab.
    for (const auto &c : cases) {
        Editor.Tabs().SetOption(TWrenpadTabOption::toTabsToSpaces, c.TabsToSpaces);
        Editor.ClearUndo();
        SetText(QStringLiteral("\tsn"));
        CtrlSpace();
        ASSERT_NE(Popup(), nullptr);
        Click(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(Editor.Text(), QString::fromLatin1(c.Expected)) << c.TabsToSpaces;
        EXPECT_EQ(Editor.TextPosition(), c.Caret) << c.TabsToSpaces;
        // One undo must bring back the typed word, so the replacement and all the inserted lines
        // form a single step.
        Editor.DoUndo();
        EXPECT_EQ(Editor.Text(), QStringLiteral("\tsn")) << c.TabsToSpaces;
    }
}

TEST_F(CompletionTest, SpaceAndBackspaceWhileTheListIsOpen)
{
    // The "f" being typed is too short to be offered itself, so "foobar" is the only row. The
    // space both accepts it and is then typed after it.
    SetText(QStringLiteral("foobar\r\nf"));
    CtrlSpace();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Rows(), QStringList{"foobar"});
    Type(QStringLiteral(" "));
    EXPECT_EQ(Editor.Text(), QStringLiteral("foobar\r\nfoobar "));

    SetText(QStringLiteral("foobar\r\nab "));
    CtrlSpace();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->CurrentString(), QString());
    // No word was typed since the list opened, so Backspace has nothing to shorten: it deletes the
    // space before the caret and the list goes. The popup may then be gone or just hidden.
    Click(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("foobar\r\nab"));
    EXPECT_TRUE(Popup() == nullptr || !Popup()->isVisible());
    // Assign accepts a completion proposal, as used above, and refuses a settings object of
    // another kind.
    TWrenpadCompletionProposalPopupWindow unrelated(&Editor);
    EXPECT_THROW(unrelated.Assign(&Editor.Tabs()), EConvertError);
}

} // namespace
