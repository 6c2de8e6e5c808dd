#pragma once
// Help topics: the names the windows ask for and the pages that answer them.

#include <array>
#include <string>
#include <string_view>

namespace kvilon {

// "main" also serves as the contents page.
inline constexpr std::array<const char*, 14> kHelpTopics = {
    "main", "shag2a", "shag2", "shag3", "shag4", "sher",  "napor",
    "fakt", "uvyazka", "shum", "setka", "kopir", "otchety", "utechki"};

// The page of a topic, "<topic>.html"; names are compared without regard to case and
// blanks; an empty or unknown topic opens the contents page.
std::string HelpTopicPage(std::string_view topic);

}  // namespace kvilon
