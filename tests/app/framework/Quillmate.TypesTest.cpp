/*
 * Pins the ordinals of a few enumerators and the command count, so that an insertion ahead of a
 * sampled one fails here, and checks how a default-constructed TActionUsed starts out.
 */
#include "app/framework/Quillmate.Types.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST(QuillmateTypesTest, EditorCommandOrdinalsAreStable)
{
    // Command numbers are stored by textual commands and dispatched by value.
    EXPECT_EQ(EditorCommandCount, 293);
    EXPECT_EQ(static_cast<int>(TEditorCommand::ecAbout), 0);
    EXPECT_EQ(static_cast<int>(TEditorCommand::ecFileOpen), 62);
    EXPECT_EQ(static_cast<int>(TEditorCommand::ecFormatFile), 81);
    EXPECT_EQ(static_cast<int>(TEditorCommand::ecOptions), 162);
    // The ordinal is one below the count of 293, as numbering from 0 requires.
    EXPECT_EQ(static_cast<int>(TEditorCommand::ecXMLToJSON), 292);
    EXPECT_EQ(static_cast<int>(TFormatType::ftNone), 7);
    EXPECT_EQ(static_cast<int>(TAIChatAPI::caAIML), 2);
}

TEST(QuillmateTypesTest, ActionUsedOwnsAnUnownedAction)
{
    TActionUsed used;
    ASSERT_NE(used.Action(), nullptr);
    EXPECT_EQ(used.Action()->parent(), nullptr);
    EXPECT_FALSE(used.Used);
}

} // namespace
