// kvilon-calc: the headless calculator. Reads and writes schemes and converts them to
// and from JSON, calculates them and writes their reports.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calc_command.hpp"
#include "command_line.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

namespace {

using namespace kvilon;
namespace fs = std::filesystem;

int SaveScheme(const std::string& path, const Scheme& scheme) {
    if (const std::string reason = NotASchemeFile(path); !reason.empty())
        return RefuseNotAScheme(path, reason);
    if (!WriteTableSet(path, scheme.Tables())) return Fail("не удалось записать схему: " + path);
    return kExitOk;
}

int Dump(const Invocation& given) {
    Workspace ws;
    if (!LoadScheme(given.arguments[0], ws, SchemeReading::AsStored)) return kExitFailed;
    WriteSchemeJson(std::cout, ws.scheme);
    std::cout.flush();
    return std::cout ? kExitOk : Fail("не удалось вывести результат");
}

int Import(const Invocation& given) {
    const std::string& in = given.arguments[0];
    std::ifstream file(in, std::ios::binary);
    std::error_code ec;
    if (!file || !fs::is_regular_file(in, ec)) return Fail("не удалось открыть файл: " + in);
    std::ostringstream text;
    text << file.rdbuf();
    Scheme scheme;
    if (const Status read = SchemeFromJson(text.str(), scheme); !read)
        return Fail(in + ": " + read.Reason());
    return SaveScheme(given.arguments[1], scheme);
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
    if (const std::string reason = NotASchemeFile(out); !reason.empty())
        return RefuseNotAScheme(out, reason);
    const bool written = WriteFileReplacing(out, [&](const PieceWriter& put) {
        read = RewriteTableSet(file, layout.Tables(), put);
        return read.Ok();
    });
    if (!read) return Unreadable(in, read);
    if (!written) return Fail("не удалось записать схему: " + out);
    return kExitOk;
}

const std::vector<CommandSpec>& Commands() {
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
          {"--report", "ОТЧЕТ.rtf|ОТЧЕТ.pdf", "полный отчет о расчете"},
          {"--csv", "ТАБЛИЦА.csv", "расчетная таблица в CSV (\";\" и \",\")"},
          {"--csv-locale", "C", "C - \",\" и \".\" вместо \";\" и \",\" в CSV"}},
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
          {"--apply", "search:K|diaphragm|valve:K|gate|conical:K",
           "применить вариант (K - номер в списке с 0), пересчитать и записать схему"},
          {"--all", nullptr,
           "вместо участка N: способ --way на всех конечных участках с избыточным давлением, "
           "один перерасчет"},
          {"--way", "diaphragm|valve|gate|search", "способ для --all"}},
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
         {{"--to", "N", "пути к участку N"}},
         "профиль давления главной линии после расчета",
         ProfileCommand},
    };
    return commands;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Fail("не указана команда (kvilon-calc --help)");
    const std::string& name = args[0];
    if (name == "-h" || name == "--help") {
        std::cout << UsageText(Commands());
        return kExitOk;
    }
    for (const auto& command : Commands()) {
        if (name != command.name) continue;
        const auto given =
            ParseInvocation(command, std::vector<std::string>(args.begin() + 1, args.end()));
        if (!given) break;
        const int status = command.run(*given);
        if (status != kBadArguments) return status;
        break;
    }
    return Fail("неверные аргументы (kvilon-calc --help)");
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
