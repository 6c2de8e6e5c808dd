/*
 * Checks each declared operation for consistency. Names must be unique, required arguments no more
 * than declared, and summaries nonempty. Help topics must come from kHelpTopics. Options must be
 * unique and start with "--"; defaults must pass ValueRefusal, and needs must name other declared
 * options. Lookup of an unknown name returns null or throws.
 */
#include "session/operations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/help_topics.hpp"

namespace kvilon {
namespace {

// What the parser, the usage and the windows take for granted of every declaration: a slip
// here would show as a wrong refusal or an option no one can give.
TEST(Operations, EveryDeclarationHoldsTogether) {
    std::set<std::string> names;
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        EXPECT_TRUE(names.insert(op.name).second) << "declared twice";
        EXPECT_LE(op.required, op.arguments.size());
        // Dereferencing the summary checks that its first character is not the terminator, so the
        // text is not empty.
        EXPECT_TRUE(*op.summary);
        if (op.helpTopic) {
            EXPECT_NE(std::find_if(kHelpTopics.begin(), kHelpTopics.end(),
                                   [&](const char* t) { return std::string(t) == op.helpTopic; }),
                      kHelpTopics.end())
                << op.helpTopic;
        }
        std::set<std::string> options;
        for (const Parameter& p : op.parameters) {
            SCOPED_TRACE(p.name);
            EXPECT_TRUE(options.insert(p.name).second) << "option declared twice";
            // rfind at position 0 returns 0 only when the name starts with "--".
            EXPECT_EQ(std::string(p.name).rfind("--", 0), 0u);
            EXPECT_TRUE(*p.help);
            if (p.type == Parameter::Type::Number) {
                EXPECT_LT(p.min, p.max);
            }
            if (p.type != Parameter::Type::Text) {
                // Only Text parameters may be flags.
                EXPECT_FALSE(p.Flag()) << "a typed flag";
            }
            if (p.byDefault) {
                EXPECT_EQ(ValueRefusal(p, p.byDefault), "");
            }
            for (const char* need : p.needs) {
                EXPECT_NE(FindParameter(op.parameters, need), nullptr) << "needs " << need;
                EXPECT_NE(std::string(need), p.name);
            }
        }
    }
    EXPECT_EQ(FindOperation("bogus"), nullptr);
    EXPECT_THROW(OperationNamed("bogus"), std::logic_error);
}

}  // namespace
}  // namespace kvilon
