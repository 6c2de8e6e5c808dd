#include "acoustics/scheme_noise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <tuple>

#include "acoustics/path_elements.hpp"
#include "calculation/quiet_run.hpp"
#include "resistances/kind.hpp"
#include "solve/fan_curve.hpp"
#include "solve/scheme_request.hpp"
#include "workspace/network_model.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {

std::string FailingBandsText(const RoomNoise& room) {
    std::string text;
    for (std::size_t b : room.failingBands)
        text += (text.empty() ? "" : ", ") + std::to_string(static_cast<int>(kBands[b]));
    return text.empty() ? text : text + " Гц";
}

namespace {

constexpr double kPi = std::numbers::pi;

// VDI 2081-2 1.1: an A-weighted limit as band limits, L_A + K_A.
constexpr Spectrum kDbaToBands = {21, 11, 4, -2, -5, -6, -6, -4};

struct SectionFacts {
    DuctShape shape;
    double area = 0;
    double velocity = 0;
    double flow = 0;
};

SectionFacts FactsOf(const ShemRecord& s, const NoiseConditions& conditions) {
    SectionFacts f;
    f.shape.round = s.Konfig == kRound;
    f.shape.d = s.D / 1000;
    f.shape.a = s.A / 1000;
    f.shape.b = s.B / 1000;
    f.area = s.fi > 0 ? s.fi : f.shape.Area();
    f.velocity = s.vi;
    f.flow = s.qi;
    if (auto v = conditions.velocities.find(s.N_uch); v != conditions.velocities.end()) {
        f.velocity = v->second;
        f.flow = s.vi > 0 ? s.qi * f.velocity / s.vi : 0;
    }
    return f;
}

// The diameter the fitting formulas take: the bore, or a round duct's of the same area.
double DiameterOf(const SectionFacts& f) {
    return f.shape.round && f.shape.d > 0 ? f.shape.d : std::sqrt(4 * f.area / kPi);
}

AcousticRole RoleOf(const MestRecord& m) {
    const KindDescriptor* kind = FindKind(m.cod);
    return kind ? kind->acoustic : AcousticRole::None;
}

class NoiseWalk {
  public:
    NoiseWalk(const Scheme& scheme, const NoiseInputs& inputs, const NoiseConditions& conditions)
        : shem_(scheme.Shem.rows),
          mest_(scheme.Mest.rows),
          inputs_(inputs),
          conditions_(conditions),
          tree_(scheme.Shem),
          siblings_(shem_.size() + 1),
          reach_(shem_.size()) {
        for (const MestRecord& m : mest_) {
            mestOf_[m.N_uch].push_back(&m);
            // The first junction record naming a section in table order is its junction.
            if (RoleOf(m) == AcousticRole::Junction)
                for (std::int32_t n : {m.np, m.no, m.N_uch}) junctionCode_.try_emplace(n, m.cod);
        }
        for (const RoomInput& room : inputs_.rooms) roomOf_.try_emplace(room.N_uch, &room);
    }

    SchemeNoise Run() {
        SchemeNoise result;
        result.fanAssumed = !inputs_.fan;
        result.duty = {conditions_.fanFlow, conditions_.fanPressure};
        const FanSoundInput fan = inputs_.fan.value_or(FanSoundInput{});
        result.duty.rpm = fan.rpm;
        result.duty.blades = fan.blades;
        if (fan.spectrum) {
            result.fan = *fan.spectrum;
        } else if (result.duty.flow > 0 && result.duty.pressure > 0) {
            result.fan = VdiFanSound(fan.fanClass, result.duty).normalised;
        } else {
            result.fan = Flat(0);  // no duty, no fan to hear: the floor of the path sheets
        }
        // From the fan out, every section after the one feeding it; a loop is not reached.
        std::vector<std::optional<SectionNoise>> done(shem_.size());
        for (std::size_t i : tree_.PreOrder()) {
            const std::optional<std::size_t> parent = ParentOf(i);
            const Spectrum in = parent ? done[*parent]->lwEnd : result.fan;
            done[i] = SectionOf(i, parent, in);
            if (parent) done[i]->feeder = shem_[*parent].N_uch;
            Gather(i, *done[i]);
        }
        for (std::size_t i = 0; i < shem_.size(); ++i) {
            if (!done[i]) continue;
            result.sections.push_back(*done[i]);
            result.index.try_emplace(shem_[i].N_uch, result.sections.size() - 1);
            if (const RoomInput* room = RoomInputOf(shem_[i].N_uch); room && IsEndSection(shem_[i]))
                result.rooms.push_back(RoomOf(i, *room, done));
        }
        for (const RoomInput& room : inputs_.rooms) {
            const long at = tree_.RowOf(room.N_uch);
            const char* why =
                at < 0 ? "нет такого участка"
                : !IsEndSection(shem_[static_cast<std::size_t>(at)]) ? "участок не концевой"
                : !done[static_cast<std::size_t>(at)] ? "участок не связан с вентилятором"
                                                      : nullptr;
            if (why)
                result.notes.push_back("помещение участка " + std::to_string(room.N_uch) + ": " +
                                       why + ", не учтено");
        }
        return result;
    }

