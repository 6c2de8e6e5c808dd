#include "workspace/json_text_changes.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

// Only what Windows-1251 cannot hold is reported, with the line of the text, the field and
// the text as it will be stored; escapes count as the characters they stand for.
TEST(JsonTextChanges, TextsOutsideTheCodePage) {
    const std::string json =
        "{\n"
        "  \"Shem\": [{\"Mater\": \"сталь №1 «новая»\", \"zad\": \"\\\"q\\\\\"},\n"
        "    {\"Mater\": \"сталь ✓ 🙂\",\n"
        "     \"n_etaz\":\n"
        "       \"\\u2713\", \"N_pred\": \"1,2\"}],\n"
        "  \"Etaz\": [{\"n_etaz\": \"этаж ½\"}]\n"
        "}\n";
    const auto changes = JsonTextChanges(json);
    ASSERT_EQ(changes.size(), 3u);
    const struct {
        std::size_t line;
        const char* field;
        const char* stored;
    } expected[] = {
        {3, "Mater", "сталь ? ?"},
        {5, "n_etaz", "?"},
        {6, "n_etaz", "этаж ?"},
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].line, expected[i].line) << i;
        EXPECT_EQ(changes[i].field, expected[i].field) << i;
        EXPECT_EQ(changes[i].stored, expected[i].stored) << i;
    }
    EXPECT_TRUE(JsonTextChanges(R"({"Shem": [{"Mater": "Сталь оцинкованная"}]})").empty());
}

}  // namespace
}  // namespace kvilon
