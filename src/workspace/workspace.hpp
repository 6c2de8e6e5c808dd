#pragma once
// The scheme tables and the state held beside them for the whole process.

#include <filesystem>
#include <string>

#include "workspace/scheme_tables.hpp"

namespace kvilon {

struct WorkspaceState {
    std::filesystem::path programFolder;
    std::string currentSchemeFile;
    bool schemeModified = false;
    bool needsRecalc = false;
    int calcKind = 0;
    std::string helpContext;
    double airTemp = 20, airDensity = 1.2, outsideTemp = 0, fanHead = 0, fanFlow = 0;
    double windSpeed = 0;
    bool deflectorOn = false;
    int deflectorShape = -1;
};

struct Workspace {
    Scheme scheme;
    Table<SherRecord> Sher;
    WorkspaceState state;
};

// Calculation kinds (Param.tip_z).
inline bool IsDesignKind(int kind) {
    return kind == 0 || kind == 1 || kind == 3;
}
inline bool IsCheckKind(int kind) {
    return kind == 2 || kind == 4 || kind == 5 || kind == 6;
}
// The item texts of the kind selector, by tip_z.
const char* CalcKindText(int kind);

}  // namespace kvilon
