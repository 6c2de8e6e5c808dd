#pragma once
// The steps of one calculation run, shared by the five entries.

#include <string>
#include <vector>

#include "calculation/pipeline.hpp"

namespace kvilon {

std::string Fmt(long double x, int decimals);
// The square root of an area; a negative area (negative flow or velocity typed) gives 0
// rather than a value that is not a number.
long double AreaRoot(long double x);

// The working values of the section being calculated.
struct SectionWork {
    long double qi = 0, vzi = 0, ke = 0, li = 0;
    long double d = 0, a = 0, b = 0, dei = 0, fi = 0, vi = 0;
    long double ntr = 0, k1 = 0, k2 = 0, kp = 0, ddi = 0, rei = 0, lamda = 0, ri = 0, rli = 0,
                ptr = 0;
};

// Whether a section's size is given ('d', 'c'), follows from a given velocity ('v') or is
// chosen from the standard sizes ('s', the design kinds).
char SizeVariantOf(const ShemRecord& s, bool respectFixMarks, bool design);

// The design's preliminary area (m2, at the section's velocity) and diameter (m).
struct PreliminarySize {
    long double fpi = 0, dri = 0;
};
PreliminarySize PreliminaryOf(long double qi, long double vzi);

// The duct of a section at the flow qi, as its size variant makes it: sizes and equivalent
// diameter (mm), area (m2), velocity (m/s).
struct DuctAtFlow {
    long double d = 0, a = 0, b = 0, dei = 0, fi = 0, vi = 0;
};
DuctAtFlow SizeAtFlow(const ShemRecord& s, char variant, long double qi);

// How an entry rounds the friction loss and labels the section loss line.
struct FrictionStyle {
    int riDecimals;  // -1: not rounded before rli is formed
    int rliDecimals;
    const char* rliLabel;
};

struct RunSteps {
    explicit RunSteps(CalcContext& c);
    // The head walk refers to the index and lists beside it.
    RunSteps(const RunSteps&) = delete;
    RunSteps& operator=(const RunSteps&) = delete;

    CalcContext& ctx;
    ResultsList verdict;
    SectionIndex index;      // sections by number: the numbers do not change during a run
    SectionIndex mestIndex;  // the local resistances' records by their section's number
    ParsedLists lists;       // the predecessor lists, which do not change during a run either
    HeadWalk heads;

    // Whether the run's lines are kept: the per-section lines are formed only then, as a
    // large network's quiet runs (trials, the solve, the balance) would spend most of their
    // time forming them.
    bool Tracing() const { return ctx.report.Keeping(); }
    void Line(const std::string& text, const std::string& formula = {});
    void Str4(const std::string& label, long double value, const std::string& unit);
    void Zag(const std::string& text);

    void StoreFlows();
    char SizeVariant(const ShemRecord& s, bool design) const;
    void SizeSection(const ShemRecord& s, SectionWork& w, bool design);
    void FrictionChain(SectionWork& w, const FrictionStyle& style);
    void StoreFriction(ShemRecord& s, const SectionWork& w);
    void SumLocalResistances();
    long double FixedLosses(std::int32_t number);
    void LocalLossChain(ShemRecord& s);
    void MarkHeadsUnknown();
    bool Propagate(long double startHead);
    long double MainLineLoss() const;
    // The leakage at the heads found and the fan's flow with it, `reserve` on top.
    void Leakage(long double reserve);
    // The fan's flow the verdict compares the passport's with.
    long double RequiredFlow() const;
    void LeakageVerdict();

    void Verdict(const std::string& text);
    // True when a section has a negative head (the block was written).
    bool NegativeHeadBlock(bool design);
    void ExcessHeadBlock();
    void VelocityBlock(bool tooFast, double limit, const std::vector<std::string>& advice);
    // The run's verdict, for the calculation table.
    // `works`: the verdict says the network will work (the look of the results follows it).
    CalcResult Calculated(bool works);
};

// A run that stopped with a message box's lines.
inline CalcResult Stopped(CalcOutcome status, std::vector<std::string> message,
                          std::optional<MainTab> tab = std::nullopt) {
    return {status, {}, std::move(message), tab};
}

}  // namespace kvilon
