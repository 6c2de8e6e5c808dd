#pragma once
// The compensation wizard without its window: which page it shows, what each page computed
// and what "Применить" will write.

#include <array>
#include <cstddef>
#include <string>

#include "session/compensation/device_sizing.hpp"
#include "session/compensation/noise_choice.hpp"
#include "session/compensation/section_search.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

// The pages of the wizard, p1 to p7 in the window.
enum class WizardPage {
    Ways = 1,   // the opening lines and the choice of a way
    Sections,   // the candidates of the smaller-section search
    Confirm,    // the chosen section, its warnings
    Diaphragm,  // each device's sizing
    Valve,
    Gate,
    Conical,
};

// TVDros without its window: the page shown, the computed pages and what to apply.
class CompensationWizard {
  public:
    CompensationWizard(const Workspace& ws, std::size_t row);

    WizardPage Page() const { return page_; }
    const std::array<std::string, 2>& Opening() const { return opening_; }
    const CompensationInput& Input() const { return in_; }
    std::size_t Row() const { return row_; }

    // "Рассчитать" on p1 with the chosen way.
    void Calculate(CompensationWay way, UserInterface& ui);
    // "<<  Назад".
    void Back();
    // "Далее >>" on p2 with the selected entry: false when the button reads "Отмена" and the
    // wizard closes.
    bool Next(std::size_t selected);
    // Whether "Применить" is enabled on the current page.
    bool CanApply() const;

    const SectionSearch& Search() const { return search_; }
    const std::string& Confirm() const { return confirm_; }
    std::size_t ChosenCandidate() const { return chosen_; }
    const DiaphragmPage& DiaphragmResult() const { return diaphragm_; }
    const ValvePage& ValveResult() const { return valve_; }
    const GatePage& GateResult() const { return gate_; }
    const ConicalPage& ConicalResult() const { return conical_; }

    // "Применить" on the current page with the selected entry of its list (p5, p7): writes
    // into the scheme. False when there is nothing to apply.
    bool Apply(Workspace& ws, std::size_t selected) const;

    // The room's level after each device way, computed once for the section when the scheme
    // has noise data; the pages show it without computing again.
    void SetNoise(std::vector<WayNoise> ways) { noise_ = std::move(ways); }
    bool HasNoise() const { return !noise_.empty(); }
    // The ways of a device page in the order of its list (the entries that did not
    // calculate left out); none for the other pages.
    std::vector<const WayNoise*> NoiseOf(WizardPage page) const;

  private:
    CompensationInput in_;
    std::size_t row_;
    std::array<std::string, 2> opening_;
    WizardPage page_ = WizardPage::Ways;
    SectionSearch search_;
    std::string confirm_;
    std::size_t chosen_ = 0;
    DiaphragmPage diaphragm_;
    ValvePage valve_;
    GatePage gate_;
    ConicalPage conical_;
    std::vector<WayNoise> noise_;
};

}  // namespace kvilon
