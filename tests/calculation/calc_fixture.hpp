#pragma once
// A workspace, a recording user interface and a calculation context for tests.

#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "fake_ui.hpp"

namespace kvilon::testing {

struct Calc {
    Workspace ws;
    ReportStream report;
    ResultsList results;
    FakeUserInterface ui;
    CalcValues values;
    CalcReports reports;

    explicit Calc(int kind, double t = 20, double density = 1.2) {
        ws.state.calcKind = kind;
        ws.state.airTemp = t;
        ws.state.airDensity = density;
        ws.state.programFolder = "/nonexistent";
    }
    ShemRecord& Section(int number, const char* pred, double rash, const char* konfig = "круг.") {
        ShemRecord s;
        s.N_uch = number;
        s.N_pred = pred;
        s.Rash = rash;
        s.Konfig = konfig;
        s.Mater = "cталь новые";
        s.Ke = 0.1;
        s.L_uch = 10;
        ws.scheme.Shem.rows.push_back(s);
        return ws.scheme.Shem.rows.back();
    }
    MestRecord& Element(int section, int code, double readyEps) {
        MestRecord m;
        m.N_uch = section;
        m.cod = code;
        m.ne_raschet = true;
        m.eps = readyEps;
        m.n_zap = static_cast<int>(ws.scheme.Mest.rows.size()) + 1;
        ws.scheme.Mest.rows.push_back(m);
        return ws.scheme.Mest.rows.back();
    }
    ShemRecord& S(int number) {
        for (auto& s : ws.scheme.Shem.rows)
            if (s.N_uch == number) return s;
        throw std::out_of_range("no section");
    }
    CalcOutcome Run() {
        CalcContext ctx{ws, report, results, ui, values, reports, true};
        return RunCalculation(ctx);
    }
    std::vector<std::string> ResultTexts() const {
        std::vector<std::string> t;
        for (const auto& l : results.Lines()) t.push_back(l.text);
        return t;
    }
    // The trace as "band|n1|n2..." lines.
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (const auto& r : report.Records()) {
            std::string line(r.Band());
            for (std::size_t i = 0; i < r.CellCount(); ++i) line += "|" + std::string(r.Cell(i));
            out.push_back(line);
        }
        return out;
    }
};

}  // namespace kvilon::testing
