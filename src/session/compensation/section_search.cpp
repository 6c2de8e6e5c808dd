/*
 * Looks for a smaller duct for an end section, one that makes the section lose almost all of its
 * start head. SectionModel recomputes the velocity and friction loss for a trial size, keeping the
 * local losses already calculated. SearchRound walks diameters down one millimetre at a time.
 * SearchRect walks rectangular sides down five millimetres at a time. Both stop as soon as a size
 * loses more than the head available. Conclude sets the message and button that follow from
 * whether anything was found. ConfirmText writes the confirmation page for the candidate the user
 * picks.
 */
#include "session/compensation/section_search.hpp"

#include <algorithm>

#include "calculation/friction.hpp"
#include "calculation/reference_tables.hpp"
#include "support/numbers.hpp"
#include "workspace/duct_sizes.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

namespace {

// The loss of the section with a new duct whose equivalent diameter is `de` (mm) and area
// `f` (m2); the local losses stay as calculated for the old size.
struct Evaluation {
    long double v = 0;
    long double T = 0;  // total loss
};

class SectionModel {
  public:
    explicit SectionModel(const CompensationInput& in)
        : s_(in.section), ro_(in.ro), roughness_(in.section.Ke) {}

    Evaluation Evaluate(long double de, long double f) const {
        Evaluation e;
        // The flow divided by the area, and by 3600 to give the velocity shown in м/с. A zero area
        // gives velocity 0 instead of dividing by zero.
        e.v = f == 0 ? 0 : s_.qi / (f * 3600);
        // The roughness factor depends on the new velocity, so it is looked up per trial size and
        // not reused from the old duct.
        const long double ntr = roughness_.At(e.v);
        const long double R = FrictionPerMetre(de, e.v, s_.Ke, ro_, kAirViscosityAt20).ri;
        const long double ptr = SectionFrictionLoss(s_.k1, s_.kp, ntr, R, s_.L_uch);
        // Only the friction part changes with the size; pmsi is the section's local loss as
        // calculated.
        e.T = s_.pmsi + ptr;
        return e;
    }
    // Kept when the head left is under 10 % of the start head and not negative.
    bool Kept(const Evaluation& e) const {
        // Example: with napor1 = 200, T = 185 leaves 15, which is 7.5 % and kept. T = 170 leaves
        // 15 %, so it is not kept and the search goes on to smaller sizes.
        const long double left = s_.napor1 - e.T;
        const long double share = s_.napor1 == 0 ? 0 : left / s_.napor1 * 100;
        return share < 10 && left >= 0;
    }
    // Smaller ducts only lose more: the search goes no further.
    bool Overrun(const Evaluation& e) const { return s_.napor1 - e.T < 0; }

  private:
    const ShemRecord& s_;
    long double ro_;
    // Built from the section's roughness Ke once, then evaluated at each trial velocity.
    RoughnessCurve roughness_;
};

const char* const kRoundFound =
    "Рассчитано несколько новых диаметров воздуховода, при которых нет избыточного давления на "
    "участке.\rВыберите подходящий в списке и нажмите кнопку \"Далее\".";
const char* const kRoundNone =
    "Не удалось подобрать стандартный диаметр воздуховода для компенсации избыточного "
    "давления.\rДаже наименьший стандартный диаметр не обеспечит компенсации избыточного "
    "давления.\rДля компенсации избыточного давления на участке используйте дросселирующие "
    "устройства.";
const char* const kRectFound =
    "Рассчитано несколько новых сечений воздуховода, при которых нет избыточного давления на "
    "участке.\rВыберите подходящий в списке и нажмите кнопку \"Далее\".";
const char* const kRectNone =
    "Не удалось подобрать приемлемое сечение воздуховода для компенсации избыточного "
    "давления.\rДаже наименьшее стандартное сечение не обеспечит компенсации избыточного "
    "давления.\rДля компенсации избыточного давления на участке используйте дросселирующие "
    "устройства.";

// With candidates the button leads on to the list; without any it cancels the wizard.
void Conclude(SectionSearch& s, const char* found, const char* none) {
    const bool any = !s.candidates.empty();
    s.message = any ? found : none;
    s.button = any ? kNextCaption : kCancelCaption;
}

std::string VelocityText(long double v) {
    return " (мм) скорость= " + FormatGrouped(2, 5, v) + " (м/с)";
}

}  // namespace

SectionSearch SearchRound(const CompensationInput& in) {
    SectionSearch search;
    search.round = true;
    const SectionModel model(in);
    // Diameters from dei − 1 down to 1 mm. Because loss only grows as the duct shrinks, the kept
    // diameters form one run just before the first overrun.
    long double d = in.section.dei;
    while (d > 1) {
        d -= 1;
        const Evaluation e = model.Evaluate(d, RoundArea(d));
        if (model.Kept(e))
            search.candidates.push_back({static_cast<double>(d), 0, 0, e.v,
                                         "Диаметр= " + FormatGrouped(0, 5, d) + VelocityText(e.v)});
        // The overrun test follows the kept test, so the size that overruns is itself never
        // listed.
        if (model.Overrun(e)) break;
    }
    Conclude(search, kRoundFound, kRoundNone);
    return search;
}

