// What every kind of the registry owes, checked over the whole registry rather than kind by
// kind: a new kind added as a row is held to the same rules.

#include "resistances/kind.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resistances/catalogue.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"
#include "support/numbers.hpp"

namespace kvilon {
namespace {

std::vector<const KindDescriptor*> AllKinds() {
    std::vector<const KindDescriptor*> kinds;
    for (int code : Kinds().Codes()) kinds.push_back(FindKind(code));
    return kinds;
}

TEST(KindRegistry, TheCatalogueListsEveryKindOnceUnderItsFamilysTitle) {
    std::multiset<int> listed;
    std::set<const KindFamily*> seen;
    const char* title = nullptr;
    for (const auto& row : Catalogue()) {
        if (row.code == 0) {
            title = row.name;
            continue;
        }
        listed.insert(row.code);
        const KindDescriptor* kind = FindKind(row.code);
        ASSERT_NE(kind, nullptr) << row.code;
        ASSERT_NE(kind->family, nullptr) << row.code;
        EXPECT_STREQ(kind->family->title, title) << row.code;
        EXPECT_STREQ(row.name, NameOf(*kind));
        EXPECT_STREQ(row.picture, kind->look.picture);
        seen.insert(kind->family);
    }
    for (int code : Kinds().Codes()) EXPECT_EQ(listed.count(code), 1u) << code;
    EXPECT_EQ(seen.size(), 8u);
}

TEST(KindRegistry, EveryThrottleDeviceIsOneKind) {
    for (ThrottleRole role : {ThrottleRole::Valve, ThrottleRole::RoundGate, ThrottleRole::RectGate,
                              ThrottleRole::Orifice, ThrottleRole::ConicalOrifice}) {
        const auto kinds = AllKinds();
        EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(),
                                [&](const KindDescriptor* k) { return k->role == role; }),
                  1)
            << static_cast<int>(role);
        ASSERT_NE(Kinds().WithRole(role), nullptr);
        EXPECT_FALSE(Kinds().WithRole(role)->tables.empty());
    }
}

// The noise of a scheme reads each element by its acoustic role: every kind states one, and
// the ones it is asked for are the families that have them.
TEST(KindRegistry, EveryKindStatesWhatItIsAcoustically) {
    std::map<AcousticRole, int> count;
    for (const KindDescriptor* kind : AllKinds()) {
        EXPECT_NE(kind->acoustic, AcousticRole::Unstated) << kind->code;
        ++count[kind->acoustic];
        // Every throttling device the compensation sizes makes noise as one.
        if (kind->role != ThrottleRole::None) {
            EXPECT_EQ(kind->acoustic, AcousticRole::Device);
        }
        if (kind->layout == KindLayout::Tee || kind->layout == KindLayout::Node) {
            EXPECT_EQ(kind->acoustic, AcousticRole::Junction) << kind->code;
        }
        if (kind->family->symbol == SymbolKind::Elbow) {
            EXPECT_EQ(kind->acoustic, AcousticRole::Bend) << kind->code;
        }
    }
    EXPECT_EQ(AllKinds().size(), 81u);
    EXPECT_EQ(count[AcousticRole::Bend], 14);
    EXPECT_EQ(count[AcousticRole::Junction], 18);
    EXPECT_EQ(count[AcousticRole::Device], 5);
    EXPECT_EQ(count[AcousticRole::Terminal], 7 + 6 + 14);
}

