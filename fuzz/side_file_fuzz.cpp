// Fuzz target for the side file beside a scheme: any text must read without a crash, saying
// why in one line what it left out; what was read must write a text that reads back to the
// same extras and the same text, parts kept aside included.

#include <string>

#include "fuzz_checks.hpp"
#include "workspace/side_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    // Read as for a scheme whose bytes are other than those it was written with, too.
    for (const std::string digest : {"", "0123456789abcdef"}) {
        const SideReading read = SideFromJson(fuzz::Bytes(data, size), digest);
        for (const std::string& line : read.ignored) fuzz::RequireOneLine(line);
        if (!read.notRead.empty()) {
            Require(read.extras.Empty());
            continue;
        }
        const std::string text = SideJson(read.extras, "fedcba9876543210");
        const SideReading back = SideFromJson(text);
        Require(back.notRead.empty());
        Require(back.extras == read.extras);
        Require(SideJson(back.extras, "fedcba9876543210") == text);
    }
    return 0;
}
