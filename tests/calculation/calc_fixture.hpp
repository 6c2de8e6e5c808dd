/*
 * Bundles a workspace with the report stream, values, reports and result that RunCalculation
 * fills. A test builds sections and elements into ws.scheme through Section and Element, calls
 * Run, then reads the outcome, the result lines and the trace from the same object.
 */
#pragma once
// A workspace and a calculation context for tests, and what the last run had to tell.

#include <string>
#include <vector>

#include "calculation/pipeline.hpp"
#include "test_support.hpp"

namespace kvilon::testing {

struct Calc {
    Workspace ws;
    ReportStream report;
    CalcValues values;
    CalcReports reports;
    CalcResult result;

    explicit Calc(int kind, double t = 20, double density = 1.2) {
        ws.state.calcKind = kind;
        ws.state.airTemp = t;
        ws.state.airDensity = density;
        ws.state.programFolder = "/nonexistent";
    }
    // Appends a steel section 10 m long with roughness 0.1 and the given shape. The returned
    // reference points into Shem.rows, so the next push_back may invalidate it.
    ShemRecord& Section(int number, const char* pred, double rash, const char* konfig = kRound) {
        ws.scheme.Shem.rows.push_back(testing::Section(number, pred, rash)
                                          .Material("cталь новые", 0.1)
                                          .Length(10)
                                          .Set(&ShemRecord::Konfig, konfig));
        return ws.scheme.Shem.rows.back();
    }
    MestRecord& Element(int section, int code, double readyEps) {
        // The record number is the element's 1-based position once appended: the third element
        // added is numbered 3.
        const auto record = static_cast<int>(ws.scheme.Mest.rows.size()) + 1;
        ws.scheme.Mest.rows.push_back(
            testing::Element(section, code).Ready(readyEps).Numbered(record));
        return ws.scheme.Mest.rows.back();
    }
    // Looks a section up by its number, not its row, so it still works after the calculation sorts
    // the rows; a missing number throws.
    ShemRecord& S(int number) {
        for (auto& s : ws.scheme.Shem.rows)
            if (s.N_uch == number) return s;
        throw std::out_of_range("no section");
    }
    CalcOutcome Run() {
        CalcContext ctx{ws, report, values, reports, true};
        // Keeps the whole result, so ResultTexts can read its lines after Run returns only the
        // status.
        result = RunCalculation(ctx);
        return result.status;
    }
    std::vector<std::string> ResultTexts() const {
        std::vector<std::string> t;
        for (const auto& l : result.results.Lines()) t.push_back(l.text);
        return t;
    }
    // The trace as "band|n1|n2..." lines.
    std::vector<std::string> Trace() const { return ReportLines(report); }
};

}  // namespace kvilon::testing