TEST(KindRegistry, EveryKindHasItsFunctionsAndWhatTheyRead) {
    for (const KindDescriptor* kind : AllKinds()) {
        SCOPED_TRACE(kind->code);
        EXPECT_NE(kind->check, nullptr);
        EXPECT_NE(kind->epsilon, nullptr);
        EXPECT_NE(kind->describe, nullptr);
        EXPECT_NE(kind->panel, nullptr);
        EXPECT_STRNE(kind->heading, "");
        for (const InputField& in : kind->inputs) {
            EXPECT_STRNE(in.label, "");
            EXPECT_NE(in.field, nullptr);
            // The description and the panel made from the inputs print these.
            EXPECT_STRNE(in.symbol, "");
            EXPECT_STRNE(in.unit, "");
            EXPECT_STRNE(in.panel, "");
        }
        // A table of numbers, or formulas printed in its text (the tees 79 to 82).
        EXPECT_TRUE(kind->tableStyle != TableStyle::Table || !kind->tables.empty() ||
                    kind->tableText.size() > 1);
        EXPECT_TRUE(!kind->fixedEps || kind->tableStyle == TableStyle::FixedText);
        EXPECT_TRUE(!kind->lossInA || kind->lossText) << "a loss without its calculation line";
        const auto fields = SectionFields(*kind);
        EXPECT_EQ(SectionCaptions(*kind).size(), fields.size());
        EXPECT_LT(static_cast<std::size_t>(kind->hostCombo), fields.size());
    }
}

// Before any calculation a section has no sizes, and a dialog may write a record of zeros.
TEST(KindRegistry, EveryKindCopesWithZerosAndNoSection) {
    for (const KindDescriptor* kind : AllKinds()) {
        MestRecord m;
        m.cod = kind->code;
        EpsilonContext ctx;
        ctx.findSection = [](std::int32_t) -> const ShemRecord* { return nullptr; };
        EXPECT_TRUE(std::isfinite(static_cast<double>(EpsilonOf(*kind, m, ctx)))) << kind->code;
    }
}

TEST(KindRegistry, EveryPanelShowsEveryInputAndTheResult) {
    for (const KindDescriptor* kind : AllKinds()) {
        SCOPED_TRACE(kind->code);
        MestRecord m;
        m.D = m.h = m.A = m.B = m.alf = m.l = m.r = m.b1 = 7;
        m.eps = 0.5;
        const PanelLines lines = kind->panel(*kind, m);
        std::size_t shown = 0;
        for (const auto& line : lines) shown += !line.empty();
        auto showsLine = [&](const char* label) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.starts_with(label); });
        };
        // Besides the inputs: the choices with a panel label, the two sections of a pair.
        std::size_t facts = kind->inputs.size();
        for (const ChoiceInput& c : kind->choices)
            if (c.panel) {
                ++facts;
                EXPECT_TRUE(showsLine(c.panel)) << c.panel;
            }
        if (kind->layout == KindLayout::SectionPair) facts += 2;
        EXPECT_LE(facts + 1, lines.size()) << "no room for the result";
        EXPECT_EQ(shown, facts + 1);
        for (const InputField& in : kind->inputs) EXPECT_TRUE(showsLine(in.panel)) << in.panel;
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KindRegistry, EveryKindHasASketch) {
    const std::filesystem::path sketches = std::filesystem::path(KVILON_RESOURCES) / "sketches";
    const std::string compiledIn = ReadFile(sketches / "sketches.qrc");
    for (const KindDescriptor* kind : AllKinds()) {
        const std::string file = "Image" + std::string(PictureOf(kind->code)) + ".svg";
        EXPECT_FALSE(PictureOf(kind->code).empty()) << kind->code;
        EXPECT_TRUE(std::filesystem::exists(sketches / file)) << kind->code << " " << file;
        EXPECT_NE(compiledIn.find("<file>" + file + "</file>"), std::string::npos)
            << kind->code << " " << file;
    }
}

// The numbers of a printed line, read as a reader would: words and rules skipped, ">=1"
// read as 1, a cell "-" the source leaves empty read as NaN.
std::vector<double> NumbersOf(const std::string& line) {
    std::vector<double> numbers;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word == "-") numbers.push_back(std::nan(""));
        if (word.starts_with(">=")) word.erase(0, 2);
        if (auto x = ParseFloat(word)) numbers.push_back(*x);
    }
    return numbers;
}

// A printed cell shows a value when it matches; an empty cell stands for the value the
// lookup fills in.
bool SameCell(double printed, double value) {
    return std::isnan(printed) || printed == value;
}

