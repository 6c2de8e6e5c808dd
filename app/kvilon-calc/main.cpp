// kvilon-calc: the headless calculator. Reads and writes schemes and converts them to
// and from JSON, calculates them and writes their reports.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calc_command.hpp"
#include "session/scheme_document.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

namespace {

using namespace kvilon;
namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kUsage = 2;

const char* const kUsageText =
    "Использование:\n"
    "  kvilon-calc dump СХЕМА.sxm              таблицы схемы в JSON\n"
    "  kvilon-calc import СХЕМА.json ВЫХОД.sxm  схема из JSON\n"
    "  kvilon-calc copy ВХОД.sxm ВЫХОД.sxm      прочитать и записать схему\n"
    "  kvilon-calc calc СХЕМА.sxm [--json] [--trace] [--save] [--report ОТЧЕТ.rtf]\n"
    "                                          расчет схемы; --save записывает результаты в файл,\n"
    "                                          --report - полный отчет о расчете\n"
    "         [--csv ТАБЛИЦА.csv [--csv-locale C]] расчетная таблица в CSV (\";\" и \",\";\n"
    "                                          с --csv-locale C - \",\" и \".\")\n"
    "  kvilon-calc report СХЕМА.sxm ОТЧЕТ.rtf  краткий отчет по результатам, записанным в схеме\n"
    "  kvilon-calc compensate СХЕМА.sxm N [--json]\n"
    "                                          компенсация избыточного давления на конечном\n"
    "                                          участке N: все страницы мастера\n"
    "         [--apply search:K|diaphragm|valve:K|gate|conical:K]\n"
    "                                          применить вариант (K - номер в списке с 0),\n"
    "                                          пересчитать и записать схему\n"
    "  kvilon-calc compensate СХЕМА.sxm --all --way diaphragm|valve|gate|search [--json]\n"
    "                                          тот же способ на всех конечных участках\n"
    "                                          с избыточным давлением, один перерасчет\n"
    "  kvilon-calc diagram СХЕМА.sxm РИСУНОК.svg|РИСУНОК.png [--calc]\n"
    "                                          рисунок сети; с --calc - после расчета\n"
    "  kvilon-calc profile СХЕМА.sxm РИСУНОК.svg|РИСУНОК.png [--to N]\n"
    "                                          профиль давления главной линии после расчета;\n"
    "                                          с --to - пути к участку N\n"
    "Код завершения: 0 - выполнено, 1 - расчет остановлен (или участок не требует\n"
    "компенсации), 2 - ошибка в аргументах или файле.\n";

int Fail(const std::string& message) {
    std::cerr << "kvilon-calc: " << message << "\n";
    return kUsage;
}

bool LoadScheme(const std::string& path, Scheme& scheme, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "файл не найден: " + path;
        return false;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = "это не файл: " + path;
        return false;
    }
    if (const Status read = ReadTableSet(path, scheme.Tables()); !read) {
        error =
            "файл поврежден или не является схемой: " + path + " (" + LoadFailureDetail(read) + ")";
        return false;
    }
    return true;
}

bool SaveScheme(const std::string& path, const Scheme& scheme, std::string& error) {
    if (!WriteTableSet(path, scheme.Tables())) {
        error = "не удалось записать схему: " + path;
        return false;
    }
    return true;
}

int Dump(const std::string& in) {
    Scheme scheme;
    std::string error;
    if (!LoadScheme(in, scheme, error)) return Fail(error);
    WriteSchemeJson(std::cout, scheme);
    std::cout.flush();
    return std::cout ? kOk : Fail("не удалось вывести результат");
}

int Import(const std::string& in, const std::string& out) {
    std::ifstream file(in, std::ios::binary);
    std::error_code ec;
    if (!file || !fs::is_regular_file(in, ec)) return Fail("не удалось открыть файл: " + in);
    std::ostringstream text;
    text << file.rdbuf();
    Scheme scheme;
    if (const Status read = SchemeFromJson(text.str(), scheme); !read)
        return Fail(in + ": " + read.Reason());
    std::string error;
    if (!SaveScheme(out, scheme, error)) return Fail(error);
    return kOk;
}

int Copy(const std::string& in, const std::string& out) {
    Scheme scheme;
    std::string error;
    if (!LoadScheme(in, scheme, error)) return Fail(error);
    if (!SaveScheme(out, scheme, error)) return Fail(error);
    return kOk;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Fail("не указана команда (kvilon-calc --help)");
    const std::string& cmd = args[0];
    if (cmd == "-h" || cmd == "--help") {
        std::cout << kUsageText;
        return kOk;
    }
    if (cmd == "dump" && args.size() == 2) return Dump(args[1]);
    if (cmd == "import" && args.size() == 3) return Import(args[1], args[2]);
    if (cmd == "copy" && args.size() == 3) return Copy(args[1], args[2]);
    if (cmd == "calc") {
        int rc = CalcCommand(std::vector<std::string>(args.begin() + 1, args.end()));
        if (rc >= 0) return rc;
    }
    if (cmd == "diagram") {
        int rc = DiagramCommand(std::vector<std::string>(args.begin() + 1, args.end()));
        if (rc >= 0) return rc;
    }
    if (cmd == "profile") {
        int rc = ProfileCommand(std::vector<std::string>(args.begin() + 1, args.end()));
        if (rc >= 0) return rc;
    }
    if (cmd == "compensate") {
        int rc = CompensateCommand(std::vector<std::string>(args.begin() + 1, args.end()));
        if (rc >= 0) return rc;
    }
    if (cmd == "report") {
        int rc = ReportCommand(std::vector<std::string>(args.begin() + 1, args.end()));
        if (rc >= 0) return rc;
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
