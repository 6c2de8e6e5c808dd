// Fuzz target for the scheme reader: any bytes must read without a crash, a failure must
// say why in one line, and a file that reads successfully must write back to bytes that
// read the same way, also by way of its JSON form (unless a section has a shape of no
// kind). The copy, which rewrites the bytes without the records, must give the same bytes
// or the same failure.

#include <algorithm>
#include <sstream>
#include <string>

#include "fuzz_checks.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    const std::string bytes(fuzz::Bytes(data, size));
    std::istringstream in{bytes}, copyIn{bytes};
    Scheme scheme;
    const Status read = ParseTableSet(in, scheme.Tables());
    std::string copy;
    const Scheme layout;
    const Status copied =
        RewriteTableSet(copyIn, layout.Tables(), [&](std::string_view piece) { copy += piece; });
    Require(copied.Ok() == read.Ok() && copied.Reason() == read.Reason());
    if (!read) {
        fuzz::RequireMessageLine(read.Reason());
        return 0;
    }
    const std::string once = SerializeTableSet(scheme.Tables());
    Require(copy == once);
    Scheme again;
    std::istringstream in2(once);
    Require(ParseTableSet(in2, again.Tables()).Ok());
    Require(SerializeTableSet(again.Tables()) == once);

    // kvilon-calc dump, then import. The JSON form keeps the first Param record only, the
    // one the program uses; the import refuses a shape of no kind, which a file may hold.
    Scheme imported;
    const Status back = SchemeFromJson(SchemeToJson(scheme), imported);
    const bool oddShape =
        std::any_of(scheme.Shem.rows.begin(), scheme.Shem.rows.end(), [](const ShemRecord& s) {
            return !s.Konfig.empty() && s.Konfig != kRound && s.Konfig != kRect;
        });
    Require(back.Ok() != oddShape);
    if (oddShape) return 0;
    if (scheme.Param.Size() > 1) scheme.Param.rows.resize(1);
    Require(SerializeTableSet(imported.Tables()) == SerializeTableSet(scheme.Tables()));
    return 0;
}