  private:
    SectionNoise SectionOf(std::size_t i, std::optional<std::size_t> parent, const Spectrum& in) {
        const ShemRecord& s = shem_[i];
        const SectionFacts f = FactsOf(s, conditions_);
        SectionNoise out;
        out.N_uch = s.N_uch;
        const std::span<const std::size_t> siblings =
            parent ? tree_.Children(*parent) : std::span<const std::size_t>(tree_.Roots());
        if (siblings.size() > 1) out.elements.push_back(Junction(i, parent, siblings, f));
        for (const MestRecord* m : MestOf(s.N_uch)) {
            switch (RoleOf(*m)) {
                case AcousticRole::Bend:
                    out.elements.push_back(Bend(*m, f));
                    break;
                case AcousticRole::Device:
                    out.elements.push_back(Device(*m, f));
                    break;
                default:
                    break;
            }
        }
        out.elements.push_back({.what = NoiseElementKind::Duct,
                                .attenuation = StraightDuctAttenuation(f.shape, s.L_uch),
                                .regenerated = StraightDuctNoise(f.velocity, f.area),
                                .method = "VDI 2081-1 5.2.1"});
        const RoomInput* room = RoomInputOf(s.N_uch);
        if (IsEndSection(s)) out.elements.push_back(Terminal(s, f, room));
        out.lwEnd = in;
        for (const NoiseElement& e : out.elements)
            out.lwEnd = PassElement(out.lwEnd, e.attenuation, e.regenerated);
        if (room && IsEndSection(s)) {
            const double directivity = room->mount == TerminalMount::Flush ? 2 : 1;
            const double term = RoomTerm(directivity, room->distance, RoomAbsorption(*room)) +
                                10 * std::log10(room->outlets);
            out.elements.push_back({.what = NoiseElementKind::Room,
                                    .attenuation = Flat(-term),
                                    .method = "VDI 2081-1 (36)"});
        }
        return out;
    }

    // The share of the feeder's sound going into this branch, and the noise the branching
    // makes in it. VDI 2081 splits by area; a branch not sized yet leaves only flows, and
    // the power then goes as the flow does (the same ratio at equal velocities).
    NoiseElement Junction(std::size_t i, std::optional<std::size_t> parent,
                          std::span<const std::size_t> siblings, const SectionFacts& f) {
        const Split& sums = SplitOf(parent, siblings);
        const double total = sums.area, totalFlow = sums.flow;
        const bool sized = sums.sized;
        NoiseElement e{.what = NoiseElementKind::Junction, .code = JunctionCode(shem_[i].N_uch)};
        double split = 10 * std::log10(static_cast<double>(siblings.size()));
        e.method = "VDI 2081 (35) поровну";
        if (sized) {
            split = SplitAttenuation(f.area, total);
            e.method = "VDI 2081 (35) по площадям";
        } else if (f.flow > 0 && totalFlow > 0) {
            split = SplitAttenuation(f.flow, totalFlow);
            e.method = "VDI 2081 (35) по расходам";
        }
        e.attenuation = Flat(split);
        if (parent) {
            // No rounding is known: the sharp junction, the loudest the equation gives.
            const SectionFacts feeder = FactsOf(shem_[*parent], conditions_);
            e.regenerated = JunctionNoise(feeder.velocity, f.velocity, DiameterOf(f), 0);
            e.method += ", шум VDI 2081-1 (18), r/d=0";
        }
        return e;
    }

