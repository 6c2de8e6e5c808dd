#pragma once
// The noise of a calculated scheme: the fan's sound along every path from the fan to each
// end section, section by section in flow order, with what each element takes away and adds
// band by band, and the level in the room an end section serves.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "acoustics/bands.hpp"
#include "acoustics/fan_sound.hpp"
#include "acoustics/noise_inputs.hpp"
#include "acoustics/noise_kinds.hpp"
#include "calculation/pipeline.hpp"
#include "solve/actual_flows.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct NoiseElement {
    NoiseElementKind what = NoiseElementKind::Duct;
    int code = 0;  // the local resistance's kind; 0 when the network itself makes it
    Spectrum attenuation{};
    PartialSpectrum regenerated{};
    // The formula of the regenerated noise where the sources offer more than one.
    std::string method{};
};

struct SectionNoise {
    std::int32_t N_uch = 0;
    std::vector<NoiseElement>
        elements{};    // in flow order: junction, fittings, duct, terminal, room
    Spectrum lwEnd{};  // sound power leaving the section (before any room)
    std::optional<std::int32_t> feeder{};  // the section the sound comes from; none at the fan
};

// The element of a path that adds most at the room: its section, its place among the
// section's elements, and the band.
struct LoudestSource {
    std::int32_t N_uch = 0;
    std::size_t element = 0;
    std::size_t band = 0;
    double atRoom = 0;  // dB of sound power it brings to the outlet in that band
};

struct RoomNoise {
    std::int32_t N_uch = 0;
    Spectrum lp{};
    double dba = 0;
    int nr = 0;
    NoiseLimit limit{};
    bool ok = true;
    std::vector<std::size_t> failingBands{};  // bands above the limit's curve
    // dB above the limit's curve per band (0 within it): what a silencer must take away.
    Spectrum overLimit{};
    std::optional<LoudestSource> loudest{};
};

// "250, 500 Гц": the bands of a room above its limit; empty within it.
std::string FailingBandsText(const RoomNoise& room);

struct SchemeNoise {
    Spectrum fan{};
    bool fanAssumed = false;  // no sound data: the estimate for a radial fan at 1450 min-1
    FanDuty duty{};
    std::vector<SectionNoise> sections{};  // table order
    std::vector<RoomNoise> rooms{};        // table order of their sections
    // Rooms of the inputs that serve no end section of the scheme, said and left out.
    std::vector<std::string> notes{};
    // The place of each section number in `sections`, as the walk leaves it.
    std::unordered_map<std::int32_t, std::size_t> index{};

    const SectionNoise* Section(std::int32_t number) const;
};

// The duty the calculation gives and the velocities the sections carry.
struct NoiseConditions {
    double airDensity = kAirDensity;
    double fanFlow = 0;      // m3/h
    double fanPressure = 0;  // Pa
    // Per section number, when not the velocity the calculation stored (the actual flows).
    std::unordered_map<std::int32_t, double> velocities{};
};
// The duty and velocities of the actual flows.
NoiseConditions ConditionsOf(const ActualFlows& flows, double airDensity);

// The duty the noise is computed at, as both programs choose it: the design flows (the fan at
// the total flow and the main line's loss), or, with the fan's curve, the flows the network
// actually gets on it. A curve that finds no solve leaves the design flows, said by
// `flowsNotFound`.
struct NoiseDuty {
    NoiseConditions conditions{};
    bool actualFlows = false;
    bool flowsNotFound = false;
};
NoiseDuty NoiseDutyOf(const Workspace& ws, double designFlow, double designPressure);

// `scheme` as the calculation left it (sizes, velocities, coefficients stored).
SchemeNoise NoiseOfScheme(const Scheme& scheme, const NoiseInputs& inputs,
                          const NoiseConditions& conditions);

// `ws` calculated (its tables keep the results, no report), then its noise at the duty
// NoiseDutyOf chooses; no noise when the calculation stops.
struct CalculatedNoise {
    CalcResult result{};
    NoiseDuty duty{};
    std::optional<SchemeNoise> noise{};
};
CalculatedNoise CalculateNoise(Workspace& ws, const NoiseInputs& inputs);
// The noise of `ws` just calculated, with the values its calculation left (`result` unset).
CalculatedNoise NoiseOfCalculated(const Workspace& ws, const CalcValues& values,
                                  const NoiseInputs& inputs);

}  // namespace kvilon
