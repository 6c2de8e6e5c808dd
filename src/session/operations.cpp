/*
 * Declares every operation once as plain data. Each builder returns an Operation with its name,
 * argument placeholders, count of required arguments, parameters, summary and, for those with a
 * window, its title and help topic. Declared lists them in usage order, and Operations builds that
 * list on the first call and keeps it. FindOperation and OperationNamed search the list by name.
 * Parameters are written either positionally (name, value placeholder, help, type) or with
 * designated fields when they need needs or accepts.
 */
#include "session/operations.hpp"

#include <stdexcept>
#include <string>

#include "session/actual_flows_view.hpp"
#include "session/compensation/compensation_input.hpp"
#include "session/network_balance.hpp"
#include "session/noise_form.hpp"
#include "session/renumbering.hpp"

namespace kvilon {

namespace {

using enum Parameter::Type;

// A flag with no value (nullptr placeholder). The default help suits operations whose JSON mirrors
// their ordinary output; Calc passes its own.
Parameter JsonFlag(const char* help = "то же в JSON") {
    return {"--json", nullptr, help};
}

// The scheme's airtightness class for one run, as calc and solve take it.
Parameter LeakageOption() {
    return {"--leakage", "КЛАСС",
            "класс герметичности воздуховодов: none, A, B, C, D, ATC1 ... ATC6 или число c "
            "(без него - из файла СХЕМА.kvx)"};
}

// Serves as the accepts check of compensate's --apply: true exactly when ParseWayChoice reads the
// text.
bool IsWayChoice(std::string_view text) {
    return ParseWayChoice(text).has_value();
}

// calc takes one required scheme argument. --csv-locale is a choice allowed only together with
// --csv, and "-" for --csv sends the table to stdout. No title is given, so calc has no window of
// its own.
Operation Calc() {
    return {"calc",
            {"СХЕМА.sxm"},
            1,
            {JsonFlag("заключение, итоги и таблицы после расчета в JSON"),
             {"--trace", nullptr, "все строки записи расчета"},
             {"--save", nullptr, "записывает результаты в файл"},
             {"--report", "ОТЧЕТ.rtf|ОТЧЕТ.pdf", "полный отчет о расчете", File},
             {"--csv", "ТАБЛИЦА.csv|-",
              "расчетная таблица в CSV (\";\" и \",\"); \"-\" - на stdout вместо таблицы", File},
             {.name = "--csv-locale",
              .value = "C",
              .help = "C - \",\" и \".\" вместо \";\" и \",\" в CSV",
              .type = Choice,
              .needs = {"--csv"}},
             {"--xlsx", "ТАБЛИЦА.xlsx", "расчетная таблица и местные сопротивления в Excel", File},
             LeakageOption(),
             {"--leakage-in-flows", nullptr, "учитывать утечки в расходах участков"}},
            "расчет схемы"};
}

// compensate declares two placeholders but requires only the first, so N may be left out, as with
// --all, which takes its place. --way is allowed only with --all.
Operation Compensate() {
    return {"compensate",
            {"СХЕМА.sxm", "N"},
            1,
            {JsonFlag(),
             {.name = "--apply",
              .value = WayChoicesUsage(),
              .help = "применить вариант (K - номер в списке с 0), пересчитать и записать схему",
              .accepts = IsWayChoice},
             {"--all", nullptr,
              "вместо участка N: способ --way на всех конечных участках с избыточным давлением, "
              "один перерасчет"},
             {.name = "--way",
              .value = AllEndsWaysUsage(),
              .help = "способ для --all; noise - на каждом участке устройство, при котором шум в "
                      "помещении в норме, с наименьшим остатком давления",
              .type = Choice,
              .needs = {"--all"}},
             {"--noise-data", "ШУМ.json",
              "исходные данные по шуму (без него - из файла СХЕМА.kvx): для --way noise и "
              "уровня в помещении после каждого устройства участка N"}},
            "компенсация избыточного давления на конечном участке N: все страницы мастера",
            "Компенсация избыточного давления на участке",
            "napor"};
}

// solve: when --fan and --closed are absent, the fan curve and closed sections come from the side
// file. The window title is kActualFlowsTitle.
Operation Solve() {
    return {"solve",
            {"СХЕМА.sxm"},
            1,
            {{"--fan", "ХАРАКТЕРИСТИКА.csv",
              "характеристика вентилятора: \"расход;давление[;мощность]\" по строкам"},
             {"--closed", "N,N,...|-", "закрытые концевые участки (\"-\" - ни одного)"},
             JsonFlag(),
             {"--save", nullptr,
              "записать характеристику, закрытые участки и класс --leakage в файл СХЕМА.kvx рядом "
              "со схемой"},
             LeakageOption()},
            "фактические расходы: сеть на характеристике вентилятора (без нее - при паспортной "
            "производительности); характеристика и закрытые участки - из файла СХЕМА.kvx, если "
            "не заданы --fan и --closed",
            kActualFlowsTitle,
            "fakt"};
}

// noise has one option besides --json, and its window shares the noise dialog's title.
Operation Noise() {
    return {"noise",
            {"СХЕМА.sxm"},
            1,
            {JsonFlag(),
             {"--noise-data", "ШУМ.json",
              "исходные данные по шуму: вентилятор, помещения концевых участков, нормы"}},
            "шум по октавным полосам от вентилятора по сети до помещений, после расчета при "
            "проектных расходах",
            kNoiseDialogTitle,
            "shum"};
}

// balance starts from BalanceParameters and appends --apply and --json after them, so these two
// come last in its usage.
Operation Balance() {
    std::vector<Parameter> parameters = BalanceParameters();
    parameters.push_back(
        {"--apply", nullptr, "записать размеры как заданные и устройства в схему, пересчитать"});
    parameters.push_back(JsonFlag());
    return {"balance",
            {"СХЕМА.sxm"},
            1,
            std::move(parameters),
            "увязка сети подбором сечений (расчет нового воздуховода)",
            kBalanceTitle,
            "uvyazka"};
}

// The order of this list is the usage order. Each inline operation with two placeholders requires
// both; of these, only renumber has a window title, and it has no help topic.
std::vector<Operation> Declared() {
    // Shared by diagram and profile, whose second argument names the picture file.
    const char* picture = "РИСУНОК.svg|РИСУНОК.png";
    return {
        {"dump", {"СХЕМА.sxm"}, 1, {}, "таблицы схемы в JSON"},
        {"import", {"СХЕМА.json", "ВЫХОД.sxm"}, 2, {}, "схема из JSON"},
        {"copy", {"ВХОД.sxm", "ВЫХОД.sxm"}, 2, {}, "прочитать и записать схему"},
        Calc(),
        {"report",
         {"СХЕМА.sxm", "ОТЧЕТ.rtf|ОТЧЕТ.pdf"},
         2,
         {},
         "краткий отчет по результатам, записанным в схеме"},
        Compensate(),
        {"diagram",
         {"СХЕМА.sxm", picture},
         2,
         {{"--calc", nullptr, "после расчета"}},
         "рисунок сети"},
        {"profile",
         {"СХЕМА.sxm", picture},
         2,
         {{"--to", "N", "пути к участку N", Integer}},
         "профиль давления главной линии после расчета"},
        {"renumber",
         {"ВХОД.sxm", "ВЫХОД.sxm"},
         2,
         {},
         "перенумеровать сеть: от вентилятора, главная линия первой; старый и новый номер "
         "каждого участка на stdout",
         kRenumberTitle},
        Solve(),
        Noise(),
        Balance(),
    };
}

}  // namespace

const std::vector<Operation>& Operations() {
    // A function-local static: Declared runs once on the first call, even with concurrent first
    // calls, and the same vector is returned afterwards, so pointers from FindOperation stay
    // valid.
    static const std::vector<Operation> operations = Declared();
    return operations;
}

// A linear search by exact name; the first match wins.
const Operation* FindOperation(std::string_view name) {
    for (const Operation& operation : Operations())
        if (name == operation.name) return &operation;
    return nullptr;
}

const Operation& OperationNamed(std::string_view name) {
    if (const Operation* operation = FindOperation(name)) return *operation;
    // Reaching this means the caller named an operation that was assumed to be declared, so it
    // throws logic_error carrying that name.
    throw std::logic_error("no operation " + std::string(name));
}

}  // namespace kvilon
