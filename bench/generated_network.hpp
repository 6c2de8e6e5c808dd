#pragma once
// Generated networks for the benchmarks, and a user interface that shows nothing.

#include <iterator>
#include <string>

#include "calculation/pipeline.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon::bench {

struct QuietUi final : NoWindows {};

// What one calculation run works with, the report parts chosen by `Reports`.
template <class Reports>
struct CalcRig {
    ReportStream report;
    CalcValues values;
    Reports reports;
    CalcContext Context(Workspace& ws) { return {ws, report, values, reports, true}; }
};

// The fittings put on the junctions in turn: tees (one record) and node fittings (a branch
// and a passage record, by table and by formula), so that every family's path is timed.
inline constexpr int kJunctionTees[] = {27, 28, 29, 30, 31, 32, 79, 80, 81, 82};
inline constexpr int kJunctionNodes[][2] = {{69, 70}, {71, 72}, {73, 74}, {75, 76}};

// The tee or node fitting number `j` of a junction: trunk, passage (the trunk's predecessor
// by one) and branch.
inline void AddJunctionFitting(Table<MestRecord>& mest, int j, std::int32_t trunk,
                               std::int32_t passage, std::int32_t branch, int& n_zap) {
    constexpr int tees = static_cast<int>(std::size(kJunctionTees));
    constexpr int kinds = tees + static_cast<int>(std::size(kJunctionNodes));
    MestRecord m;
    m.ns = trunk;
    m.np = passage;
    m.no = branch;
    const int pick = j % kinds;
    if (pick < tees) {
        m.cod = kJunctionTees[pick];
        m.N_uch = trunk;
        m.alf = j % 2 ? 30 : 45;
        m.n_zap = ++n_zap;
        mest.rows.push_back(m);
        return;
    }
    for (int side = 0; side < 2; ++side) {
        m.cod = kJunctionNodes[pick - tees][side];
        m.N_uch = side == 0 ? branch : passage;
        m.n = (j / kinds + side) % 2;  // table and formula in turn
        m.n_zap = ++n_zap;
        mest.rows.push_back(m);
    }
}

inline Workspace EmptyNetwork(int kind) {
    Workspace ws;
    ws.state.calcKind = kind;
    ws.state.airTemp = 20;
    ws.state.airDensity = 1.2;
    ws.state.fanHead = 5000;
    ws.state.fanFlow = 1e9;
    ws.state.programFolder = "/nonexistent";
    return ws;
}

// Section i with its predecessors and flow, a supply shaft (an inlet) and a given loss.
inline void AddSection(Workspace& ws, int i, std::string predecessors, double flow, int& n_zap) {
    ShemRecord s;
    s.N_uch = i;
    s.N_pred = std::move(predecessors);
    s.Rash = flow;
    s.L_uch = 2 + i % 7;
    s.V_uch = 6;
    s.Mater = "cталь новые";
    s.Ke = 0.1;
    s.Konfig = i % 2 ? kRound : kRect;
    s.D = 250;
    s.A = 300;
    s.B = 200;
    ws.scheme.Shem.rows.push_back(s);
    for (int k = 0; k < 2; ++k) {
        MestRecord m;
        m.N_uch = i;
        m.cod = k == 0 ? 1 : 68;
        m.D = 250;
        m.h = 100;
        m.A = 12.5;
        m.n_zap = ++n_zap;
        ws.scheme.Mest.rows.push_back(m);
    }
}

// Branches of ten sections joined to a trunk, numbered as designers do: a section's
// predecessor differs from it by one. Two local resistances per section; with `tees`, a
// tee or node fitting at every junction as well.
inline Workspace GeneratedNetwork(int sections, int kind, bool tees = false) {
    Workspace ws = EmptyNetwork(kind);
    int n_zap = 0;
    for (int i = 1; i <= sections; ++i) {
        const bool branchStart = i % 10 == 1;
        std::string predecessors = branchStart ? "" : std::to_string(i - 1);
        if (i % 10 == 0 && i > 10) predecessors += "," + std::to_string(i - 10);
        AddSection(ws, i, predecessors, branchStart || i % 3 == 0 ? 150 : 0, n_zap);
        if (tees && i % 10 == 0 && i > 10)
            AddJunctionFitting(ws.scheme.Mest, i / 10, i, i - 1, i - 10, n_zap);
    }
    return ws;
}

// A wide binary tree: section i is fed by 2i and 2i+1, half the sections are end sections.
inline Workspace WideTree(int sections, int kind) {
    Workspace ws = EmptyNetwork(kind);
    int n_zap = 0;
    for (int i = 1; i <= sections; ++i) {
        std::string predecessors;
        for (int p : {2 * i, 2 * i + 1})
            if (p <= sections)
                predecessors += (predecessors.empty() ? "" : ",") + std::to_string(p);
        AddSection(ws, i, predecessors, predecessors.empty() ? 150 : 0, n_zap);
    }
    return ws;
}

// The network shapes the benchmarks take: 0 long branches, 1 the same with a fitting at every
// junction, 2 a wide binary tree.
inline Workspace NetworkOfShape(int sections, int kind, int shape) {
    return shape == 2 ? WideTree(sections, kind) : GeneratedNetwork(sections, kind, shape == 1);
}

}  // namespace kvilon::bench
