// kvilon-calc: the headless calculator. Reads and writes schemes and converts them to
// and from JSON, calculates them and writes their reports.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "acoustics/noise_inputs.hpp"
#include "calc_command.hpp"
#include "command_line.hpp"
#include "session/network_balance.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/json_text_changes.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace {

using namespace kvilon;
namespace fs = std::filesystem;

// The tables and the extras beside them, as one document.
int SaveScheme(const std::string& path, const Scheme& scheme, const SchemeExtras& extras) {
    FileLock lock;
    if (!HoldScheme(path, lock)) return kExitFailed;
    if (ReadOnlyTarget(path)) return kExitFailed;
    if (const std::string reason = NotASchemeFile(path); !reason.empty())
        return RefuseNotAScheme(path, reason);
    return SavePair(path, &scheme, extras);
}

int Dump(const Invocation& given) {
    Workspace ws;
    if (!LoadScheme(given.arguments[0], ws, SchemeReading::AsStored)) return kExitFailed;
    WriteSchemeJson(std::cout, ws.scheme, &ws.extras);
    return kExitOk;
}

int Import(const Invocation& given) {
    const std::string& in = given.arguments[0];
    int saved = kExitFailed;
    std::vector<JsonTextChange> changes;
    {
        std::string text;
        if (const Status opened = ReadRegularFile(in, text); !opened)
            return Fail(opened.Reason() + ": " + in);
        Scheme scheme;
        SchemeExtras extras;
        std::vector<std::string> notes;
        if (const Status read = SchemeFromJson(text, scheme, &notes, &extras); !read)
            return Fail(in + ": " + read.Reason());
        for (const std::string& note : notes)
            std::cerr << "kvilon-calc: " << in << ": " << note << "\n";
        changes = JsonTextChanges(text);
        text = std::string();  // the tables alone while they are written
        saved = SaveScheme(given.arguments[1], scheme, extras);
    }
    if (saved == kExitOk)
        for (const auto& change : changes)
            std::cerr << "kvilon-calc: " << in << ", строка " << change.line << ", поле \""
                      << OneLineText(change.field) << "\": знаки вне Windows-1251 записаны как "
                      << "\"?\": \"" << OneLineText(change.stored) << "\"\n";
    return saved;
}

// As reading the scheme and writing it again gives it, without building its records and in
// pieces: a copy of a large scheme goes at the speed of the disk.
int Copy(const Invocation& given) {
    const std::string& in = given.arguments[0];
    if (!IsSchemeFile(in)) return kExitFailed;
    std::ifstream file;
    if (Status opened = OpenTableSetFile(in, file); !opened) return Unreadable(in, opened);
    const Scheme layout;
    Status read;
    const std::string& out = given.arguments[1];
    FileLock lock;
    if (!HoldScheme(out, lock)) return kExitFailed;
    if (ReadOnlyTarget(out)) return kExitFailed;
    if (const std::string reason = NotASchemeFile(out); !reason.empty())
        return RefuseNotAScheme(out, reason);
    SideReading side = ReadSideFile(in);
    const PairWritten written = WriteSchemeAndSide(
        out,
        [&](const PieceWriter& put) {
            read = RewriteTableSet(file, layout.Tables(), put);
            return read.Ok();
        },
        side.extras);
    if (!written.refusal.empty()) return Fail(written.refusal);
    if (!read) return Unreadable(in, read);
    for (const std::string& line : side.ignored)
        std::cerr << "kvilon-calc: " << SideFilePath(in).string() << ": " << line << "\n";
    if (!written.scheme) return WriteFailed("не удалось записать схему: ", out, written.scheme);
    if (!written.side)
        return WriteFailed("не удалось записать файл: ", SideFilePath(out).string(), written.side);
    return kExitOk;
}