    int JunctionCode(std::int32_t section) const {
        const auto at = junctionCode_.find(section);
        return at == junctionCode_.end() ? 0 : at->second;
    }

    // The areas and flows of the sections a junction splits into, summed once per junction.
    struct Split {
        double area = 0, flow = 0;
        bool sized = true, done = false;
    };
    const Split& SplitOf(std::optional<std::size_t> parent, std::span<const std::size_t> siblings) {
        Split& sums = siblings_[parent ? *parent : shem_.size()];
        if (sums.done) return sums;
        for (std::size_t c : siblings) {
            const SectionFacts sf = FactsOf(shem_[c], conditions_);
            sums.area += sf.area;
            sums.flow += sf.flow;
            sums.sized = sums.sized && sf.area > 0;
        }
        sums.done = true;
        return sums;
    }

    std::optional<std::size_t> ParentOf(std::size_t row) const {
        const long p = tree_.Parent(row);
        return p < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(p));
    }

    const RoomInput* RoomInputOf(std::int32_t section) const {
        const auto at = roomOf_.find(section);
        return at == roomOf_.end() ? nullptr : at->second;
    }

    static NoiseElement Bend(const MestRecord& m, const SectionFacts& f) {
        // A bend with a radius is radiused; one without is taken as a sharp elbow.
        const BendLook look = m.r > 0 ? BendLook::Radiused : BendLook::Sharp;
        return {.what = NoiseElementKind::Bend,
                .code = m.cod,
                .attenuation = BendAttenuation(f.shape, look),
                .regenerated = BendNoise(f.velocity, DiameterOf(f)),
                .method = "VDI 2081-1 (18), vh=va"};
    }

    // The throttling devices by the ASHRAE (1991) damper method: it takes the loss
    // coefficient and velocity the calculation has, where the VDI 2081-1:2019 damper formula
    // is known only second hand. An orifice has no formula of its own; the damper's with
    // C = eps and the several-blade blockage 1/(1+sqrt C), which is an orifice's open-area
    // ratio for that coefficient, stands in.
    NoiseElement Device(const MestRecord& m, const SectionFacts& f) const {
        const KindDescriptor* kind = FindKind(m.cod);
        const bool orifice = kind && (kind->role == ThrottleRole::Orifice ||
                                      kind->role == ThrottleRole::ConicalOrifice);
        const double height = f.shape.round ? f.shape.d : f.shape.b;
        const DamperBlades blades = orifice ? DamperBlades::Several : DamperBlades::One;
        // The coefficient is the section's own; a loss kept in Pa becomes one at its velocity.
        double c = m.eps;
        if (kind && kind->lossInA && f.velocity > 0)
            c = 2 * m.A / (conditions_.airDensity * f.velocity * f.velocity);
        return {.what = NoiseElementKind::Device,
                .code = m.cod,
                .attenuation = Flat(0),
                .regenerated = DamperNoise(c, f.velocity, f.area, height, blades),
                .method = orifice ? "ASHRAE 1991, заслонка с C=eps (диафрагма)"
                                  : "ASHRAE 1991, однолопастная заслонка"};
    }

    NoiseElement Terminal(const ShemRecord& s, const SectionFacts& f, const RoomInput* room) const {
        const double solidAngle = room && room->mount == TerminalMount::Free ? 4 * kPi : 2 * kPi;
        const double aspect = f.shape.round || std::min(f.shape.a, f.shape.b) <= 0
                                  ? 1
                                  : std::max(f.shape.a, f.shape.b) / std::min(f.shape.a, f.shape.b);
        NoiseElement e{.what = NoiseElementKind::Terminal,
                       .attenuation = EndReflection(f.area, solidAngle, aspect),
                       .method = "VDI 2081-1 рис. 28"};
        for (const MestRecord* m : MestOf(s.N_uch)) {
            if (RoleOf(*m) != AcousticRole::Terminal) continue;
            e.code = m->cod;
            // The outlet's face is the duct's end: the section's area and velocity.
            e.regenerated = OutletNoise(m->eps, f.velocity, f.area, f.shape.round);
            e.method += ", шум Reynolds (Long 13.27), A от пика вверх";
            break;
        }
        return e;
    }

