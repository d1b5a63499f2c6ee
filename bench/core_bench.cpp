// The routines the worker runs once per image line, and the update-file reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "images/UpdateFile.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/CommandFrame.h"
#include "link/uFlash.h"

namespace {

using namespace ardel;

// The sum doubles as a check: unless it equals the number of embedded lines, the benchmark reports
// an error instead of a time for failed parses.
void BM_parseLine_embeddedImage(benchmark::State& state) {
    RecordBuffer rec;
    for (auto _ : state) {
        int valid = 0;
        for (std::size_t j = 0; j < EmbeddedLineCount; ++j) valid += parseLine(EmbeddedLines[j], rec);
        benchmark::DoNotOptimize(valid);
        if (valid != static_cast<int>(EmbeddedLineCount)) state.SkipWithError("an embedded line does not parse");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(EmbeddedLineCount));
}
BENCHMARK(BM_parseLine_embeddedImage);

// As the echo check uses it: every pair after the colon, checksum included.
void BM_lineChecksum_embeddedImage(benchmark::State& state) {
    for (auto _ : state) {
        unsigned nonZero = 0;
        for (std::size_t j = 0; j < EmbeddedLineCount; ++j) {
            const std::string_view line = EmbeddedLines[j];
            // The colon is not part of a pair: a line of 11 characters gives (11 - 1) / 2 = 5
            // pairs. With the checksum pair included, an intact line sums to 0, hence the count of
            // non-zero results.
            const int pairs = static_cast<int>(line.size() - 1) / 2;
            nonZero += lineChecksum(line.substr(1), pairs) != 0;
        }
        benchmark::DoNotOptimize(nonZero);
        if (nonZero != 0) state.SkipWithError("an embedded line has a bad checksum");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(EmbeddedLineCount));
}
BENCHMARK(BM_lineChecksum_embeddedImage);

void BM_buildLine_dataRecord(benchmark::State& state) {
    RecordBuffer rec;
    rec.count = kMaxRecordData;
    // The cast keeps the low eight bits, so the bytes vary instead of rising steadily: 7 * 37 =
    // 259 is stored as 3.
    for (int i = 0; i < kMaxRecordData; ++i) rec.data[i] = static_cast<uint8_t>(i * 37);
    // Lives outside the loop, so that its storage can be reused from one iteration to the next.
    std::string line;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildLine(rec, line));
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_buildLine_dataRecord);

// The size of one frame, and of a whole data line as a worst case.
void BM_crc8(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
    // A fixed pattern, equal in each run: index 1 gives 138, index 2 gives 269, stored as 13.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    for (auto _ : state) benchmark::DoNotOptimize(crc8(bytes.data(), static_cast<uint16_t>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_crc8)->Arg(kFrameSize - 1)->Arg(recordLineLength(kMaxRecordData));

// The path is passed anew in each iteration, so file access is part of the figure, not just the
// decoding.
void BM_readFileHeader(benchmark::State& state) {
    TBl3FileHeader header;
    for (auto _ : state) {
        readFileHeader(ARDEL_BENCH_UPDATE_FILE, header);
        benchmark::DoNotOptimize(header);
    }
}
BENCHMARK(BM_readFileHeader)->Unit(benchmark::kMicrosecond);

void BM_loadImageLines(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        // Built and destroyed inside the loop, so allocating and freeing the lines is timed too.
        // Only the count outlives it, for the rate below: iterations times lines per load.
        std::vector<std::string> image = loadImageLines(ARDEL_BENCH_UPDATE_FILE);
        lines = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
}
BENCHMARK(BM_loadImageLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