std::vector<OptionSpec> Joined(std::vector<OptionSpec> options, std::vector<OptionSpec> more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The scheme's airtightness class for one run, as calc and solve take it.
OptionSpec LeakageOption() {
    return {"--leakage", "КЛАСС",
            "класс герметичности воздуховодов: none, A, B, C, D, ATC1 ... ATC6 или число c "
            "(без него - из файла СХЕМА.kvx)"};
}

const std::vector<CommandSpec>& Commands() {
    using enum Parameter::Type;
    static const std::vector<CommandSpec> commands = {
        {"dump", {"СХЕМА.sxm"}, 1, {}, "таблицы схемы в JSON", Dump},
        {"import", {"СХЕМА.json", "ВЫХОД.sxm"}, 2, {}, "схема из JSON", Import},
        {"copy", {"ВХОД.sxm", "ВЫХОД.sxm"}, 2, {}, "прочитать и записать схему", Copy},
        {"calc",
         {"СХЕМА.sxm"},
         1,
         {{"--json", nullptr, "заключение, итоги и таблицы после расчета в JSON"},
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
         "расчет схемы",
         CalcCommand},
        {"report",
         {"СХЕМА.sxm", "ОТЧЕТ.rtf|ОТЧЕТ.pdf"},
         2,
         {},
         "краткий отчет по результатам, записанным в схеме",
         ReportCommand},
        {"compensate",
         {"СХЕМА.sxm", "N"},
         1,
         {{"--json", nullptr, "то же в JSON"},
          {.name = "--apply",
           .value = CompensationChoicesUsage(),
           .help = "применить вариант (K - номер в списке с 0), пересчитать и записать схему",
           .accepts = CompensationChoiceText},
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
         CompensateCommand},
        {"diagram",
         {"СХЕМА.sxm", "РИСУНОК.svg|РИСУНОК.png"},
         2,
         {{"--calc", nullptr, "после расчета"}},
         "рисунок сети",
         DiagramCommand},
        {"profile",
         {"СХЕМА.sxm", "РИСУНОК.svg|РИСУНОК.png"},
         2,
         {{"--to", "N", "пути к участку N", Integer}},
         "профиль давления главной линии после расчета",
         ProfileCommand},
        {"renumber",
         {"ВХОД.sxm", "ВЫХОД.sxm"},
         2,
         {},
         "перенумеровать сеть: от вентилятора, главная линия первой; старый и новый номер "
         "каждого участка на stdout",
         RenumberCommand},
        {"solve",
         {"СХЕМА.sxm"},
         1,
         {{"--fan", "ХАРАКТЕРИСТИКА.csv",
           "характеристика вентилятора: \"расход;давление[;мощность]\" по строкам"},
          {"--closed", "N,N,...|-", "закрытые концевые участки (\"-\" - ни одного)"},
          {"--json", nullptr, "то же в JSON"},
          {"--save", nullptr,
           "записать характеристику, закрытые участки и класс --leakage в файл СХЕМА.kvx рядом "
           "со схемой"},
          LeakageOption()},
         "фактические расходы: сеть на характеристике вентилятора (без нее - при паспортной "
         "производительности); характеристика и закрытые участки - из файла СХЕМА.kvx, если "
         "не заданы --fan и --closed",
         SolveCommand},
        {"noise",
         {"СХЕМА.sxm"},
         1,
         {{"--json", nullptr, "то же в JSON"},
          {"--noise-data", "ШУМ.json",
           "исходные данные по шуму: вентилятор, помещения концевых участков, нормы"}},
         "шум по октавным полосам от вентилятора по сети до помещений, после расчета при "
         "проектных расходах",
         NoiseCommand},
        {"balance",
         {"СХЕМА.sxm"},
         1,
         Joined(BalanceParameters(),
                {{"--apply", nullptr,
                  "записать размеры как заданные и устройства в схему, пересчитать"},
                 {"--json", nullptr, "то же в JSON"}}),
         "увязка сети подбором сечений (расчет нового воздуховода)",
         BalanceCommand},
    };
    return commands;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Fail("не указана команда (kvilon-calc --help)");
    const std::string& name = args[0];
    if (name == "-h" || name == "--help") {
        std::cout << UsageText(Commands());
        return OutputChecked(kExitOk);
    }
    if (name == "--version") {
        std::cout << "kvilon-calc " << KVILON_VERSION << "\n";
        return OutputChecked(kExitOk);
    }
    for (const auto& command : Commands()) {
        if (name != command.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Refusals are JSON where the output would have been.
        StartOutput(FindParameter(command.options, "--json") &&
                    std::find(rest.begin(), rest.end(), "--json") != rest.end());
        std::string refusal;
        const auto given = ParseInvocation(command, rest, refusal);
        if (!given) return Fail(refusal);
        const int status = command.run(*given);
        if (status != kBadArguments) return OutputChecked(status);
        return Fail("неверные аргументы (kvilon-calc --help)");
    }
    return Fail("неизвестная команда " + name + " (kvilon-calc --help)");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return Fail(std::string("внутренняя ошибка: ") + e.what());
    } catch (...) {
        return Fail("внутренняя ошибка");
    }
}