    RoomNoise RoomOf(std::size_t i, const RoomInput& room,
                     const std::vector<std::optional<SectionNoise>>& done) const {
        const SectionNoise& end = *done[i];
        RoomNoise r;
        r.N_uch = end.N_uch;
        const double term = -end.elements.back().attenuation[0];
        for (std::size_t b = 0; b < kBandCount; ++b) r.lp[b] = end.lwEnd[b] + term;
        r.dba = AWeightedLevel(r.lp);
        r.nr = NrRating(r.lp);
        r.limit = room.limit;
        Spectrum curve;
        if (room.limit.kind == NoiseLimit::Kind::Nr) {
            r.ok = r.nr <= room.limit.value;
            curve = NrCurve(static_cast<int>(std::floor(room.limit.value)));
        } else {
            r.ok = r.dba <= room.limit.value;
            for (std::size_t b = 0; b < kBandCount; ++b)
                curve[b] = room.limit.value + kDbaToBands[b];
        }
        for (std::size_t b = 0; b < kBandCount; ++b) {
            r.overLimit[b] = std::max(0.0, r.lp[b] - curve[b]);
            if (r.lp[b] > curve[b]) r.failingBands.push_back(b);
        }
        r.loudest = Loudest(i, done);
        return r;
    }

    // Where a source stands on a path: its section's depth and its place in the section,
    // the larger the nearer the outlet.
    struct Place {
        std::size_t depth = 0, element = 0;
        std::size_t section = 0;
        auto operator<=>(const Place& o) const {
            return std::tie(depth, element) <=> std::tie(o.depth, o.element);
        }
        bool operator==(const Place& o) const { return depth == o.depth && element == o.element; }
    };
    // Per section, from the fan along its path: the attenuation summed to its end and, per
    // band, the regenerated source that arrives loudest measured against that sum (its level
    // plus the attenuation before and at it), so that no path is walked once per room.
    struct Reach {
        Spectrum attenuated{};
        std::array<double, kBandCount> loudest{};
        std::array<std::optional<Place>, kBandCount> where{};
    };

    void Gather(std::size_t i, const SectionNoise& s) {
        const std::optional<std::size_t> parent = ParentOf(i);
        Reach r = parent ? reach_[*parent] : Reach{};
        for (std::size_t k = 0; k < s.elements.size(); ++k) {
            const NoiseElement& e = s.elements[k];
            if (e.what == NoiseElementKind::Room) continue;
            for (std::size_t b = 0; b < kBandCount; ++b) r.attenuated[b] += e.attenuation[b];
            for (std::size_t b = 0; b < kBandCount; ++b) {
                if (!e.regenerated[b]) continue;
                const double v = *e.regenerated[b] + r.attenuated[b];
                // A tie goes to the source nearer the outlet.
                if (!r.where[b] || v >= r.loudest[b]) {
                    r.loudest[b] = v;
                    r.where[b] = Place{tree_.Depth(i), k, i};
                }
            }
        }
        reach_[i] = std::move(r);
    }

