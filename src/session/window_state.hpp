#pragma once
// What the main window remembers between commands that is no input of a calculation.

#include <filesystem>
#include <string>

namespace kvilon {

struct WindowState {
    std::string helpTopic;               // the topic F1 shows now
    std::filesystem::path dialogFolder;  // the folder of the file last chosen in a file dialog
};

}  // namespace kvilon
