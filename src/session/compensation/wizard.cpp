/*
 * Keeps the state of the compensation wizard for one scheme row: the page shown, each page's
 * computed result, and what "Применить" writes. The input and opening lines are computed once in
 * the constructor and reused by every page. Calculate fills one page's result and moves to that
 * page. Next and Back move between the section pages. Apply writes into a workspace from whatever
 * page is current. noise_ is supplied by the caller through SetNoise and only read here.
 */
#include "session/compensation/wizard.hpp"

#include <algorithm>

#include "session/compensation/apply_change.hpp"

namespace kvilon {

CompensationWizard::CompensationWizard(const Workspace& ws, std::size_t row)
    : in_(CompensationInputOf(ws, row)), row_(row), opening_(OpeningLines(in_.section)) {}

void CompensationWizard::Calculate(CompensationWay way, UserInterface& ui) {
    switch (way) {
        case CompensationWay::Section: {
            SectionSearch found = SearchSection(in_, ui);
            // A cancelled rectangular search drops any earlier search result and leaves the page
            // unchanged, so the wizard stays on the way choice.
            if (found.cancelled) {
                search_ = SectionSearch{};
                return;
            }
            search_ = std::move(found);
            page_ = WizardPage::Sections;
            return;
        }
        case CompensationWay::Diaphragm:
            diaphragm_ = Diaphragm(in_);
            page_ = WizardPage::Diaphragm;
            return;
        case CompensationWay::Valve:
            valve_ = Valve(in_);
            page_ = WizardPage::Valve;
            return;
        case CompensationWay::Gate:
            gate_ = Gate(in_);
            page_ = WizardPage::Gate;
            return;
        case CompensationWay::Conical:
            conical_ = Conical(in_);
            page_ = WizardPage::Conical;
            return;
    }
}

void CompensationWizard::Back() {
    // From Confirm, Back returns to the candidate list; from any other page it returns to the way
    // choice.
    page_ = page_ == WizardPage::Confirm ? WizardPage::Sections : WizardPage::Ways;
}

bool CompensationWizard::Next(std::size_t selected) {
    if (page_ != WizardPage::Sections || search_.candidates.empty()) return false;
    // An index past the list selects the last candidate instead of failing.
    chosen_ = std::min(selected, search_.candidates.size() - 1);
    confirm_ = ConfirmText(in_, search_.round, search_.candidates[chosen_]);
    page_ = WizardPage::Confirm;
    return true;
}

bool CompensationWizard::CanApply() const {
    switch (page_) {
        case WizardPage::Confirm:
            return chosen_ < search_.candidates.size();
        case WizardPage::Diaphragm:
        case WizardPage::Gate:
            return true;
        case WizardPage::Valve:
            return !valve_.entries.empty();
        case WizardPage::Conical:
            return !conical_.variants.empty();
        default:
            return false;
    }
}

bool CompensationWizard::Apply(Workspace& ws, std::size_t selected) const {
    // The row bound is checked against the workspace being written, which may differ from the one
    // the wizard was built from.
    if (!CanApply() || row_ >= ws.scheme.Shem.Size()) return false;
    switch (page_) {
        case WizardPage::Confirm:
            // Confirm is only reached through Next, which keeps chosen_ within the candidates;
            // CanApply checks this again.
            ApplySection(ws, row_, search_.round, search_.candidates[chosen_]);
            return true;
        case WizardPage::Diaphragm:
            ApplyDevice(ws, row_, DiaphragmRecord(diaphragm_));
            return true;
        case WizardPage::Valve:
            if (selected >= valve_.entries.size()) return false;
            ApplyDevice(ws, row_, ValveRecord(valve_, selected));
            return true;
        case WizardPage::Gate:
            ApplyDevice(ws, row_, GateRecord(gate_, in_.Round()));
            return true;
        case WizardPage::Conical:
            if (selected >= conical_.variants.size()) return false;
            ApplyDevice(ws, row_, ConicalRecord(conical_, selected));
            return true;
        default:
            return false;
    }
}

std::vector<const WayNoise*> CompensationWizard::NoiseOf(WizardPage page) const {
    const CompensationWay way = page == WizardPage::Diaphragm ? CompensationWay::Diaphragm
                                : page == WizardPage::Valve   ? CompensationWay::Valve
                                : page == WizardPage::Gate    ? CompensationWay::Gate
                                : page == WizardPage::Conical ? CompensationWay::Conical
                                                              : CompensationWay::Section;
    std::vector<const WayNoise*> ways;
    for (const WayNoise& w : noise_)
        if (w.way == way) ways.push_back(&w);  // no way of noise_ is the section search
    return ways;
}

}  // namespace kvilon
