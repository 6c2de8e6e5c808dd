/*
 * Shared command-line plumbing: it parses an operation's arguments into an Invocation, builds the
 * usage text, and reports results, refusals and saves. StartOutput swaps std::cout's buffer for a
 * counting one. Thanks to it, Fail and Refused can answer as a JSON refusal only while nothing
 * else has been printed. SavePair writes the scheme together with its side file and remembers the
 * last file written; OutputChecked names that file when printing to standard output fails.
 * LoadScheme checks and reads a scheme, reports unreadable or suspect files and the side-file
 * lines that were ignored, and for an opened scheme fills in the program and user folders.
 */
#include "command_line.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <streambuf>

#include "session/scheme_document.hpp"
#include "support/folders.hpp"
#include "support/json_writer.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

void PrintJsonAnswer(const std::function<void(JsonWriter&)>& write) {
    {
        // The writer lives in the inner block, so it goes out of scope before the closing newline
        // is written.
        JsonWriter json(std::cout);
        write(json);
    }
    std::cout << "\n";
}

void PrintJsonAnswer(const nlohmann::ordered_json& document) {
    // The ordered_json overload keeps its key order by walking the document with WriteJsonValue.
    PrintJsonAnswer([&](JsonWriter& json) { WriteJsonValue(json, document); });
}

namespace {

// Standard output as given, counted: a refusal is JSON only while nothing else was printed.
class CountingBuffer : public std::streambuf {
  public:
    explicit CountingBuffer(std::streambuf* to) : to_(to) {}
    std::size_t Count() const { return count_; }

  protected:
    int_type overflow(int_type c) override {
        // End-of-file is not a character, so it is neither counted nor forwarded.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        ++count_;
        return to_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Counts the n bytes asked for, not the number sputn reports as written.
        count_ += static_cast<std::size_t>(n);
        return to_->sputn(s, n);
    }
    // Forwards flushes, so std::cout.flush() still reaches the real output.
    int sync() override { return to_->pubsync(); }

  private:
    std::streambuf* to_;
    std::size_t count_ = 0;
};

struct Output {
    // counted stays null until StartOutput; json says whether refusals are answered as JSON.
    CountingBuffer* counted = nullptr;
    bool json = false;
};
Output& TheOutput() {
    // The function-local static gives one process-wide Output, made on first use.
    static Output output;
    return output;
}

// The lines of a message box's text: its "|" frame and breaks as line breaks, no blank ends.
std::string PlainLines(const std::string& framed) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Because of "<=", the piece after the last bar is read too, with npos clamped to the size.
    // For example, "|A|  |B|" keeps "A" and "B" and drops the empty and blank pieces, giving
    // "A\nB".
    while (from <= framed.size()) {
        const std::size_t bar = std::min(framed.find('|', from), framed.size());
        if (std::string line = Trim(framed.substr(from, bar - from)); !line.empty())
            lines.push_back(line);
        from = bar + 1;
    }
    return Join(lines, "\n");
}

void PrintRefusalJson(const std::string& message) {
    PrintJsonAnswer([&](JsonWriter& json) {
        json.BeginObject();
        json.Key("status");
        json.String("refused");
        json.Key("message");
        json.String(message);
        json.EndObject();
    });
    // Flushed so that the JSON is out before the stderr line Fail writes after it.
    std::cout.flush();
}

// Words after a lead, broken into lines before a word that would pass the width; the
// following lines indented as far as the lead.
void AddWrapped(std::string& text, const std::string& lead, const std::vector<std::string>& words) {
    constexpr std::size_t kWidth = 92;
    const std::string indent(CharCount(lead), ' ');
    std::string line = lead;
    bool first = true;
    for (const auto& word : words) {
        // A word that would pass 92 characters starts a new indented line; a word is never split,
        // so one longer than the width stands alone and passes it.
        if (!first && CharCount(line) + 1 + CharCount(word) > kWidth) {
            text += line + "\n";
            line = indent;
            first = true;
        }
        line += (first ? "" : " ") + word;
        first = false;
    }
    text += line + "\n";
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find(' ', from), text.size());
        // Splitting on single spaces would make empty pieces from runs of spaces; those are
        // skipped.
        if (end > from) words.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return words;
}

