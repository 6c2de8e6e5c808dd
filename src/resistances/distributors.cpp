// Air distributors and swivel nozzles, codes 21 to 26: four fixed coefficients and two
// distributors with a disc, looked up by the ratio of the disc distance to the pipe diameter.

#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"

namespace kvilon {

namespace {

// ---- Tables -------------------------------------------------------------------------------

constexpr Curve<3> kTwoJet = {
    .source = "[7] таб. 12.29 стр. 267",
    .x = {0.1, 0.2, 0.3},
    .y = {4.0, 2.8, 1.9},
};

// Used by code 26 alone. Its bo/d starts at 0.2, while the two-jet table starts at 0.1, so the
// same bo/d can fall at a different place in each table.
constexpr Curve<3> kDiscPlafond = {
    .source = "[7] таб. 12.30 стр. 268",
    .x = {0.2, 0.3, 0.4},
    .y = {4.0, 2.3, 1.9},
};

// ---- Inputs -------------------------------------------------------------------------------

const InputField kPipeDiameter = {
    .label = "Диаметр патрубка d (мм):",
    .field = &MestRecord::D,
    .symbol = "d",
    .unit = "мм",
    .panel = "Диаметр патрубка d=",
    .forgotten = "Вы забыли ввести диаметр патрубка",
};
// Kept in MestRecord::h, the field ByDiscDistance reads as bo. Codes 22 and 26 ask for it after
// the diameter.
const InputField kDiscDistance = {
    .label = "Расстояние от патрубка до диска\n bo (мм):",
    .field = &MestRecord::h,
    .symbol = "bo",
    .unit = "мм",
    .panel = "Расстояние от патрубка до диска bo=",
    .forgotten = "Вы забыли ввести расстояние|от патрубка до диска",
};

// ---- Coefficients, after the common frame ------------------------------------------------

// bo/d; the lookup brings it into the table's range (0 without a diameter: the first row).
long double ByDiscDistance(const KindDescriptor& kind, MestRecord& r, EpsilonContext& ctx) {
    // The raw h and D go into the trace before the ratio is formed, so the printed values are the
    // ones entered, even when the ratio later falls outside the table.
    ctx.Line("Найду eps для bo=" + Num(r.h) + " и d=" + Num(r.D));
    // Codes 22 and 26 both land here and differ only in tables[0]. With h=30 and D=100, bo/d is
    // 0.3, which gives 1.9 from the two-jet table and 2.3 from the plafond table, since 0.3 is a
    // node in each.
    return EpsResult(ctx, Lookup(kind.tables[0], Ratio(r.h, r.D)));
}

// The text of a fixed kind opens with its catalogue name.
std::vector<std::string> CatalogueText(const char* name, std::vector<std::string> lines) {
    // The name is wrapped in a one-element list so that Join puts it ahead of the given lines as
    // the first line of the text.
    return Join({{name}, lines});
}

// Code 21 prints this name as its title and uses it as the look's name, while its heading is
// worded differently.
constexpr const char* kVp2 = "Воздухораспределитель приточный ВП-2";
// For codes 23 to 25 the catalogue name is both the heading and the first line of the text.
constexpr const char* kPdv = "Патрубок поворотный душирующий типа ПДв(сер.4.904-36)";
constexpr const char* kPdn = "Патрубок поворотный душирующий типа ПДн(сер.4.904-36)";
// Code 25 shares picture "24" with code 24. Its text also carries a source line that codes 23 and
// 24 lack.
constexpr const char* kPp = "Патрубок поворотный душирующий типа ПП(сер.4.904-36)";

// Placed under both disc tables to explain the two letters of the bo/d column.
const std::vector<std::string> kDiscNotes = {"bo - расстояние от патрубка до диска,мм",
                                             "d - диаметр патрубка,мм"};

// ---- The kinds ----------------------------------------------------------------------------

const KindDescriptor kDistributors[] = {
    Sounding(
        AcousticRole::Terminal,
        FixedKind(21, "Приточный воздухораспределитель ВП-2", {.picture = "21", .name = kVp2}, 3.33,
                  CatalogueText(
                      kVp2, {"   eps=3.33",
                             "   Примечание:скорость при выходе из ВП должна быть <=5.4 м/с"}))),
    {
        // The table's title runs over two lines.
        .code = 22,
        .heading = "Воздухораспределитель 2-х струйный с перфорир.диском типа ВДП",
        .look = {.picture = "22"},
        .inputs = {kPipeDiameter, kDiscDistance},
        .tableTitle = "Воздухораспределитель 2-х струйный с перфорир.диском",
        .tables = {kTwoJet},
        .tableText = Join({{" типа ВДП(черт.сер.4.904-23)", kTwoJet.source},
                           RuledCurveText(kTwoJet, "bo/d", "eps"),
                           kDiscNotes}),
        .epsilon = ByDiscDistance,
        .describeTails = {", ", ""},
        .acoustic = AcousticRole::Terminal,
    },
    Sounding(AcousticRole::Terminal,
             FixedKind(23, kPdv, {.picture = "23"}, 1.03, CatalogueText(kPdv, {"   eps=1.03"}))),
    Sounding(AcousticRole::Terminal,
             FixedKind(24, kPdn, {.picture = "24"}, 3, CatalogueText(kPdn, {"   eps=3"}))),
    Sounding(AcousticRole::Terminal,
             FixedKind(25, kPp, {.picture = "24"}, 4,
                       CatalogueText(kPp, {"[7] таб. 12.28 стр. 267", "   eps=4"}))),
    {
        .code = 26,
        .heading = "Дисковый плафон конструкции МИСИ",
        .look = {.picture = "22", .name = "Плафон дисковый конструкции МИСИ"},
        .inputs = {kPipeDiameter, kDiscDistance},
        .tables = {kDiscPlafond},
        .tableText =
            Join({{kDiscPlafond.source}, RuledCurveText(kDiscPlafond, "bo/d", "eps"), kDiscNotes}),
        .epsilon = ByDiscDistance,
        .describeTails = {", ", ""},
        .acoustic = AcousticRole::Terminal,
    },
};

}  // namespace

// Adds all six distributor kinds, codes 21 to 26, to the registry under one family.
void RegisterDistributors(KindRegistry& registry) {
    // Static, so the family outlives this call for whatever the registry keeps of it.
    static constexpr KindFamily kFamily = {"воздухораспределители", SymbolKind::Distributor};
    registry.Add(kFamily, kDistributors);
}

}  // namespace kvilon
