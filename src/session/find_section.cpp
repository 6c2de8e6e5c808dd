/*
 * Reads the typed text as a section number and returns the first Shem row with that number. When
 * the text is no number, or no row has it, the user is told in a message box.
 */
#include "session/find_section.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include "support/text.hpp"

namespace kvilon {

std::optional<std::size_t> FindSectionAsked(const Table<ShemRecord>& shem, std::string_view typed,
                                            UserInterface& ui, const char* title) {
    const std::string text = Trim(std::string(typed));
    std::int32_t number = 0;
    // from_chars accepts only a whole int32 with an optional minus sign. Inputs such as "12a",
    // "+12" or a value past the int32 range all fail and get the same message.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        ui.ShowMessageBox(
            {"|Введите номер участка.|", button::kOkCyrillic, title, Picture::Information});
        return std::nullopt;
    }
    for (std::size_t i = 0; i < shem.rows.size(); ++i)
        if (shem.rows[i].N_uch == number) return i;
    ui.ShowMessageBox({"|Участка № " + std::to_string(number) + " в схеме нет.|",
                       button::kOkCyrillic, title, Picture::Information});
    return std::nullopt;
}

}  // namespace kvilon
