/*
 * Sizes four throttling devices (a sharp-edged orifice, a multi-leaf valve, a gate and a conical
 * orifice) from the resistance coefficient an end section needs, and turns a chosen sizing into a
 * Mest record. Diaphragm, Valve and Gate read the device kind's first table at that coefficient.
 * Conical instead scans angles and hole diameters, running the kind's own epsilon function on a
 * trial record. Each page keeps its coefficient so that the matching *Record function can build
 * the element from the page alone, without the input.
 */
#include "session/compensation/device_sizing.hpp"

#include <algorithm>
#include <cmath>

#include "resistances/kind.hpp"
#include "support/interpolation.hpp"
#include "support/numbers.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

namespace {

// Upper bound for the coefficient given to the orifice and gate tables. The valve page is not
// clamped by it.
constexpr long double kEpsCeiling = 1000000;

// The setting of a device for a coefficient: its table read backwards.
long double SettingFor(const NumberTable& table, std::size_t row, long double eps) {
    return Interpolate1D(table.values[row], table.columns, static_cast<double>(eps), 0);
}

// Fields common to every device record: the kind's code and heading, and the coefficient the page
// sized it for. ne_raschet is set to false.
MestRecord DeviceRecord(ThrottleRole role, long double eps) {
    const KindDescriptor& kind = ThrottleKind(role);
    MestRecord m;
    m.cod = kind.code;
    m.name = kind.heading;
    m.eps = static_cast<double>(eps);
    m.ne_raschet = false;
    return m;
}

long double ClampEps(long double eps) {
    return std::clamp(eps, 0.0L, kEpsCeiling);
}

}  // namespace

const KindDescriptor& ThrottleKind(ThrottleRole role) {
    return *Kinds().WithRole(role);
}

ThrottleRole GateRole(bool round) {
    return round ? ThrottleRole::RoundGate : ThrottleRole::RectGate;
}

DiaphragmPage Diaphragm(const CompensationInput& in) {
    DiaphragmPage p;
    p.eps = ClampEps(RequiredEps(in.section));
    // m is the orifice setting read from row 0 at the clamped coefficient; the area step below
    // turns it into a hole.
    const long double m = SettingFor(ThrottleKind(ThrottleRole::Orifice).tables[0], 0, p.eps);
    // The hole diameter squared in metres: 4·fi·m/pi. For fi = 0.0314 and m = 0.5 this is about
    // 0.02, so sqrt gives 0.1414 m and d0 = 141 mm.
    const long double area = in.section.fi * m * 4 / kHandbookPi;
    // A non-positive area gives a 0 mm hole, where sqrt would otherwise be NaN.
    p.d0 = static_cast<double>(RoundDecimals(0, (area > 0 ? std::sqrt(area) : 0) * 1000));
    p.text = "Выбрано дросселирующее учтройство - Диафрагма с острой кромкой. \rРасчитан диаметр "
             "отверстия d = " +
             FormatGrouped(0, 0, p.d0) + " (мм)." + "\r" +
             "Для того чтобы установить эту Диафрагму с острой кромкой на участке и произвести "
             "перерасчет схемы с новым диаметром, нажмите \"Применить\"." +
             "\r" + "Если вы не хотите ее устанавливать - нажмите \"Отмена\".";
    return p;
}

ValvePage Valve(const CompensationInput& in) {
    ValvePage p;
    p.eps = RequiredEps(in.section);
    const NumberTable& table = ThrottleKind(ThrottleRole::Valve).tables[0];
    // One entry per table row. The row's label becomes the leaf count n, so the list has exactly
    // as many entries as the table has rows.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.values[r];
        // The coefficient is held inside this row's first and last values, which assumes the row
        // rises. A coefficient beyond a row's range gets that row's end angle rather than failing.
        const long double lower = row.front(), upper = row.back();
        long double x = p.eps;
        if (x <= lower) x = lower;
        if (x > upper) x = upper;
        ValveEntry e;
        e.n = static_cast<int>(table.rows[r]);
        // Truncated toward zero to whole degrees, so 37.9 is stored and shown as 37.
        e.angle = std::trunc(static_cast<double>(SettingFor(table, r, x)));
        e.text = "Число створок n= " + std::to_string(e.n) +
                 ", угол alf= " + FormatGrouped(0, 0, e.angle) + " град.";
        p.entries.push_back(e);
    }
    p.text =
        "Выбрано дросселирующее устройство - Дроссель-клапан. \rРасчитаны варианты компенсации "
        "избыточного давления Дроссель-клапаном при числе створок 1,2,3,4,5.Для того чтобы "
        "установить Дроссель-клапан на участке, выберите число створок в списке и нажмите "
        "\"Применить\".\rЕсли вы не хотите устанавливать Дроссель-клапан - нажмите \"Отмена\".";
    return p;
}

