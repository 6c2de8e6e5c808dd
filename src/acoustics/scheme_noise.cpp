#include "acoustics/scheme_noise.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "acoustics/path_elements.hpp"
#include "resistances/kind.hpp"
#include "solve/fan_curve.hpp"
#include "support/report_stream.hpp"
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
          roots_(RootSections(scheme.Shem)) {
        for (std::size_t i = 0; i < shem_.size(); ++i) index_.try_emplace(shem_[i].N_uch, i);
        for (std::size_t i = 0; i < shem_.size(); ++i)
            for (std::int32_t n : ParsePredecessors(shem_[i].N_pred))
                if (auto c = index_.find(n); c != index_.end()) children_[i].push_back(c->second);
        for (const MestRecord& m : mest_) mestOf_[m.N_uch].push_back(&m);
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
        std::vector<std::optional<SectionNoise>> done(shem_.size());
        std::vector<std::pair<std::size_t, std::optional<std::size_t>>> todo;  // section, parent
        for (std::size_t r : roots_) todo.push_back({r, std::nullopt});
        while (!todo.empty()) {
            const auto [i, parent] = todo.back();
            todo.pop_back();
            if (done[i]) continue;  // a loop or a section listed twice
            const Spectrum in = parent ? done[*parent]->lwEnd : result.fan;
            done[i] = SectionOf(i, parent, in);
            if (parent) done[i]->feeder = shem_[*parent].N_uch;
            parent_[i] = parent;
            for (std::size_t c : children_[i]) todo.push_back({c, i});
        }
        for (std::size_t i = 0; i < shem_.size(); ++i) {
            if (!done[i]) continue;
            result.sections.push_back(*done[i]);
            if (const RoomInput* room = inputs_.RoomOf(shem_[i].N_uch);
                room && IsEndSection(shem_[i]))
                result.rooms.push_back(RoomOf(i, *room, done));
        }
        for (const RoomInput& room : inputs_.rooms) {
            const auto at = index_.find(room.N_uch);
            const char* why = at == index_.end() ? "нет такого участка"
                              : !IsEndSection(shem_[at->second]) ? "участок не концевой"
                              : !done[at->second] ? "участок не связан с вентилятором"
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
        const std::vector<std::size_t>& siblings = parent ? children_.at(*parent) : roots_;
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
        const RoomInput* room = inputs_.RoomOf(s.N_uch);
        if (IsEndSection(s)) out.elements.push_back(Terminal(s, f, room));
        out.lwEnd = in;
        for (const NoiseElement& e : out.elements)
            out.lwEnd = PassElement(out.lwEnd, e.attenuation, e.regenerated);
        if (room && IsEndSection(s)) {
            const double directivity = room->mount == TerminalMount::Flush ? 2 : 1;
            const double term = RoomTerm(directivity, room->distance, room->Absorption()) +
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
                          const std::vector<std::size_t>& siblings, const SectionFacts& f) {
        double total = 0, totalFlow = 0;
        bool sized = true;
        for (std::size_t c : siblings) {
            const SectionFacts sf = FactsOf(shem_[c], conditions_);
            total += sf.area;
            totalFlow += sf.flow;
            sized = sized && sf.area > 0;
        }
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
        for (const MestRecord& m : mest_)
            if (RoleOf(m) == AcousticRole::Junction &&
                (m.np == section || m.no == section || m.N_uch == section))
                return m.cod;
        return 0;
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

    // Each regenerated source of the path as it arrives at the outlet, after what the
    // elements downstream of it take away; the largest.
    std::optional<LoudestSource> Loudest(
        std::size_t i, const std::vector<std::optional<SectionNoise>>& done) const {
        std::vector<const SectionNoise*> path;
        for (std::optional<std::size_t> at = i; at;) {
            path.push_back(&*done[*at]);
            at = ParentOf(*at);
        }
        std::optional<LoudestSource> best;
        Spectrum downstream = Flat(0);
        for (const SectionNoise* s : path) {  // outlet first
            for (std::size_t k = s->elements.size(); k-- > 0;) {
                const NoiseElement& e = s->elements[k];
                if (e.what == NoiseElementKind::Room) continue;
                for (std::size_t b = 0; b < kBandCount; ++b) {
                    if (!e.regenerated[b]) continue;
                    const double at = *e.regenerated[b] - downstream[b];
                    if (!best || at > best->atRoom) best = LoudestSource{s->N_uch, k, b, at};
                }
                for (std::size_t b = 0; b < kBandCount; ++b) downstream[b] += e.attenuation[b];
            }
        }
        return best;
    }

    std::optional<std::size_t> ParentOf(std::size_t i) const {
        const auto at = parent_.find(i);
        return at == parent_.end() ? std::nullopt : at->second;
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
    std::unordered_map<std::int32_t, std::size_t> index_;
    std::unordered_map<std::size_t, std::vector<std::size_t>> children_;
    std::vector<std::size_t> roots_;
    std::unordered_map<std::size_t, std::optional<std::size_t>> parent_;  // as walked from the fan
    std::unordered_map<std::int32_t, std::vector<const MestRecord*>> mestOf_;  // in table order
};

}  // namespace

const char* NoiseElementName(NoiseElementKind kind) {
    switch (kind) {
        case NoiseElementKind::Duct:
            return "duct";
        case NoiseElementKind::Bend:
            return "bend";
        case NoiseElementKind::Junction:
            return "junction";
        case NoiseElementKind::Device:
            return "device";
        case NoiseElementKind::Terminal:
            return "terminal";
        case NoiseElementKind::Room:
            break;
    }
    return "room";
}

const SectionNoise* SchemeNoise::Section(std::int32_t number) const {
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
    SolveRequest request;
    request.curve = FanCurve::Make(ws.extras.fanCurve, nullptr);
    request.closed = ws.extras.closed;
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
    ReportStream report;
    report.DiscardRecords(true);
    CalcValues values;
    CalcReports reports;
    CalcContext ctx{ws, report, values, reports, true};
    const CalcResult result = RunCalculation(ctx);
    if (result.status != CalcOutcome::Calculated) return {.result = result};
    CalculatedNoise done = NoiseOfCalculated(ws, values, inputs);
    done.result = result;
    return done;
}

}  // namespace kvilon
