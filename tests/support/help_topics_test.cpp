/*
 * Checks the help pages in the resources folder. Each entry of kHelpTopics must map to its own
 * existing topic.html, with no two differing only in case. Every .html page must be reachable by
 * following links from the contents page and from the topic pages. Topic names are trimmed and
 * case-folded, and anything unknown opens main.html.
 */
#include "support/help_topics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kvilon {
namespace {

namespace fs = std::filesystem;

const fs::path kHelpFolder = fs::path(KVILON_RESOURCES) / "help";

std::string ReadPage(const fs::path& page) {
    std::ifstream in(page, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The pages a page links to, without anchors and outside links.
std::set<std::string> LinkedPages(const std::string& text) {
    // Excluding ':' drops links with a scheme; the optional '#...' group strips anchors. Requiring
    // at least one character skips same-page anchors.
    static const std::regex href(R"re(href="([^"#:]+)(#[^"]*)?")re");
    std::set<std::string> pages;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href);
         it != std::sregex_iterator(); ++it)
        pages.insert((*it)[1].str());
    return pages;
}

TEST(HelpTopics, EveryTopicHasItsOwnPageThatExists) {
    std::set<std::string> pages;
    for (const char* topic : kHelpTopics) {
        const std::string page = HelpTopicPage(topic);
        EXPECT_EQ(page, std::string(topic) + ".html");
        EXPECT_TRUE(fs::is_regular_file(kHelpFolder / page)) << page;
        EXPECT_TRUE(pages.insert(Lower(page)).second) << "twice: " << topic;
    }
}

TEST(HelpTopics, EveryPageIsReachableFromTheContents) {
    // From the contents page through its links, and from every topic a window asks for.
    std::set<std::string> reached;
    // The empty topic gives the contents page, which seeds the walk along with every topic page.
    std::vector<std::string> open{HelpTopicPage("")};
    for (const char* topic : kHelpTopics) open.push_back(HelpTopicPage(topic));
    while (!open.empty()) {
        const std::string page = open.back();
        open.pop_back();
        // Already-reached pages are skipped, so links that form cycles still end the walk.
        if (!reached.insert(page).second) continue;
        ASSERT_TRUE(fs::is_regular_file(kHelpFolder / page)) << "a link to a missing " << page;
        for (const std::string& linked : LinkedPages(ReadPage(kHelpFolder / page)))
            open.push_back(linked);
    }
    for (const auto& entry : fs::directory_iterator(kHelpFolder)) {
        if (entry.path().extension() != ".html") continue;
        EXPECT_TRUE(reached.count(entry.path().filename().string()))
            << "no way to " << entry.path().filename();
    }
}

TEST(HelpTopics, NamesIgnoreCaseAndBlanksAndUnknownOnesOpenTheContents) {
    const struct {
        const char* topic;
        const char* page;
    } cases[] = {{" SHER ", "sher.html"}, {"Fakt", "fakt.html"}, {"", "main.html"},
                 {"shag5", "main.html"},  {"shag", "main.html"}, {"sher.html", "main.html"}};
    for (const auto& c : cases) EXPECT_EQ(HelpTopicPage(c.topic), c.page) << c.topic;
}

}  // namespace
}  // namespace kvilon