fs::path ProgramFolder() {
    std::error_code ec;
    // /proc/self/exe names the running executable on Linux; where it cannot be read, the current
    // folder is used instead.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

}  // namespace

std::string Invocation::Value(const std::string& option) const {
    const auto it = values.find(option);
    // A missing option reads as an empty string; ParseInvocation never stores an empty value, so
    // empty means not given.
    return it == values.end() ? std::string() : it->second;
}

std::vector<Command> BoundCommands(const std::map<std::string_view, CommandFunction>& runs) {
    std::vector<Command> commands;
    for (const Operation& operation : Operations()) {
        const auto run = runs.find(operation.name);
        // Commands follow the order of Operations(); an operation with no run, or a null one,
        // throws.
        if (run == runs.end() || !run->second)
            throw std::logic_error(std::string("no command runs ") + operation.name);
        commands.push_back({operation, run->second});
    }
    // Every operation has been matched by now, so a larger run map means some run names no
    // operation.
    if (commands.size() != runs.size()) throw std::logic_error("a command without an operation");
    return commands;
}

std::optional<Invocation> ParseInvocation(const Operation& command,
                                          const std::vector<std::string>& args,
                                          std::string& refusal) {
    Invocation given;
    const auto refuse = [&](std::string why) {
        refusal = std::move(why);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty()) return refuse("пустой аргумент");
        // Positional arguments fill in order up to the declared count; any extra one is refused.
        if (a[0] != '-') {
            if (given.arguments.size() == command.arguments.size())
                return refuse("лишний аргумент " + a);
            given.arguments.push_back(a);
            continue;
        }
        const Parameter* option = FindParameter(command.parameters, a);
        if (!option) return refuse("неизвестный параметр " + a);
        if (option->Flag()) {
            // Flags may repeat without harm, but a valued option given twice is refused.
            given.flags.insert(a);
            continue;
        }
        if (given.values.contains(a)) return refuse(a + ": указан дважды");
        if (i + 1 == args.size()) return refuse(a + ": не указано значение");
        const std::string& value = args[++i];
        if (value.empty()) return refuse(a + ": пустое значение");
        // File values are checked as write targets, including their folder, by TargetRefusal; all
        // other values are checked by ValueRefusal against the declaration.
        std::string why = option->type == Parameter::Type::File
                              ? TargetRefusal(a, option->value, value)
                              : ValueRefusal(*option, value);
        if (!why.empty()) return refuse(why);
        given.values[a] = value;
    }
    // Only the first `required` positionals are mandatory, and the refusal names the first missing
    // one.
    if (given.arguments.size() < command.required)
        return refuse("не указан " + std::string(command.arguments[given.arguments.size()]));
    const auto present = [&](const std::string& name) {
        return given.flags.contains(name) || given.values.contains(name);
    };
    for (const Parameter& o : command.parameters) {
        if (!present(o.name)) continue;
        // An option given without every option it needs is refused, and the refusal lists the
        // needed ones.
        if (std::all_of(o.needs.begin(), o.needs.end(), present)) continue;
        return refuse(std::string(o.name) + ": только вместе с " +
                      Join(std::vector<std::string>(o.needs.begin(), o.needs.end()), ", "));
    }
    // Defaults are filled in only after the needs check, so a defaulted option never triggers or
    // satisfies a needs rule.
    for (const Parameter& o : command.parameters)
        if (o.byDefault && !present(o.name)) given.values[o.name] = o.byDefault;
    return given;
}

std::string TargetRefusal(const std::string& what, const char* placeholder,
                          const std::string& path) {
    // A temporary File parameter lets the target pass the same ValueRefusal rules as a file
    // option; what.c_str() stays valid, since what outlives it.
    const Parameter file{.name = what.c_str(), .value = placeholder, .type = Parameter::Type::File};
    if (std::string why = ValueRefusal(file, path); !why.empty()) return why;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    // A folder that is a file is said by the writer, as for any file written.
    if (!folder.empty() && !fs::exists(folder, ec)) return what + ": папка не найдена: " + path;
    return "";
}

