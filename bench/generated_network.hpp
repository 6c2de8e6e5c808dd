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

// A generated section's length, velocity and material; round and rectangular in turn.
inline void Duct(ShemRecord& s) {
    s.L_uch = 2 + s.N_uch % 7;
    s.V_uch = 6;
    s.Mater = "cталь новые";
    s.Ke = 0.1;
    s.Konfig = s.N_uch % 2 ? kRound : kRect;
}

// An inlet shaft and a given loss of `loss` Pa on the section.
inline void AddShaftAndLoss(Table<MestRecord>& mest, std::int32_t section, double loss,
                            int& n_zap) {
    for (int k = 0; k < 2; ++k) {
        MestRecord m;
        m.N_uch = section;
        m.cod = k == 0 ? 1 : 68;
        m.D = 250;
        m.h = 100;
        m.A = loss;
        m.n_zap = ++n_zap;
        mest.rows.push_back(m);
    }
}

// Branches of ten sections joined to a trunk, numbered as designers do: a section's
// predecessor differs from it by one. Two local resistances per section; with `tees`, a
// tee or node fitting at every junction as well.
inline Workspace GeneratedNetwork(int sections, int kind, bool tees = false) {
    Workspace ws;
    ws.state.calcKind = kind;
    ws.state.airTemp = 20;
    ws.state.airDensity = 1.2;
    ws.state.fanHead = 5000;
    ws.state.fanFlow = 5e6;  // the calculation takes at most 10,000,000 m3/h
    ws.state.programFolder = "/nonexistent";
    int n_zap = 0;
    for (int i = 1; i <= sections; ++i) {
        ShemRecord s;
        s.N_uch = i;
        const bool branchStart = i % 10 == 1;
        if (!branchStart) s.N_pred = std::to_string(i - 1);
        if (i % 10 == 0 && i > 10) s.N_pred += "," + std::to_string(i - 10);
        s.Rash = branchStart || i % 3 == 0 ? 150 : 0;
        Duct(s);
        s.D = 250;
        s.A = 300;
        s.B = 200;
        ws.scheme.Shem.rows.push_back(s);
        AddShaftAndLoss(ws.scheme.Mest, i, 12.5, n_zap);
        if (tees && i % 10 == 0 && i > 10)
            AddJunctionFitting(ws.scheme.Mest, i / 10, i, i - 1, i - 10, n_zap);
    }
    return ws;
}

// A binary tree: section i takes in 2i and 2i+1, so half the sections are ends. Each section
// has an inlet shaft and a given loss of 1 to 30 Pa; round and rectangular in turn.
inline Workspace BinaryTreeNetwork(int sections, int kind) {
    Workspace ws = GeneratedNetwork(0, kind);
    int n_zap = 0;
    for (int i = 1; i <= sections; ++i) {
        ShemRecord s;
        s.N_uch = i;
        if (2 * i <= sections) s.N_pred = std::to_string(2 * i);
        if (2 * i + 1 <= sections) s.N_pred += "," + std::to_string(2 * i + 1);
        s.Rash = 2 * i > sections ? 100 + i % 7 * 50 : 0;
        Duct(s);
        ws.scheme.Shem.rows.push_back(s);
        AddShaftAndLoss(ws.scheme.Mest, i, 1 + i % 30, n_zap);
    }
    return ws;
}

// The network shapes the benchmarks take: 0 long branches, 1 the same with a fitting at every
// junction, 2 a wide binary tree.
inline Workspace NetworkOfShape(int sections, int kind, int shape) {
    return shape == 2 ? BinaryTreeNetwork(sections, kind)
                      : GeneratedNetwork(sections, kind, shape == 1);
}

}  // namespace kvilon::bench
