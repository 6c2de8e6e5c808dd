// Fuzz target for the materials catalogue (sher.dat): any bytes must read without a crash,
// a failure must say why in one line, and whatever was read must make the section
// dialog's list and write back to bytes that read the same way.

#include <sstream>
#include <string>

#include "fuzz_checks.hpp"
#include "support/text.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/sections.hpp"
#include "workspace/table_set_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    std::istringstream in{std::string(fuzz::Bytes(data, size))};
    Table<SherRecord> sher;
    const Status read = ParseTableSet(in, {&sher});
    if (!read) fuzz::RequireMessageLine(read.Reason());

    // A failed read keeps the records before it, and the program goes on with them.
    const MaterialChoice choice = MaterialChoiceFrom(sher);
    Require(choice.names.size() == sher.Size() && choice.roughness.size() == sher.Size());
    for (std::size_t i = 0; i < sher.Size(); ++i) {
        Require(CharCount(choice.names[i]) <= 20);
        Require(!MaterialItemText(choice.names[i], choice.roughness[i]).empty());
        Require(!RoughnessLabel(choice.roughness[i]).empty());
    }
    const std::string once = SerializeTableSet(std::vector<TableBase*>{&sher});
    Table<SherRecord> again;
    std::istringstream in2(once);
    Require(ParseTableSet(in2, {&again}).Ok());
    Require(SerializeTableSet(std::vector<TableBase*>{&again}) == once);
    return 0;
}