GatePage Gate(const CompensationInput& in) {
    GatePage p;
    p.eps = ClampEps(RequiredEps(in.section));
    // The round or rectangular gate table, chosen by the section's shape, gives the lift as a
    // share of the equivalent diameter.
    const long double hd = SettingFor(ThrottleKind(GateRole(in.Round())).tables[0], 0, p.eps);
    // The truncated lift always gets one more millimetre. With hd = 0.4 and dei = 250 that is 100
    // + 1 = 101 mm, even when the product is already whole.
    p.h = std::trunc(static_cast<double>(hd * in.section.dei)) + 1;
    p.text = "Выбрано дросселирующее учтройство - Шибер. \rРасчитана высота подъема шибера\r h = " +
             FormatGrouped(0, 0, p.h) + " (мм)." + "\r" +
             "Для того чтобы установить Шибер на участке и произвести перерасчет схемы, нажмите "
             "\"Применить\"." +
             "\r" + "Если вы не хотите устанавливать Шибер - нажмите \"Отмена\".";
    return p;
}

ConicalPage Conical(const CompensationInput& in) {
    ConicalPage p;
    const ShemRecord& s = in.section;
    const KindDescriptor& kind = ThrottleKind(ThrottleRole::ConicalOrifice);
    EpsilonContext ctx;  // no report: the search writes no trace
    ctx.section = &s;
    ctx.airDensity = static_cast<double>(in.ro);
    // dP = eps·k: the coefficient times the product of the section's factors gives the head the
    // conical orifice absorbs.
    const long double k = static_cast<long double>(s.k2) * s.kp * s.ntr * s.ddi;
    for (int alf : {20, 25, 30, 35}) {
        const std::string prefix =
            "угол alf= " + std::to_string(alf) + " град., диаметр диафрагмы d2= ";
        // d2 is raised before use, so the tested holes run from 11 mm up to the first whole value
        // at or above dei. With dei = 200 they are 11 to 200.
        for (double d2 = 10; d2 < s.dei;) {
            d2 += 1;
            MestRecord m;
            m.cod = kind.code;
            m.alf = alf;
            m.D = d2;
            const long double eps = kind.epsilon(kind, m, ctx);
            const long double dP = eps * k;
            const long double left = s.napor - dP;
            // A variant is kept when it absorbs no more than the excess head and leaves at most 5
            // % of it. With napor = 100, dP = 96 leaves 4 % and is kept, while dP = 101 is
            // rejected. A zero excess head keeps nothing.
            if (s.napor != 0 && left >= 0 && std::fabs(left) / s.napor * 100 <= 5)
                p.variants.push_back({static_cast<double>(alf), d2, dP, eps,
                                      prefix + FormatGrouped(0, 0, d2) +
                                          " мм, Гасимый напор dP= " + FormatGrouped(3, 0, dP) +
                                          " Па"});
        }
    }
    p.message =
        p.variants.empty()
            ? "Не удалось подобрать ни одного диаметра конусной диафрагмы, при котором бы "
              "компенсировался бы избыточный напор на участке. \rПопробуйте использовать другие "
              "способы компенсации избыточного напора."
            : "Выбрано дросселирующее устройство - Диафрагма конусная. \rРасчитаны варианты "
              "компенсации избыточного давления Диафрагмой при углах 20,25,30,35 град.Для того "
              "чтобы установить Диафрагму на участке, выберите угол в списке и нажмите "
              "\"Применить\".\rЕсли вы не хотите устанавливать Диафрагму - нажмите \"Отмена\".";
    return p;
}

MestRecord DiaphragmRecord(const DiaphragmPage& page) {
    MestRecord m = DeviceRecord(ThrottleRole::Orifice, page.eps);
    m.D = page.d0;
    return m;
}

MestRecord ValveRecord(const ValvePage& page, std::size_t entry) {
    MestRecord m = DeviceRecord(ThrottleRole::Valve, page.eps);
    // at() throws on an entry index past the list, so the caller must pass an index the page
    // listed.
    const ValveEntry& e = page.entries.at(entry);
    m.A = e.n;
    m.alf = e.angle;
    return m;
}

MestRecord GateRecord(const GatePage& page, bool round) {
    MestRecord m = DeviceRecord(GateRole(round), page.eps);
    m.h = page.h;
    return m;
}

MestRecord ConicalRecord(const ConicalPage& page, std::size_t variant) {
    const ConicalVariant& v = page.variants.at(variant);
    // The next calculation recomputes it; until then the variant chosen, not the last one
    // the search looked at.
    MestRecord m = DeviceRecord(ThrottleRole::ConicalOrifice, v.eps);
    m.alf = v.alf;
    m.D = v.d2;
    return m;
}

}  // namespace kvilon
