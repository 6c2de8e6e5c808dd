#include "support/system_facts.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// os-release values are shell words: optionally quoted, with backslash escapes.
std::string Unquote(std::string_view value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return std::string(value);
}

std::optional<std::string> OsReleaseValue(std::string_view osRelease, std::string_view key) {
    for (std::string_view line : Lines(osRelease)) {
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=')
            return Unquote(line.substr(key.size() + 1));
    }
    return std::nullopt;
}

// The value after "key<blanks>:" of a cpuinfo line, when the line has that key.
std::optional<std::string> CpuinfoValue(std::string_view line, std::string_view key) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (Trim(line.substr(0, colon)) != key) return std::nullopt;
    return Trim(line.substr(colon + 1));
}

std::string CollapseBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::optional<std::uint64_t> MeminfoKb(std::string_view meminfo, std::string_view key) {
    for (std::string_view line : Lines(meminfo)) {
        auto value = CpuinfoValue(line, key);
        if (!value) continue;
        std::uint64_t kb = 0;
        bool digits = false;
        for (char c : *value) {
            if (c < '0' || c > '9') break;
            kb = kb * 10 + static_cast<std::uint64_t>(c - '0');
            digits = true;
        }
        if (digits) return kb;
    }
    return std::nullopt;
}

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string OsNameFromOsRelease(std::string_view osRelease) {
    if (auto pretty = OsReleaseValue(osRelease, "PRETTY_NAME"); pretty && !pretty->empty())
        return *pretty;
    std::string name = OsReleaseValue(osRelease, "NAME").value_or("");
    std::string version = OsReleaseValue(osRelease, "VERSION").value_or("");
    if (name.empty()) return "Linux";
    return version.empty() ? name : name + " " + version;
}

std::string ProcessorModelFromCpuinfo(std::string_view cpuinfo) {
    for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"}) {
        for (std::string_view line : Lines(cpuinfo)) {
            auto value = CpuinfoValue(line, key);
            if (value && !value->empty()) return CollapseBlanks(*value);
        }
    }
    return "";
}

std::string ProcessorText(std::string_view model) {
    if (model.empty()) return " Неизвестный процессор";
    return " Процессор " + std::string(model);
}

MemoryFacts MemoryFromMeminfo(std::string_view meminfo) {
    MemoryFacts facts;
    facts.totalKb = MeminfoKb(meminfo, "MemTotal").value_or(0);
    facts.availableKb =
        MeminfoKb(meminfo, "MemAvailable").value_or(MeminfoKb(meminfo, "MemFree").value_or(0));
    facts.swapFreeKb = MeminfoKb(meminfo, "SwapFree").value_or(0);
    return facts;
}

AboutFacts AboutFactsFrom(std::string_view osRelease, std::string_view kernelRelease,
                          std::string_view cpuinfo, std::string_view meminfo) {
    AboutFacts facts;
    facts.systemLine = OsNameFromOsRelease(osRelease);
    if (!kernelRelease.empty()) facts.systemLine += ", Linux " + std::string(kernelRelease);
    facts.systemLine += ProcessorText(ProcessorModelFromCpuinfo(cpuinfo));
    const MemoryFacts memory = MemoryFromMeminfo(meminfo);
    facts.memoryLine1 = FormatGrouped(0, 0, static_cast<long double>(memory.totalKb)) +
                        " Кб Оперативной памяти свободно";
    facts.memoryLine2 =
        FormatGrouped(0, 0, static_cast<long double>(memory.availableKb + memory.swapFreeKb)) +
        " Кб Физической памяти свободно";
    return facts;
}

AboutFacts GatherAboutFacts() {
    std::string osRelease = ReadWholeFile("/etc/os-release");
    if (osRelease.empty()) osRelease = ReadWholeFile("/usr/lib/os-release");
    std::string kernel;
    if (utsname names{}; uname(&names) == 0) kernel = names.release;
    return AboutFactsFrom(osRelease, kernel, ReadWholeFile("/proc/cpuinfo"),
                          ReadWholeFile("/proc/meminfo"));
}

}  // namespace kvilon
