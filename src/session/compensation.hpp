#pragma once
// Absorbing the excess head of an end section: a smaller duct found by search, or one of four
// throttling devices sized for it. Every page of the wizard is computed here as plain data;
// the window shows the texts and lists and forwards the user's choices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// What the computations read: the current section's results, the density and the kind.
struct CompensationInput {
    ShemRecord section;
    long double ro = 1.2;
    int calcKind = 0;

    bool Round() const;
};
CompensationInput CompensationInputOf(const Workspace& ws, std::size_t row);

// The two lines at the top of the first page.
std::array<std::string, 2> OpeningLines(const ShemRecord& section);

// The coefficient a device needs so that its loss equals the excess head.
long double RequiredEps(const ShemRecord& section);

// ---- A smaller duct -----------------------------------------------------------------------

struct SectionCandidate {
    double d = 0;  // round
    double a = 0, b = 0;  // rectangular
    long double v = 0;
    std::string text;  // the line of the drop-down list
};

struct SectionSearch {
    bool round = true;
    bool cancelled = false;  // the rectangular search was cancelled: the wizard stays on p1
    std::vector<SectionCandidate> candidates;
    std::string message;  // LabelSoob
    std::string button;   // "Далее >>", or "Отмена" without candidates
};

inline constexpr const char* kNextCaption = "Далее >>";
inline constexpr const char* kCancelCaption = "Отмена";
inline constexpr const char* kSearchCancelled = "|Расчет отменен.|";

SectionSearch SearchRound(const CompensationInput& in);
// Steps the progress window of `ui` once per width and stops when the user cancels.
SectionSearch SearchRect(const CompensationInput& in, UserInterface& ui);
// The search of the section's shape.
SectionSearch SearchSection(const CompensationInput& in, UserInterface& ui);

// Page p3: the chosen section, its warnings and what "Применить" will do.
std::string ConfirmText(const CompensationInput& in, bool round, const SectionCandidate& c);

// ---- Throttling devices -------------------------------------------------------------------

struct DiaphragmPage {
    long double eps = 0;  // clamped to 0 .. 1000000
    double d0 = 0;        // hole, mm
    std::string text;
};
DiaphragmPage Diaphragm(const CompensationInput& in);

struct ValveEntry {
    int n = 0;        // leaves
    double angle = 0; // whole degrees
    std::string text;
};
struct ValvePage {
    long double eps = 0;
    std::vector<ValveEntry> entries;
    std::string text;
};
ValvePage Valve(const CompensationInput& in);

struct GatePage {
    long double eps = 0;  // clamped to 0 .. 1000000
    double h = 0;         // lift, mm
    std::string text;
};
GatePage Gate(const CompensationInput& in);

struct ConicalVariant {
    double alf = 0, d2 = 0;
    long double dP = 0;
    long double eps = 0;  // the coefficient of the element with this angle and hole
    std::string text;
};
struct ConicalPage {
    std::vector<ConicalVariant> variants;
    std::string message;  // LabelSoob5
};
ConicalPage Conical(const CompensationInput& in);

// ---- What "Применить" writes --------------------------------------------------------------

// The section takes the candidate's size and keeps it (zad "d").
void ApplySection(Workspace& ws, std::size_t row, bool round, const SectionCandidate& c);
// A new Mest record on the section, numbered one above the highest n_zap; Mest sorted.
// Returns its index after the sort.
std::size_t ApplyDevice(Workspace& ws, std::size_t row, MestRecord device);

MestRecord DiaphragmRecord(const DiaphragmPage& page);
MestRecord ValveRecord(const ValvePage& page, std::size_t entry);
MestRecord GateRecord(const GatePage& page, bool round);
MestRecord ConicalRecord(const ConicalPage& page, std::size_t variant);

enum class CompensationWay { Section = 0, Diaphragm, Valve, Gate, Conical };

// The way's entry `index` (0 for the diaphragm and the gate, which have no list) computed
// for the section as the tables hold it and applied: a short description of what was
// added or changed, or nothing when the way's list has no such entry.
std::optional<std::string> ApplyWay(Workspace& ws, std::size_t row, CompensationWay way,
                                    std::size_t index, UserInterface& ui);

// Every end section with excess head, balanced by one way (its first entry), from the
// results of one calculation; the caller recalculates once afterwards.
struct EndCompensation {
    std::int32_t section = 0;
    double before = 0;  // napor before
    std::string added;  // empty: the way found nothing for it
};
std::vector<EndCompensation> CompensateAllEnds(Workspace& ws, CompensationWay way,
                                               UserInterface& ui);
// The end sections the main window's button would compensate.
bool NeedsCompensation(const ShemRecord& s);

// "Компенсировать все концевые участки…": the way asked of the user (nothing when cancelled).
std::optional<CompensationWay> AskWayForAllEnds(UserInterface& ui);
// What was done, with the heads of the recalculated tables: one line per section, at most
// `lines` of them, then how many more.
std::string AllEndsReport(const std::vector<EndCompensation>& done, const Table<ShemRecord>& shem,
                          std::size_t lines = 15);
inline constexpr const char* kAllEndsCaption = "Компенсация избыточного давления";
inline constexpr const char* kNoExcessAnywhere =
    "|Ни на одном концевом участке нет избыточного давления.|Компенсация не требуется.|";

// ---- The wizard ---------------------------------------------------------------------------

// TVDros without its window: the page shown, the computed pages and what to apply.
class CompensationWizard {
  public:
    CompensationWizard(const Workspace& ws, std::size_t row);

    int Page() const { return page_; }  // 1 .. 7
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

  private:
    CompensationInput in_;
    std::size_t row_;
    std::array<std::string, 2> opening_;
    int page_ = 1;
    SectionSearch search_;
    std::string confirm_;
    std::size_t chosen_ = 0;
    DiaphragmPage diaphragm_;
    ValvePage valve_;
    GatePage gate_;
    ConicalPage conical_;
};

}  // namespace kvilon
