#pragma once
// The tabs of the main window, by index: where a calculation sends the user is part of its
// outcome, so the calculation names them without knowing the window.

namespace kvilon {

// The network diagram follows the calculation table.
enum class MainTab {
    Parameters = 0,
    Floors = 1,
    Sections = 2,
    Resistances = 3,
    CalculationTable = 4,
    NetworkDiagram = 5
};

}  // namespace kvilon
