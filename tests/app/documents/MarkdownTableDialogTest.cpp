// The table skeleton of the Markdown table dialog, from its controls' values.

#include "app/documents/Quillmate.Dialog.Markdown.Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Each case sets the four controls of a fresh dialog and compares the whole generated text, line
// ends included. The row count includes the header: 3 rows with a header give the header line, the
// delimiter line and two body rows.
TEST(MarkdownTableDialog, GeneratesTheTableOfItsValues)
{
    const struct
    {
        const char *Name;
        // Align is the index in ComboBoxAlign: 0 gives the delimiter ---, 1 gives :---: and 2
        // gives ---:.
        int Rows, Columns, Align;
        bool Header;
        QString Table;
    } cases[] = {
        {"3 x 3 with header, centred", 3, 3, 1, true,
         QStringLiteral("| Header 1 | Header 2 | Header 3 |\r\n| :---: | :---: | :---: |\r\n|  |  |  |\r\n"
                        "|  |  |  |\r\n")},
        {"no header: every row is a body row", 2, 2, 0, false, QStringLiteral("|  |  |\r\n|  |  |\r\n")},
        {"the header counts as a row", 2, 2, 2, true,
         QStringLiteral("| Header 1 | Header 2 |\r\n| ---: | ---: |\r\n|  |  |\r\n")},
        {"left is the plain delimiter", 2, 3, 0, true,
         QStringLiteral("| Header 1 | Header 2 | Header 3 |\r\n| --- | --- | --- |\r\n|  |  |  |\r\n")},
    };
    for (const auto &c : cases) {
        TMarkdownTableDialog dialog;
        // The dialog is never shown here, so its show handler is called by hand before the
        // controls are set.
        dialog.FormShow(&dialog);
        dialog.SpinEditRows->setValue(c.Rows);
        dialog.SpinEditColumns->setValue(c.Columns);
        dialog.ComboBoxAlign->setCurrentIndex(c.Align);
        dialog.CheckBoxShowHeader->setChecked(c.Header);
        EXPECT_EQ(dialog.GenerateMarkdownTable().toStdString(), c.Table.toStdString()) << c.Name;
    }
}

TEST(MarkdownTableDialog, StartsAtThreeByThreeWithHeaderAndLeftAlignment)
{
    TMarkdownTableDialog dialog;
    dialog.FormShow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert table"));
    ASSERT_EQ(dialog.ComboBoxAlign->count(), 3);
    EXPECT_EQ(dialog.ComboBoxAlign->itemText(1), QStringLiteral("Center"));
    EXPECT_EQ(dialog.ComboBoxAlign->currentIndex(), 0);
    // A spin box clamps a value below its minimum, so setting 1 reads back as 2.
    dialog.SpinEditRows->setValue(1);
    EXPECT_EQ(dialog.SpinEditRows->value(), 2) << "two rows at least";
    dialog.SpinEditRows->setValue(3);
    EXPECT_TRUE(dialog.GenerateMarkdownTable().endsWith(QStringLiteral("|  |  |  |\r\n")));
    // Three rows with a header end four lines: the header, the delimiter and two body rows.
    EXPECT_EQ(dialog.GenerateMarkdownTable().count(QStringLiteral("\r\n")), 4);
}

} // namespace
