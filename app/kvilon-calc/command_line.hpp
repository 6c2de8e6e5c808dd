#pragma once
// The command line of kvilon-calc: the core's operations bound to the functions that run them,
// one parser of their arguments and options, the usage text made from the declarations, and
// the one loader of a scheme.

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "session/operations.hpp"
#include "support/json_writer.hpp"
#include "support/safe_file.hpp"
#include "support/status.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitFailed = 2;

// What a command was given: its arguments in order, the flags and the options' values.
struct Invocation {
    std::vector<std::string> arguments;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;

    bool Has(const std::string& flag) const { return flags.contains(flag); }
    // The option's value, its default when it was not given; empty without either (a value
    // is never empty).
    std::string Value(const std::string& option) const;
};

// Returns the exit status; kBadArguments when the arguments do not go together (said without
// naming an option: a command says which and why with Fail instead).
inline constexpr int kBadArguments = -1;
using CommandFunction = int (*)(const Invocation&);

// An operation's declaration and what runs it.
struct Command {
    const Operation& operation;
    CommandFunction run;
};
// Every operation bound to its function, in the order of the declarations; throws
// std::logic_error when an operation has no function or a function no operation.
std::vector<Command> BoundCommands(const std::map<std::string_view, CommandFunction>& runs);

// The arguments after the command's name; nothing, and in `refusal` what and why ("неизвестный
// параметр --bogus", "--tolerance: от 0 до 99.9 %", "лишний аргумент x"), when an option is
// unknown, a value is missing, empty, given twice or not of the option's type and range, an
// option is given without one it needs, an argument is empty, or there are too few or too
// many arguments. A flag is an option without a value, and may be repeated.
std::optional<Invocation> ParseInvocation(const Operation& command,
                                          const std::vector<std::string>& args,
                                          std::string& refusal);

// Why a file of the form of `placeholder` ("ОТЧЕТ.rtf|ОТЧЕТ.pdf") cannot be written at
// `path`, naming `what` (the option or argument): another extension, or a folder that does
// not exist; empty when it can be tried.
std::string TargetRefusal(const std::string& what, const char* placeholder,
                          const std::string& path);

// "Использование:", each command with its arguments and options and what it does, then
// the exit statuses.
std::string UsageText(const std::vector<Operation>& operations);

// "kvilon-calc: <message>" on stderr; the exit status 2. Under --json, while nothing was
// printed, the message also goes to stdout as {"status": "refused", "message": lines}.
int Fail(const std::string& message);
// A refusal that is not a failure of the command (exit status 1): a "|"-framed message box's
// text as plain lines on stderr, or under --json the refusal object on stdout.
int Refused(const std::string& framedText);
// Every JSON answer of the program on standard output, written by one writer and ended by a
// line's end: streamed by `write`, or a document held as a tree.
void PrintJsonAnswer(const std::function<void(JsonWriter&)>& write);
void PrintJsonAnswer(const nlohmann::ordered_json& document);

// Standard output counts what it is given, and refusals are said as JSON under --json.
void StartOutput(bool json);
// Whether the command printed anything on stdout yet.
bool OutputStarted();
// A file with bytes but no scheme in them (a JSON file, a picture, a report, a scheme whose
// counts are damaged), which no command writes a scheme over: the reason, empty for a scheme,
// a missing or an empty file. The refusal says so with the reason (exit 2).
std::string NotASchemeFile(const std::string& path);
int RefuseNotAScheme(const std::string& path, const std::string& reason);

// A target file the user may not write, refused before anything is done, as an editor would:
// "файл только для чтения: PATH" on stderr.
bool ReadOnlyTarget(const std::string& path);
// The same for a scheme to be written back with its side file: also refused when the side
// file may not be written (see SideFileRefusal).
bool SchemeTargetRefused(const std::string& path);
// The message of a write that failed, saying why ("не удалось записать схему: PATH (нет места
// на диске)"); the exit status 2.
int WriteFailed(const std::string& lead, const std::string& path, const WriteResult& written);
// The scheme `path` and its side file as one document (see WriteSchemeAndSide): the tables
// given, or the bytes `make` gives, or (both null) the side file alone; the exit status, the
// refusal or failure said on stderr.
int SavePair(const std::string& path, const Scheme* scheme, const SchemeExtras& extras,
             const std::function<bool(const PieceWriter&)>& make = nullptr);
// The extras beside the scheme `path`, the scheme file left as it is; the exit status.
int SaveSide(const std::string& path, const SchemeExtras& extras);
// Holds the scheme `path` against other writers for a read-modify-write until `lock` goes;
// false (said: "схема занята другой программой") when another holds it past a short wait.
bool HoldScheme(const std::string& path, FileLock& lock);
// After a file was written: a result that then could not be printed is said on stderr and
// the status stays.
void MarkWritten(const std::string& path);
// Standard output after a command: what did not reach it is a failure (a full disk, a closed
// pipe), said on stderr with the exit status 2.
int OutputChecked(int status);

// Whether `path` names a file; why not on stderr.
bool IsSchemeFile(const std::string& path);
// Why the scheme file did not read, on stderr; the exit status 2.
int Unreadable(const std::string& path, const Status& read);

// How a scheme is read: as the file holds its tables (to convert or copy it), or as both
// programs open it to work with it (sorted, the parameters of the first tab taken, the
// program folder and the file known).
enum class SchemeReading { AsStored, AsOpened };
// What a file that does not look like a scheme gets: read with a warning on stderr, or refused
// (it is to be written over).
enum class IfSuspect { Warn, Refuse };
// Reads the scheme of `path` into `ws`, and its extras from the side file (what of that was
// left out is said on stderr); false with the reason on stderr.
bool LoadScheme(const std::string& path, Workspace& ws, SchemeReading reading,
                IfSuspect ifSuspect = IfSuspect::Warn);

}  // namespace kvilon
