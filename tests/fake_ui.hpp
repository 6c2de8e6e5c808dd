#pragma once
// A scripted user interface for tests: records every message box and answers with the
// buttons prepared in `answers` (the first button once they run out).

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "workspace/user_interface.hpp"

namespace kvilon {

class FakeUserInterface : public NoWindows {
  public:
    std::vector<Message> boxes;
    std::deque<int> answers;
    int resultsShown = 0;
    std::vector<MainTab> tabs;
    std::vector<std::filesystem::path> opened;
    bool openSucceeds = true;

    int ShowMessageBox(const Message& message) override {
        boxes.push_back(message);
        if (answers.empty()) return 1;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowResults(const ResultsList&) override { ++resultsShown; }

    // Answers of the file and floor dialogs, in order; nothing (cancel) once they run out.
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<double>> heights;
    std::vector<std::string> fileDialogs;    // "save:<folder>" or "open:<title>"
    std::vector<std::string> dialogFolders;  // where each file dialog started
    std::optional<std::string> AskSaveFile(const std::string& folder, const std::string&,
                                           const std::string&) override {
        fileDialogs.push_back("save:" + folder);
        dialogFolders.push_back(folder);
        return Next(files);
    }
    std::optional<std::string> AskOpenFile(const std::string& title, const std::string& folder,
                                           const std::string&) override {
        fileDialogs.push_back("open:" + title);
        dialogFolders.push_back(folder);
        return Next(files);
    }
    std::optional<double> AskFloorHeight(const std::string& caption, double,
                                         bool editable) override {
        floorDialogs.push_back(caption + (editable ? "" : " (read-only)"));
        return Next(heights);
    }
    std::vector<std::string> floorDialogs;

    template <class T>
    static std::optional<T> Next(std::deque<std::optional<T>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
    void SwitchToTab(MainTab tab) override { tabs.push_back(tab); }
    bool OpenDocument(const std::filesystem::path& path) override {
        opened.push_back(path);
        return openSucceeds;
    }

    // The text of the only message box shown; "" when none, "<n boxes>" when several.
    std::string OnlyText() const {
        if (boxes.empty()) return "";
        if (boxes.size() > 1) return "<" + std::to_string(boxes.size()) + " boxes>";
        return boxes.front().text;
    }
};

}  // namespace kvilon