std::string UsageText(const std::vector<Operation>& operations) {
    std::string text = "Использование:\n";
    for (const auto& c : operations) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < c.arguments.size(); ++i)
            words.push_back(i < c.required ? std::string(c.arguments[i])
                                           : "[" + std::string(c.arguments[i]) + "]");
        for (const auto& o : c.parameters)
            words.push_back("[" + std::string(o.name) +
                            (o.value ? " " + std::string(o.value) : "") + "]");
        AddWrapped(text, "  kvilon-calc " + std::string(c.name) + " ", words);
        AddWrapped(text, "      ", Words(c.summary));
        std::size_t width = 0;
        // The help texts line up two columns past the longest option name.
        for (const auto& o : c.parameters) width = std::max(width, CharCount(o.name));
        for (const auto& o : c.parameters)
            AddWrapped(text, "      " + PadRight(o.name, static_cast<int>(width + 2)),
                       Words(o.help));
    }
    text +=
        "Код завершения: 0 - выполнено, 1 - расчет остановлен (или участок не требует\n"
        "компенсации), 2 - ошибка в аргументах или файле.\n";
    return text;
}

void StartOutput(bool json) {
    Output& output = TheOutput();
    output.json = json;
    // Later calls only change the json setting; the buffer is installed once, so its count carries
    // across calls.
    if (output.counted) return;
    // Kept to the end of the process, as std::cout is.
    output.counted = new CountingBuffer(std::cout.rdbuf());
    std::cout.rdbuf(output.counted);
}

bool OutputStarted() {
    const Output& output = TheOutput();
    // Started means at least one byte has gone to std::cout since StartOutput; before StartOutput,
    // nothing counts as started.
    return output.counted && output.counted->Count() > 0;
}

int Fail(const std::string& message) {
    // Under --json, before any output, the message is also answered as a JSON refusal; the stderr
    // line is always written.
    if (TheOutput().json && !OutputStarted()) PrintRefusalJson(message);
    std::cerr << "kvilon-calc: " << message << "\n";
    return kExitFailed;
}

int Refused(const std::string& framedText) {
    const std::string lines = PlainLines(framedText);
    // Unlike Fail, this writes either the JSON or the stderr lines, not both, and returns
    // kExitStopped.
    if (TheOutput().json && !OutputStarted())
        PrintRefusalJson(lines);
    else
        std::cerr << lines << "\n";
    return kExitStopped;
}

bool ReadOnlyTarget(const std::string& path) {
    if (!IsReadOnlyFile(path)) return false;
    // The refusal is said here, so callers only need to return kExitFailed.
    Fail(WriteFailureText("", path, WriteResult::ReadOnly()));
    return true;
}

bool SchemeTargetRefused(const std::string& path) {
    // True means stop: the scheme is read-only, or its side file is refused, and in either case it
    // has already been said through Fail.
    if (ReadOnlyTarget(path)) return true;
    const std::string refusal = SideFileRefusal(path);
    if (!refusal.empty()) Fail(refusal);
    return !refusal.empty();
}

int WriteFailed(const std::string& lead, const std::string& path, const WriteResult& written) {
    return Fail(WriteFailureText(lead, path, written));
}

namespace {

std::string writtenFile;  // the last file a command wrote

}  // namespace

void MarkWritten(const std::string& path) {
    writtenFile = path;
}

int SavePair(const std::string& path, const Scheme* scheme, const SchemeExtras& extras,
             const std::function<bool(const PieceWriter&)>& make) {
    std::function<bool(const PieceWriter&)> bytes = make;
    // A given scheme replaces make with its serialized tables; with neither, bytes stays empty.
    if (scheme)
        bytes = [&](const PieceWriter& put) { return SerializeTableSet(scheme->Tables(), put); };
    const PairWritten written = WriteSchemeAndSide(path, bytes, extras);
    if (!written.refusal.empty()) return Fail(written.refusal);
    if (!written.scheme) return WriteFailed("не удалось записать схему: ", path, written.scheme);
    // The scheme path is marked before the side file is checked, so a failed side write still
    // leaves the written scheme named.
    if (bytes) MarkWritten(path);
    if (!written.side)
        return WriteFailed("не удалось записать файл: ", SideFilePath(path).string(), written.side);
    // Without scheme bytes, the side file is the file remembered as written.
    if (!bytes) MarkWritten(SideFilePath(path).string());
    return kExitOk;
}

int SaveSide(const std::string& path, const SchemeExtras& extras) {
    // Passes no scheme and no make, so bytes stays empty and the side file is what gets
    // remembered.
    return SavePair(path, nullptr, extras);
}

