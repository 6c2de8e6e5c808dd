// Fuzz target for the JSON form of a scheme: any text must import without a crash,
// leaving an empty scheme and a one-line reason when it fails; an imported scheme must
// write the same JSON whichever way it is written, import from it again unchanged, and
// make a scheme file that reads back to itself.

#include <sstream>
#include <string>

#include "fuzz_checks.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    Scheme scheme;
    if (const Status read = SchemeFromJson(fuzz::Bytes(data, size), scheme); !read) {
        fuzz::RequireOneLine(read.Reason());
        for (const TableBase* t : scheme.Tables()) Require(t->Size() == 0);
        return 0;
    }
    const std::string json = SchemeToJson(scheme);
    std::ostringstream streamed;
    WriteSchemeJson(streamed, scheme);
    Require(streamed.str() == json);
    Scheme again;
    Require(SchemeFromJson(json, again).Ok());
    Require(SchemeToJson(again) == json);

    // kvilon-calc import: the file written reads back to the same bytes.
    const std::string file = SerializeTableSet(scheme.Tables());
    Scheme read;
    std::istringstream in(file);
    Require(ParseTableSet(in, read.Tables()).Ok());
    Require(SerializeTableSet(read.Tables()) == file);
    return 0;
}
