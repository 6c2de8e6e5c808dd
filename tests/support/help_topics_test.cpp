#include "support/help_topics.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

TEST(HelpTopics, PagesOfTopics) {
    struct Case {
        const char* topic;
        const char* page;
    } cases[] = {
        {"main", "main.html"},       {"shag2a", "shag2a.html"}, {"shag2", "shag2.html"},
        {"shag3", "shag3.html"},     {"shag4", "shag4.html"},   {"sher", "sher.html"},
        {"napor", "napor.html"},     {"fakt", "fakt.html"},     {"uvyazka", "uvyazka.html"},
        {"shum", "shum.html"},       {"setka", "setka.html"},   {"kopir", "kopir.html"},
        {"otchety", "otchety.html"}, {"utechki", "utechki.html"}, {" SHER ", "sher.html"},   {"", "main.html"},
        {"shag5", "main.html"},      {"shag", "main.html"}};
    for (const auto& c : cases) EXPECT_EQ(HelpTopicPage(c.topic), c.page) << c.topic;
}

}  // namespace
}  // namespace kvilon
