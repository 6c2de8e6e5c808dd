#pragma once
// Facts about the computer for the About box: system, processor and memory lines. The
// parsing functions take the texts of /etc/os-release, /proc/cpuinfo and /proc/meminfo,
// so they work on any text given to them; GatherAboutFacts reads the live system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvilon {

// PRETTY_NAME of an os-release text, quotes and escapes removed; NAME and VERSION when it
// is missing; "Linux" when neither is there.
std::string OsNameFromOsRelease(std::string_view osRelease);
// The first "model name" of a cpuinfo text (blank runs collapsed); for processors that
// report none, "Hardware" or "Processor"; empty when nothing names the processor.
std::string ProcessorModelFromCpuinfo(std::string_view cpuinfo);
// " Процессор " + model, or " Неизвестный процессор" when the model is empty.
std::string ProcessorText(std::string_view model);

struct MemoryFacts {
    std::uint64_t totalKb = 0;      // MemTotal
    std::uint64_t availableKb = 0;  // MemAvailable (MemFree on kernels without it)
    std::uint64_t swapFreeKb = 0;   // SwapFree
};
MemoryFacts MemoryFromMeminfo(std::string_view meminfo);

struct AboutFacts {
    std::string systemLine;
    std::string memoryLine1;  // total memory
    std::string memoryLine2;  // available memory and free swap
};

AboutFacts AboutFactsFrom(std::string_view osRelease, std::string_view kernelRelease,
                          std::string_view cpuinfo, std::string_view meminfo);
// Reads the files and the kernel release of this computer; a missing file counts as empty.
AboutFacts GatherAboutFacts();

}  // namespace kvilon
