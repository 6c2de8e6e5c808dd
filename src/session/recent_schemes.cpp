/*
 * Keeps the recent-schemes list as plain text, one path per line, in a file in the config folder,
 * and builds the strings the window shows. RecentWith and RecentWithout take the list by value and
 * return the new one, which the caller writes back with WriteRecentSchemes. Reading drops empty
 * lines, lines with control characters and repeats, and stops at the limit.
 */
#include "session/recent_schemes.hpp"

#include <algorithm>

#include "support/regular_file.hpp"
#include "support/safe_file.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

// Beside ravo.cfg, whose one line other programs read too.
constexpr const char* kRecentFile = "recent-schemes";

bool IsSchemeName(const fs::path& path) {
    // The extension is compared without regard to case, so ".SXM" counts too.
    return EqualsNoCase(path.extension().string(), ".sxm");
}

}  // namespace

std::string WindowTitle(const std::string& schemeFile) {
    if (schemeFile.empty()) return "Квилон";
    // Only the file name is shown; "[*]" is left for the window to replace with its changed mark.
    return fs::path(schemeFile).filename().string() + "[*] — Квилон";
}

std::vector<std::string> RecentWith(std::vector<std::string> recent, const std::string& path) {
    // Removing first and then inserting at the front moves an existing entry to the top instead of
    // repeating it. Entries past the tenth are then cut.
    recent = RecentWithout(std::move(recent), path);
    recent.insert(recent.begin(), path);
    if (recent.size() > kRecentSchemesLimit) recent.resize(kRecentSchemesLimit);
    return recent;
}

std::vector<std::string> RecentWithout(std::vector<std::string> recent, const std::string& path) {
    std::erase(recent, path);
    return recent;
}

std::vector<std::string> ReadRecentSchemes(const fs::path& configFolder) {
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text;
    // The read is capped at 64 KiB; whatever ReadRegularFile does not deliver gives an empty list.
    if (!ReadRegularFile(configFolder / kRecentFile, text, kMaxBytes)) return {};
    std::vector<std::string> recent;
    std::size_t start = 0;
    while (start < text.size() && recent.size() < kRecentSchemesLimit) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // A trailing "\r" from a Windows line ending is below 0x20, so such lines are skipped as
        // well.
        const bool control = std::any_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        if (line.empty() || control) continue;
        // A repeated path keeps its first position, and the limit counts distinct paths only.
        if (std::find(recent.begin(), recent.end(), line) == recent.end()) recent.push_back(line);
    }
    return recent;
}

bool WriteRecentSchemes(const fs::path& configFolder, const std::vector<std::string>& recent) {
    std::string text;
    for (const std::string& path : recent)
        if (path.find('\n') == std::string::npos) text += path + "\n";
    return WriteFileReplacing(configFolder / kRecentFile, text).Ok();
}

std::string RecentMenuText(std::size_t index, const std::string& path) {
    std::string name;
    for (char c : fs::path(path).filename().string()) {
        // Each "&" is doubled so the menu shows it instead of taking it as the accelerator mark.
        if (c == '&') name += '&';
        name += c;
    }
    const std::string number = std::to_string(index + 1);
    // Ten items: 1..9 and 0 as their Alt letters.
    const std::string letter = index + 1 < 10 ? number : index + 1 == 10 ? "1&0" : number;
    return (index + 1 < 10 ? "&" + letter : letter) + " " + name;
}

std::optional<std::string> DroppedScheme(const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (!p.empty() && IsSchemeName(p)) return p;
    return std::nullopt;
}

}  // namespace kvilon
