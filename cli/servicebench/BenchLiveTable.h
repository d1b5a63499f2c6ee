// The bench on a terminal: a table of one line per port, under a heading and above the summary,
// drawn again in place (ANSI sequences; on the Windows console with its virtual-terminal
// processing switched on). The bell sounds when an update ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/servicebench/BenchOutput.h"

namespace ardel::cli::bench {

// The table's lines: heading, column titles, a line per port, the summary; each cut to `width`.
std::vector<std::string> tableLines(const BenchTable& table, const std::string& watching,
                                    std::chrono::steady_clock::time_point now, int width);

class BenchLiveTable : public BenchOutput {
public:
    explicit BenchLiveTable(std::FILE* out) : FOut(out) {}

    void started(const std::string& watching) override;
    void applied(const BenchEvent& event, const BenchTable& table) override;
    std::optional<Clock::time_point> idle(const BenchTable& table) override;
    void ended(const BenchTable& table) override;

private:
    void draw(const BenchTable& table);

    std::FILE* FOut;
    std::string FWatching;
    int FDrawnLines = 0;
    bool FChanged = true;
    Clock::time_point FLastDraw{};
};

}  // namespace ardel::cli::bench
