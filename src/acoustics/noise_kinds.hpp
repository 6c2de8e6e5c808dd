#pragma once
// The fan classes and the terminal mounts as rows: each one's token in the sound data's JSON,
// its Russian wordings and its constants in one place, every conversion read from the rows.

#include <array>
#include <cstddef>
#include <string_view>

#include "acoustics/fan_sound.hpp"
#include "acoustics/noise_inputs.hpp"

namespace kvilon {

struct FanClassRow {
    FanClass value;
    const char* token;       // "class" of the sound data
    const char* title;       // the noise window's choice
    const char* reportText;  // the report's acoustic chapter
    // VDI 2081-1:2001 4.3: the specific sound power level L_WSM (dB), the shape constant c3
    // and the allowance of the blade-pass octave (dB).
    double specificLevel, c3, bladePassAllowance;
    bool usesBlades;  // the window asks for the number of blades
};
// In the order of FanClass.
inline constexpr std::array<FanClassRow, 3> kFanClasses = {{
    {FanClass::RadialBackward, "RR", "Радиальный, лопатки загнуты назад",
     "радиальный с лопатками, загнутыми назад (RR)", 34, 0.40, 0, false},
    {FanClass::DrumForward, "T", "Барабанный, лопатки загнуты вперед",
     "барабанный с лопатками, загнутыми вперед (T)", 36, 0.15, 0, false},
    {FanClass::AxialDiffuser, "AM", "Осевой с диффузором", "осевой с диффузором (AM)", 42, -0.60, 4,
     true},
}};

struct TerminalMountRow {
    TerminalMount value;
    const char* token;  // "terminal" of a room
    const char* title;  // the noise window's choice
    const char* cell;   // the rooms' table
};
// In the order of TerminalMount.
inline constexpr std::array<TerminalMountRow, 2> kTerminalMounts = {{
    {TerminalMount::Flush, "flush", "Заподлицо в потолке или стене", "заподлицо"},
    {TerminalMount::Free, "free", "Свободно в помещении", "свободно"},
}};

// The rows stand in the order of their enum, so a value is its row's index.
template <class Row, std::size_t N>
constexpr bool InEnumOrder(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    return true;
}
static_assert(InEnumOrder(kFanClasses) && InEnumOrder(kTerminalMounts));

template <class Row, std::size_t N, class E>
constexpr const Row& RowOf(const std::array<Row, N>& rows, E value) {
    return rows[static_cast<std::size_t>(value)];
}
// The row of the token, or none.
template <class Row, std::size_t N>
constexpr const Row* RowOfToken(const std::array<Row, N>& rows, std::string_view token) {
    for (const Row& row : rows)
        if (token == row.token) return &row;
    return nullptr;
}
// The window's choices, in the order of the enum.
template <class Row, std::size_t N>
constexpr std::array<const char*, N> TitlesOf(const std::array<Row, N>& rows) {
    std::array<const char*, N> titles{};
    for (std::size_t i = 0; i < N; ++i) titles[i] = rows[i].title;
    return titles;
}

}  // namespace kvilon
