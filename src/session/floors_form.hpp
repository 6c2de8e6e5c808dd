#pragma once
// The floors tab ("Этажи", natural ventilation): its controls as the user left them, the
// floors grid, and the operations that move them between the tab and Param and Etaz.
// The tab holds its edits until it is stored (leaving the tab, a calculation, a save).

#include <string>
#include <vector>

#include "workspace/workspace.hpp"

namespace kvilon {

// The values typed on the floors tab.
struct FloorFields {
    double storeys = 0;
    double chimney = 0, slab = 0, atticHeight = 0, basementHeight = 0, storeyHeight = 0;
    bool attic = false, basement = false, equalStoreys = false, deflector = false;
    double windSpeed = 0;

    bool operator==(const FloorFields&) const = default;
};

class FloorsForm {
  public:
    struct Row {
        std::string name;
        std::string height;  // as the grid shows it

        bool operator==(const Row&) const = default;
    };

    FloorFields fields;
    int shape = -1;  // deflector shape: 0 round, 1 rectangular, -1 none chosen
    bool windEnabled = false;
    std::vector<Row> rows;

    bool operator==(const FloorsForm&) const = default;

    // The tab as it shows right after the scheme was opened (ObnulEV, ObnovEV).
    static FloorsForm Of(const Workspace& ws);

    // ObnulEV: clears the tab and refills its fields from Param.
    void ObnulEV(const Workspace& ws);
    // ObnovEV: enables the wind speed by the deflector box and rebuilds the grid.
    void ObnovEV(const Table<EtazRecord>& etaz);
    // NapolnSetkaEtaz: the grid rows from the fields, with the heights stored in Etaz.
    void NapolnSetkaEtaz(const Table<EtazRecord>& etaz);
    // ZapisEV: stores the tab into Param and Etaz; the scheme is changed and outdated.
    void ZapisEV(Workspace& ws) const;
};

// The grid's row names of storeys are numbers; these two are not.
bool IsStoreyRow(const std::string& name);

}  // namespace kvilon