    // Each regenerated source of the path as it arrives at the outlet, after what the
    // elements downstream of it take away; the largest (the nearest the outlet, then the
    // lowest band, of equal ones). The level is summed from the outlet back to it.
    std::optional<LoudestSource> Loudest(
        std::size_t i, const std::vector<std::optional<SectionNoise>>& done) const {
        const Reach& r = reach_[i];
        std::optional<std::size_t> band;
        double best = 0;
        for (std::size_t b = 0; b < kBandCount; ++b) {
            if (!r.where[b]) continue;
            const double at = r.loudest[b] - r.attenuated[b];
            if (!band || at > best || (at == best && *r.where[b] > *r.where[*band])) {
                band = b;
                best = at;
            }
        }
        if (!band) return std::nullopt;
        const Place& place = *r.where[*band];
        Spectrum downstream = Flat(0);
        for (std::size_t at = i;; at = *ParentOf(at)) {
            const SectionNoise& s = *done[at];
            for (std::size_t k = s.elements.size(); k-- > 0;) {
                const NoiseElement& e = s.elements[k];
                if (e.what == NoiseElementKind::Room) continue;
                if (at == place.section && k == place.element)
                    return LoudestSource{s.N_uch, k, *band,
                                         *e.regenerated[*band] - downstream[*band]};
                for (std::size_t b = 0; b < kBandCount; ++b) downstream[b] += e.attenuation[b];
            }
        }
    }

    const std::vector<const MestRecord*>& MestOf(std::int32_t section) const {
        static const std::vector<const MestRecord*> none;
        const auto at = mestOf_.find(section);
        return at == mestOf_.end() ? none : at->second;
    }

    const std::vector<ShemRecord>& shem_;
    const std::vector<MestRecord>& mest_;
    const NoiseInputs& inputs_;
    const NoiseConditions& conditions_;
    const NetworkModel tree_;
    std::vector<Split> siblings_;  // per feeding section; the last for the roots
    std::vector<Reach> reach_;     // per section walked
    std::unordered_map<std::int32_t, std::vector<const MestRecord*>> mestOf_;  // in table order
    std::unordered_map<std::int32_t, int> junctionCode_;
    std::unordered_map<std::int32_t, const RoomInput*> roomOf_;
};

}  // namespace

const SectionNoise* SchemeNoise::Section(std::int32_t number) const {
    if (index.size() == sections.size()) {
        const auto at = index.find(number);
        return at == index.end() ? nullptr : &sections[at->second];
    }
    for (const SectionNoise& s : sections)
        if (s.N_uch == number) return &s;
    return nullptr;
}

NoiseConditions ConditionsOf(const ActualFlows& flows, double airDensity) {
    NoiseConditions c;
    c.airDensity = airDensity;
    c.fanFlow = flows.fanFlow;
    c.fanPressure = flows.fanPressure;
    for (const SolvedSection& s : flows.sections) c.velocities[s.N_uch] = s.velocity;
    return c;
}

SchemeNoise NoiseOfScheme(const Scheme& scheme, const NoiseInputs& inputs,
                          const NoiseConditions& conditions) {
    return NoiseWalk(scheme, inputs, conditions).Run();
}

NoiseDuty NoiseDutyOf(const Workspace& ws, double designFlow, double designPressure) {
    NoiseDuty duty;
    duty.conditions = {
        .airDensity = ws.state.airDensity, .fanFlow = designFlow, .fanPressure = designPressure};
    if (ws.extras.fanCurve.empty()) return duty;
    const SolveRequest request = SolveRequestOf(ws.extras);
    const ActualFlows flows = SolveActualFlows(ws, request);
    if (flows.status == SolveStatus::Solved) {
        duty.conditions = ConditionsOf(flows, ws.state.airDensity);
        duty.actualFlows = true;
    } else {
        duty.flowsNotFound = true;
    }
    return duty;
}

CalculatedNoise NoiseOfCalculated(const Workspace& ws, const CalcValues& values,
                                  const NoiseInputs& inputs) {
    CalculatedNoise done;
    done.duty =
        NoiseDutyOf(ws, static_cast<double>(values.q_obsh), static_cast<double>(values.Poter));
    done.noise = NoiseOfScheme(ws.scheme, inputs, done.duty.conditions);
    return done;
}

CalculatedNoise CalculateNoise(Workspace& ws, const NoiseInputs& inputs) {
    QuietRun run = CalculateQuietly(ws);
    if (!run.Calculated()) return {.result = std::move(run.result)};
    CalculatedNoise done = NoiseOfCalculated(ws, run.values, inputs);
    done.result = std::move(run.result);
    return done;
}

}  // namespace kvilon
