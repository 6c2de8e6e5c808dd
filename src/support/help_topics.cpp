#include "support/help_topics.hpp"

#include "support/text.hpp"

namespace kvilon {

std::string HelpTopicPage(std::string_view topic) {
    const std::string name = Trim(topic);
    for (const char* known : kHelpTopics)
        if (EqualsNoCase(name, known)) return std::string(known) + ".html";
    return std::string(kHelpTopics[0]) + ".html";
}

}  // namespace kvilon