std::vector<double> From(std::span<const double> values, std::size_t first) {
    return {values.begin() + static_cast<std::ptrdiff_t>(first), values.end()};
}

// Every line of numbers a table must show: the keys, then each row with its key.
std::vector<std::vector<double>> PrintedRows(const NumberTable& t) {
    const std::size_t from = t.hiddenColumns;
    std::vector<std::vector<double>> rows = {From(t.columns, from)};
    if (t.IsCurve()) {
        rows.push_back(From(t.values[0], from));
        return rows;
    }
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        rows.push_back({t.rows[r]});
        const auto values = From(t.values[r], from);
        rows.back().insert(rows.back().end(), values.begin(), values.end());
    }
    return rows;
}

// A row is shown by one line, or by lines that carry its pieces in order (a long curve is
// printed in pieces, arguments over values).
bool Shows(const std::vector<std::vector<double>>& printed, const std::vector<double>& row) {
    auto fits = [&](const std::vector<double>& line, std::size_t at) {
        return !line.empty() && line.size() <= row.size() - at &&
               std::equal(line.begin(), line.end(), row.begin() + static_cast<std::ptrdiff_t>(at),
                          SameCell);
    };
    // From every line that can start the row (a stray "-" of a formula fits anything), the
    // lines after it that carry the next pieces; lines between them are skipped.
    for (std::size_t first = 0; first < printed.size(); ++first) {
        if (!fits(printed[first], 0)) continue;
        std::size_t done = printed[first].size();
        for (std::size_t i = first + 1; i < printed.size() && done < row.size(); ++i)
            if (fits(printed[i], done)) done += printed[i].size();
        if (done == row.size()) return true;
    }
    return false;
}

TEST(KindRegistry, EveryPrintedTableShowsItsNumbers) {
    for (const KindDescriptor* kind : AllKinds()) {
        SCOPED_TRACE(kind->code);
        const auto text = TableLines(*kind);
        std::vector<std::vector<double>> printed;
        for (const auto& line : text) printed.push_back(NumbersOf(line));
        for (const NumberTable& t : kind->tables) {
            if (t.source) {
                EXPECT_NE(std::find(text.begin(), text.end(), t.source), text.end()) << t.source;
            }
            for (const auto& row : PrintedRows(t))
                EXPECT_TRUE(Shows(printed, row))
                    << "no line shows " << ::testing::PrintToString(row);
        }
        if (kind->fixedEps) {
            const std::string eps = "eps=" + FormatFloatGeneral(*kind->fixedEps);
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [&](const std::string& l) {
                return l.ends_with(eps);
            })) << eps;
        }
    }
}

// The reading above, on the layouts the kinds print.
TEST(KindRegistry, ReadingOfPrintedNumbers) {
    EXPECT_EQ(NumbersOf(" h/d |  0.1   0.2   >=1"), (std::vector<double>{0.1, 0.2, 1}));
    EXPECT_EQ(NumbersOf("   45  | 21.5  13.7   3.8 "), (std::vector<double>{45, 21.5, 13.7, 3.8}));
    EXPECT_EQ(NumbersOf("a/b\\alf       0    20"), (std::vector<double>{0, 20}));
    EXPECT_TRUE(NumbersOf("-----------").empty());
    const auto gaps = NumbersOf("0.1      -   -4.8");
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_TRUE(std::isnan(gaps[1]));
    EXPECT_TRUE(Shows({gaps}, {0.1, -4.8, -4.8}));
    EXPECT_FALSE(Shows({gaps}, {0.1, -4.8, -4.7}));
    const std::vector<std::vector<double>> pieces = {{15, 20}, {250, 280}, {25}, {330}};
    EXPECT_TRUE(Shows(pieces, {15, 20, 25}));
    EXPECT_TRUE(Shows(pieces, {250, 280, 330}));
    EXPECT_FALSE(Shows(pieces, {15, 20, 30}));
    EXPECT_FALSE(Shows(pieces, {15, 25, 20}));
}

}  // namespace
}  // namespace kvilon
