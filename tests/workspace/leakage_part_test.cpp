// The part "leakage" of the side file: its text, and what a damaged one gives.

#include "workspace/leakage_part.hpp"

#include <gtest/gtest.h>

#include "workspace/side_file.hpp"

namespace kvilon {
namespace {

// The pinned text shows the class, the in_flows flag and then the sections. It starts the sections
// with -1 and 0.005, although section 3 was given first.
TEST(LeakagePart, TextIsPinnedAndReadsBackWhole) {
    SchemeExtras e;
    e.leakage.scheme = {"B", 0.009};
    e.leakage.inFlows = true;
    e.leakage.sections = {{3, {"ATC6", 0.0675}}, {-1, {"", 0.005}}, {7, {"none", 0}}};
    EXPECT_NE(SideJson(e).find("\"leakage\": {\n    \"class\": \"B\",\n    \"in_flows\": true,\n"
                               "    \"sections\": [\n      [\n        -1,\n        0.005\n"),
              std::string::npos)
        << SideJson(e);
    SchemeExtras typed;
    typed.leakage.scheme = {"", 0.02};
    SchemeExtras sectionsOnly;
    sectionsOnly.leakage.sections = {{2, {"A", 0.027}}};
    // Four cases read back equal with nothing ignored: the full extras, a typed value with an
    // empty class, sections only, and no extras at all.
    for (const SchemeExtras& x : {e, typed, sectionsOnly, SchemeExtras{}}) {
        const SideReading back = SideFromJson(SideJson(x));
        EXPECT_TRUE(back.ignored.empty()) << back.ignored.front();
        EXPECT_EQ(back.extras, x) << SideJson(x);
    }
    // Nothing to keep writes no part.
    EXPECT_EQ(SideJson(SchemeExtras{}).find("leakage"), std::string::npos);
}

TEST(LeakagePart, WhatCannotBeReadIsLeftOutWithItsReason) {
    const struct {
        const char* part;
        const char* says;
    } cases[] = {
        {R"([1])", "ожидается объект"},
        {R"({"class": "E"})", "class: ожидается класс"},
        {R"({"class": "0.01"})", "class: ожидается класс"},
        {R"({"class": -0.01})", "class: ожидается класс"},
        {R"({"class": "B", "in_flows": 1})", "in_flows: ожидается true или false"},
        {R"({"sections": [[1.5, "A"]]})", "sections: элемент 1: ожидается номер участка"},
        {R"({"sections": [[3000000000, "A"]]})", "ожидается номер участка"},
        {R"({"sections": [[1, "A"], [2]]})", "sections: элемент 2: ожидается [номер участка"},
        {R"({"sections": [[1, "X"]]})", "sections: элемент 1: ожидается класс"},
        {R"({"class": "B", "leak": 1})", "неизвестное поле \"leak\""},
    };
    // Each damaged part is put in a side file that also has "closed": [5]. Only the leakage part
    // is dropped, with one message that starts with the fixed prefix and names the reason. The
    // closed set is still read.
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"kvilon_side": 1, "closed": [5], "leakage": )") + c.part + "}";
        const SideReading read = SideFromJson(text);
        // A number as large as 3000000000 is refused as a section number, just as 1.5 is. An
        // unknown key such as "leak" is refused too.
        ASSERT_EQ(read.ignored.size(), 1u) << text;
        EXPECT_EQ(read.ignored[0].rfind("Классы герметичности воздуховодов не загружены: ", 0), 0u)
            << read.ignored[0];
        EXPECT_NE(read.ignored[0].find(c.says), std::string::npos) << read.ignored[0];
        EXPECT_TRUE(read.extras.leakage.Empty()) << text;
        EXPECT_EQ(read.extras.closed, std::set<std::int32_t>{5}) << text;
    }
}

}  // namespace
}  // namespace kvilon
