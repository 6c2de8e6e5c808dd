// Fuzz target for ravo.cfg: any text must give the remembered path without a crash, and
// the path it gives must be remembered and given back unchanged.

#include <string>

#include "fuzz_checks.hpp"
#include "session/scheme_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvilon;
    using fuzz::Require;
    const std::string path = LastSchemeFromConfig(fuzz::Bytes(data, size));
    Require(path.find('\n') == std::string::npos);
    Require(LastSchemeFromConfig(ConfigText(path)) == path);
    return 0;
}
