#pragma once
// The "Характеристики схемы" and "Этажи" tabs: what they show and how their edits are stored.

#include <cstddef>

#include "session/first_tab.hpp"
#include "session/session_core.hpp"

namespace kvilon {

class ParameterForms {
  public:
    explicit ParameterForms(SessionCore& core) : c_(core) {}

    // The first tab: its fields show the current values of the kind.
    FirstTabFields FirstTab() const { return FirstTabValues(c_.ws.state); }
    // An edit of a field: the four fields as shown are stored, unless a field changed to a
    // value no air can have (refused, false); see CheckFirstTab.
    bool StoreFirstTab(const FirstTabFields& shown);
    // A click in the kind selector: Param takes the kind; both tabs are refilled.
    void KindChange(int kind);
    // The density button, with the temperature field as shown: stored as typed, with the
    // density of air at it where the formula gives a positive one.
    void DensityButton(double temperature);

    // The floors tab.
    const FloorsForm& Floors() const { return c_.floors; }
    // A change of the storey count, a height, a check box or the wind speed.
    void FloorsEdited(const FloorFields& typed);
    void DeflectorShapeChosen(int shape);
    // "Ввод высот и участков" on a grid row.
    void EditFloorHeight(std::size_t row);
    // ObnulEV: the floors tab cleared and refilled from Param.
    void ObnulEV() { c_.ObnulEV(); }
    // ObnovEV: the wind speed enabled by the deflector box, the floors grid rebuilt.
    void ObnovEV() { c_.ObnovEV(); }
    // ZapisEV: the floors tab stored into Param and Etaz.
    void ZapisEV() { c_.ZapisEV(); }

  private:
    SessionCore& c_;
};

}  // namespace kvilon
