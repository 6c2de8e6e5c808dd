// The commands of kvilon-calc: the core's operations, each bound to the function that runs it,
// and those that only read and write schemes.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "calc_command.hpp"
#include "command_line.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/json_text_changes.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace {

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

}  // namespace

// The functions that run the other commands, each in a file of its own; only this table
// calls them.
int CalcCommand(const Invocation& given);
// The short report of the tables as stored.
int ReportCommand(const Invocation& given);
// The compensation wizard of one end section, or one way on all of them.
int CompensateCommand(const Invocation& given);
// The picture of the network; the pressure profile of the main line or of the path to a section.
int DiagramCommand(const Invocation& given);
int ProfileCommand(const Invocation& given);
// The scheme renumbered in tree order into another file; the map of numbers on stdout.
int RenumberCommand(const Invocation& given);
// The flows the network actually carries on its fan's curve (or at its fixed total flow).
int SolveCommand(const Invocation& given);
// The noise of the scheme after the calculation, at the design flows.
int NoiseCommand(const Invocation& given);
// The network balanced by its duct sizes; with --apply written back.
int BalanceCommand(const Invocation& given);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = BoundCommands({
        {"dump", Dump},
        {"import", Import},
        {"copy", Copy},
        {"calc", CalcCommand},
        {"report", ReportCommand},
        {"compensate", CompensateCommand},
        {"diagram", DiagramCommand},
        {"profile", ProfileCommand},
        {"renumber", RenumberCommand},
        {"solve", SolveCommand},
        {"noise", NoiseCommand},
        {"balance", BalanceCommand},
    });
    return commands;
}

}  // namespace kvilon
