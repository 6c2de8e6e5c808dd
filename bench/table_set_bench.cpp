// Reading and writing schemes of growing size.

#include <benchmark/benchmark.h>

#include <sstream>

#include "scheme_json_tree.hpp"
#include "workspace/scheme_json.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/table_set_file.hpp"

namespace {

using namespace kvilon;

// Branches of ten, each starting at a section numbered 10k+1 with a flow of 250 and no
// predecessor, and every other section following the one before it: 11 starts a branch, 12 follows
// 11.
Scheme Generated(int sections) {
    Scheme s;
    // One parameter row, added before any section.
    s.Param.rows.emplace_back();
    for (int i = 1; i <= sections; ++i) {
        ShemRecord r;
        r.N_uch = i;
        r.N_pred = i % 10 == 1 ? "" : std::to_string(i - 1);
        // Lengths from 1.5 to 7.5, so they have fractional parts.
        r.L_uch = 1.5 + i % 7;
        r.Rash = i % 10 == 1 ? 250 : 0;
        r.Mater = "cталь новые";
        r.Ke = 0.1;
        r.Konfig = kRound;
        // A growing value with a fractional part, so numbers of many digits are written and read.
        r.qi = 1234.5678 * i;
        s.Shem.rows.push_back(r);
        for (int k = 0; k < 2; ++k) {
            MestRecord m;
            m.N_uch = i;
            m.cod = 5;
            m.alf = 90;
            m.eps = 0.21;
            m.name = "Отвод круглого сечения";
            // Unique across the scheme: section 1 takes 2 and 3, section 2 takes 4 and 5.
            m.n_zap = 2 * i + k;
            s.Mest.rows.push_back(m);
        }
    }
    return s;
}

void BM_Write(benchmark::State& state) {
    Scheme s = Generated(static_cast<int>(state.range(0)));
    // The scheme is built before the loop; only the serialization is timed.
    for (auto _ : state) benchmark::DoNotOptimize(SerializeTableSet(s.Tables()));
}
BENCHMARK(BM_Write)->Arg(200)->Arg(2000)->Arg(20000);

void BM_Read(benchmark::State& state) {
    Scheme s = Generated(static_cast<int>(state.range(0)));
    // Serialized once; each pass reads it into a fresh scheme.
    std::string bytes = SerializeTableSet(s.Tables());
    for (auto _ : state) {
        Scheme back;
        // A new stream on every pass, because reading uses up the one before.
        std::istringstream in(bytes);
        benchmark::DoNotOptimize(ParseTableSet(in, back.Tables()));
    }
}
BENCHMARK(BM_Read)->Arg(200)->Arg(2000)->Arg(20000);

// The JSON of the tables: written as it goes, and through the document tree it replaced.
void BM_JsonWritten(benchmark::State& state) {
    Scheme s = Generated(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        WriteSchemeJson(out, s);
        // Using the stream's position keeps the writing from being optimized away.
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_JsonWritten)->Arg(2000)->Arg(20000);

void BM_JsonTree(benchmark::State& state) {
    Scheme s = Generated(static_cast<int>(state.range(0)));
    // The whole tree is built and printed with an indent of 2 on every pass, for comparison with
    // the streamed writing.
    for (auto _ : state) benchmark::DoNotOptimize(testing::SchemeJsonObject(s).dump(2));
}
BENCHMARK(BM_JsonTree)->Arg(2000)->Arg(20000);

// The JSON read back into tables, by size: the time per section must not grow.
void BM_JsonImport(benchmark::State& state) {
    const std::string text = SchemeToJson(Generated(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Scheme back;
        benchmark::DoNotOptimize(SchemeFromJson(text, back));
    }
    // The section count is the N that the linear complexity fit is measured against.
    state.SetComplexityN(state.range(0));
    // Bytes of text read over all passes, reported as throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonImport)
    ->RangeMultiplier(4)
    ->Range(2000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
