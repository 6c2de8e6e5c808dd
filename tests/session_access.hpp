#pragma once
// Tests set up states that no single command of the windows reaches (a curve typed into the
// side file, a flag raised by hand); the windows themselves only read the workspace.

#include "session/session.hpp"

namespace kvilon {

struct SessionTestAccess {
    static Workspace& WorkspaceOf(Session& session) { return session.c_.ws; }
};

inline Workspace& MutableWorkspace(Session& session) {
    return SessionTestAccess::WorkspaceOf(session);
}

}  // namespace kvilon
