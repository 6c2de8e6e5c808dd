// Fuzz target for the scheme reader: any bytes must read without a crash, a failure must
// say why in one line, and a file that reads successfully must write back to bytes that
// read the same way.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Scheme scheme;
    if (const Status read = ParseTableSet(in, scheme.Tables()); !read) {
        const std::string& reason = read.Reason();
        if (reason.empty() || reason.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::string once = SerializeTableSet(scheme.Tables());
    Scheme again;
    std::istringstream in2(once);
    if (!ParseTableSet(in2, again.Tables())) std::abort();
    if (SerializeTableSet(again.Tables()) != once) std::abort();
    return 0;
}