bool HoldScheme(const std::string& path, FileLock& lock) {
    switch (lock.Acquire(path)) {
        // A held lock or a missing file lets the command go on; a busy scheme is said and stops
        // it.
        case FileLock::Outcome::Held:
        case FileLock::Outcome::NoFile:
            return true;
        case FileLock::Outcome::Busy:
            Fail("схема занята другой программой: " + path);
            return false;
        case FileLock::Outcome::Failed:
            break;
    }
    // Where locks are not to be had (a file system without them) the write goes on unheld.
    return true;
}

int OutputChecked(int status) {
    std::cout.flush();
    // A failed print leaves a failed command's status as it was; otherwise the status stays when a
    // file was written and names it, and becomes a Fail when nothing was.
    if (std::cout || status == kExitFailed) return status;
    // What is written stays written: the status says so, and the lost print is said.
    if (!writtenFile.empty()) {
        std::cerr << "kvilon-calc: не удалось вывести результат; файл записан: " << writtenFile
                  << "\n";
        return status;
    }
    return Fail("не удалось вывести результат");
}

bool IsSchemeFile(const std::string& path) {
    const auto problem = NotARegularFile(path);
    // A path that is not a regular file is said with the problem NotARegularFile gives.
    if (problem) Fail(*problem + ": " + path);
    return !problem;
}

int Unreadable(const std::string& path, const Status& read) {
    return Fail("файл поврежден или не является схемой: " + path + " (" + LoadFailureDetail(read) +
                ")");
}

std::string NotASchemeFile(const std::string& path) {
    // An empty Scheme supplies the table layout that SchemeSuspicion checks the file against.
    Scheme probe;
    return SchemeSuspicion(path, probe.Tables());
}

namespace {

std::string NotASchemeMessage(const std::string& path, const std::string& reason) {
    return "файл не похож на схему: " + path + " (" + reason + ")";
}

}  // namespace

int RefuseNotAScheme(const std::string& path, const std::string& reason) {
    return Fail(NotASchemeMessage(path, reason));
}

bool LoadScheme(const std::string& path, Workspace& ws, SchemeReading reading,
                IfSuspect ifSuspect) {
    if (!IsSchemeFile(path)) return false;
    // Read as the format reads it, but said: the user may have named the wrong file.
    std::string suspicion;
    std::vector<std::string> sideIgnored;
    Status read;
    // An opened scheme is read through OpenScheme; otherwise the table set is read, and the side
    // file only when that read succeeds.
    if (reading == SchemeReading::AsOpened) {
        read = OpenScheme(path, ws, &suspicion, &sideIgnored);
    } else if (read = ReadTableSet(path, ws.scheme.Tables(), &suspicion); read) {
        SideReading side = ReadSideFile(path);
        ws.extras = std::move(side.extras);
        sideIgnored = std::move(side.ignored);
    }
    if (!read) {
        // Under Refuse a failed read is said as a file unlike a scheme, with its reason; otherwise
        // it is said as a damaged file, with LoadFailureDetail. Both return false.
        if (ifSuspect == IfSuspect::Refuse)
            RefuseNotAScheme(path, read.Reason());
        else
            Unreadable(path, read);
        return false;
    }
    if (!suspicion.empty()) {
        if (ifSuspect == IfSuspect::Refuse) {
            RefuseNotAScheme(path, suspicion);
            return false;
        }
        // Under Warn, a suspicion is only said on stderr and the loaded scheme is used.
        std::cerr << "kvilon-calc: " << NotASchemeMessage(path, suspicion) << "\n";
    }
    // Ignored side-file lines are only reported and never stop the load.
    for (const std::string& line : sideIgnored)
        std::cerr << "kvilon-calc: " << SideFilePath(path).string() << ": " << line << "\n";
    if (reading == SchemeReading::AsOpened) {
        ws.state.programFolder = ProgramFolder();
        // An installed program's report template may be adapted in the user's data folder,
        // as for the desktop program.
        UserLocations user;
        user.data = UserDataLocation("Kvilon");
        ws.state.user.data = ChooseUserFolders(ws.state.programFolder, user).data;
        ws.state.currentSchemeFile = path;
    }
    return true;
}

}  // namespace kvilon
