#pragma once
// Tables of Markdown and the HTML the CommonMark processor must write for it.

#include "tools/markdown/Markdown.CommonMark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mdtest {

struct MdCase
{
    const char *name;
    const char *markdown;
    const char *html;
};

inline void CheckCases(const std::vector<MdCase> &ACases)
{
    TCommonMarkProcessor processor;
    for (const MdCase &c : ACases)
        EXPECT_EQ(processor.Process(QString::fromUtf8(c.markdown)).toStdString(), std::string(c.html))
            << c.name;
}

} // namespace mdtest