SectionSearch SearchRect(const CompensationInput& in, UserInterface& ui) {
    SectionSearch search;
    search.round = false;
    const SectionModel model(in);
    constexpr int kTop = 2000;
    ui.ShowProgress(2, 0, kTop, "Идет процесс. Подождите пожалуйста...", true);
    // Widths run from 1995 down to 10 mm in steps of 5, and so do the heights within each width.
    for (int a = kTop; a > 10;) {
        a -= 5;
        // The progress position is how far the width has come down from the top. Cancelling
        // returns with no message and no button, because Conclude is skipped.
        if (!ui.ShowProgress(0, kTop - a, kTop, "", true)) {
            ui.ShowProgress(-1, 0, 0, "", false);
            ui.ShowMessageBox({kSearchCancelled, button::kOkWide, "", Picture::Information});
            search.cancelled = true;
            search.candidates.clear();
            return search;
        }
        for (int b = kTop; b > 10;) {
            b -= 5;
            // Sections more than five times as long as they are wide are skipped before
            // evaluation, so they can never end the inner loop.
            if (std::max(a, b) > 5 * std::min(a, b)) continue;
            const long double la = a, lb = b;
            // Hydraulic diameter 2ab/(a+b) in mm, and area in m² from the mm sides. For 500 × 250
            // these are 333.3 mm and 0.125 m².
            const Evaluation e = model.Evaluate(2 * la * lb / (la + lb), la * lb / 1000000);
            if (model.Kept(e))
                search.candidates.push_back({0, static_cast<double>(a), static_cast<double>(b), e.v,
                                             "Сечение= " + FormatGrouped(0, 5, a) + "x" +
                                                 FormatGrouped(0, 5, b) + VelocityText(e.v)});
            // An overrun ends only the heights for this width; the next, narrower width starts
            // again from the top height.
            if (model.Overrun(e)) break;
        }
    }
    ui.ShowProgress(-1, 0, 0, "", false);
    Conclude(search, kRectFound, kRectNone);
    return search;
}

SectionSearch SearchSection(const CompensationInput& in, UserInterface& ui) {
    return in.Round() ? SearchRound(in) : SearchRect(in, ui);
}

std::string ConfirmText(const CompensationInput& in, bool round, const SectionCandidate& c) {
    const std::string velocity =
        "Скорость на участке при этом vi= " + FormatGrouped(2, 0, c.v) + " (м/с)." + "\r";
    std::string main, warnings;
    if (round) {
        main = "Выбран новый диаметр воздуховода на участке d= " + FormatGrouped(0, 0, c.d) +
               " (мм)." + "\r" + velocity;
        if (!IsStandardDiameter(c.d))
            warnings = std::string("Внимание !") + "\r" +
                       "Выбранный диаметр не является стандартным." + "\r";
    } else {
        main = "Выбрано новое сечение воздуховода на участке  " + FormatGrouped(0, 0, c.a) +
               " x " + FormatGrouped(0, 0, c.b) + " (мм)." + "\r" + velocity;
        if (!IsStandardRect(c.a, c.b))
            warnings = std::string("Внимание !") + "\r" +
                       "Выбранное сечение не является стандартным." + "\r";
    }
    // Aspiration systems are allowed up to 18 m/s; every other medium is allowed up to 8 m/s.
    const bool aspiration = CalcKindOf(in.calcKind).medium == CalcMedium::Aspiration;
    std::string fast;
    if (aspiration && c.v > 18)
        fast = "Скорость на участке превышает 18 м/с, что не рекомендуется для систем аспирации !";
    else if (!aspiration && c.v > 8)
        fast = "Скорость на участке превышает 8 м/с, что не рекомендуется для систем вентиляции !";
    if (!fast.empty()) {
        // The "Внимание !" heading is written once, whether the velocity warning comes alone or
        // after a non-standard size warning.
        if (warnings.empty()) warnings = std::string("Внимание !") + "\r";
        warnings += fast + "\r";
    }
    const std::string closing =
        round ? std::string("Для того чтобы принять новый диаметр воздуховода и произвести "
                            "перерасчет схемы с новым диаметром, нажмите \"Применить\".") +
                    "\r" + "Если вы не хотите принимать новый диаметр нажмите \"Отмена\"."
              : std::string("Для того чтобы принять новое сечение воздуховода и произвести "
                            "перерасчет схемы с новым сечением, нажмите \"Применить\".") +
                    "\r" + "Если вы не хотите принимать новое сечение нажмите \"Отмена\".";
    return main + warnings + closing;
}

}  // namespace kvilon
