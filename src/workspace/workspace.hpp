#pragma once
// The scheme tables and the state held beside them for the whole process, and what each
// calculation kind is.

#include <filesystem>
#include <span>
#include <string>

#include "support/folders.hpp"
#include "workspace/scheme_extras.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct WorkspaceState {
    std::filesystem::path programFolder;  // the files shipped with the program
    UserFolders user;
    std::string currentSchemeFile;
    bool schemeModified = false;
    bool needsRecalc = false;
    int calcKind = 0;
    double airTemp = 20, airDensity = 1.2, outsideTemp = 0, fanHead = 0, fanFlow = 0;
    double windSpeed = 0;
    bool deflectorOn = false;
    int deflectorShape = -1;
};

struct Workspace {
    Scheme scheme;
    Table<SherRecord> Sher;
    // Kept in the file beside the scheme.
    SchemeExtras extras;
    WorkspaceState state;
};

// The folders of the user's files; the program folder where the user has none of its own.
std::filesystem::path MaterialsFolder(const WorkspaceState& state);
std::filesystem::path ConfigFolder(const WorkspaceState& state);
std::filesystem::path ReportsFolder(const WorkspaceState& state);
std::filesystem::path DocumentsFolder(const WorkspaceState& state);

// The current parameter values from the Param record, as the first tab keeps them
// (20 and 1.205 when temperature and density are both 0).
void ParametersFromParam(Workspace& ws);
// The Param record, made from the current values when the scheme has none yet.
ParamRecord& EditParam(Workspace& ws);
// The first tab's fields of Param from the current values.
void StoreCurrentValues(Workspace& ws);

// Which of the five calculation entries a kind runs.
enum class CalcEntry {
    DesignVentilation,
    DesignAspiration,
    CheckVentilation,
    CheckAspiration,
    Natural
};
enum class CalcPurpose { Design, Check };
enum class CalcMedium { Mechanical, Aspiration, Natural };

// One calculation kind (Param.tip_z): the one place that knows what a kind number means.
struct CalcKind {
    int tip_z;
    const char* selectorText;  // the item of the kind selector
    const char* reportTitle;   // the first heading of its reports
    CalcEntry entry;
    CalcPurpose purpose;
    CalcMedium medium;
    double newSectionVelocity;    // m/s, the velocity a new section starts with
    const char* temperatureUnit;  // the unit after the first tab's temperature
    // The fan pushes air into the network (the others draw it out).
    bool supply = false;

    bool Design() const { return purpose == CalcPurpose::Design; }
    bool Natural() const { return medium == CalcMedium::Natural; }
    // The fan's passport head and flow are typed and checked (mechanical and aspiration checks).
    bool FanGiven() const { return purpose == CalcPurpose::Check && !Natural(); }
};

// The seven kinds in selector order.
std::span<const CalcKind> CalcKinds();
// The kind of tip_z; a number outside the table is reported and edited as kind 0 (the
// calculation refuses it).
const CalcKind& CalcKindOf(int tip_z);
// The kind of tip_z, or nullptr for a number no kind has.
const CalcKind* FindCalcKind(int tip_z);

inline bool IsDesignKind(int kind) {
    return CalcKindOf(kind).Design();
}
inline bool IsCheckKind(int kind) {
    return !IsDesignKind(kind);
}
inline bool IsNaturalKind(int kind) {
    return CalcKindOf(kind).Natural();
}
inline CalcEntry EntryOfKind(int kind) {
    return CalcKindOf(kind).entry;
}

}  // namespace kvilon
