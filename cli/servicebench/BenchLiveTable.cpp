#include "cli/servicebench/BenchLiveTable.h"

#include <algorithm>

#include "cli/servicebench/Terminal.h"
#include "frontend/FrontEndTiming.h"

namespace ardel::cli::bench {

namespace {

using front_end_timing::kBenchRedrawEvery;

constexpr int kPortColumn = 16, kAdapterColumn = 12, kLoggerColumn = 9, kVersionColumn = 7;

std::string cell(std::string text, int width) {
    if (static_cast<int>(text.size()) >= width) text = text.substr(0, width - 1);
    return text + std::string(width - text.size(), ' ');
}

std::string cut(std::string line, int width) {
    if (width > 0 && static_cast<int>(line.size()) > width) line.resize(width);
    return line;
}

std::string columns(const std::string& port, const std::string& adapter, const std::string& logger,
                    const std::string& before, const std::string& after, const std::string& state) {
    return cell(port, kPortColumn) + cell(adapter, kAdapterColumn) + cell(logger, kLoggerColumn) +
           cell(before, kVersionColumn) + cell(after, kVersionColumn) + state;
}

}  // namespace

std::vector<std::string> tableLines(const BenchTable& table, const std::string& watching,
                                    std::chrono::steady_clock::time_point now, int width) {
    std::vector<std::string> lines = {"ARDEL33 service bench: " + watching + ". Ctrl+C stops taking loggers.",
                                      columns("PORT", "ADAPTER", "LOGGER", "BEFORE", "AFTER", "STATE")};
    for (const BenchRow& r : table.rows())
        lines.push_back(columns(shownPortName(r.port), r.adapter.empty() ? "-" : r.adapter, r.logger, r.versionBefore,
                                r.versionAfter, stateText(r, now)));
    const std::string stopping = stoppingText(table);
    lines.push_back(summaryText(table) + (stopping.empty() ? "" : " - " + stopping));
    for (std::string& l : lines) l = cut(std::move(l), width);
    return lines;
}

void BenchLiveTable::started(const std::string& watching) { FWatching = watching; }

void BenchLiveTable::applied(const BenchEvent& event, const BenchTable& table) {
    FChanged = true;
    if (std::holds_alternative<RunEnded>(event)) {
        std::fputc('\a', FOut);
        draw(table);
    }
}

std::optional<BenchOutput::Clock::time_point> BenchLiveTable::idle(const BenchTable& table) {
    const auto now = Clock::now();
    if (FChanged && now - FLastDraw >= kBenchRedrawEvery) draw(table);
    if (FChanged) return FLastDraw + kBenchRedrawEvery;
    // The time left of a programming goes down by itself.
    if (table.anyRunning()) return now + std::chrono::seconds(1);
    return std::nullopt;
}

// Back to the table's first line, each line cleared and written again, and whatever was below it
// (ports no longer shown) cleared.
void BenchLiveTable::draw(const BenchTable& table) {
    const auto now = Clock::now();
    std::string out;
    if (FDrawnLines > 0) out += "\r\x1b[" + std::to_string(FDrawnLines) + "A";
    const std::vector<std::string> lines = tableLines(table, FWatching, now, terminalColumns(FOut) - 1);
    for (const std::string& l : lines) out += "\x1b[2K" + l + "\n";
    out += "\x1b[J";
    std::fputs(out.c_str(), FOut);
    std::fflush(FOut);
    FDrawnLines = static_cast<int>(lines.size());
    FLastDraw = now;
    FChanged = false;
}

void BenchLiveTable::ended(const BenchTable& table) {
    draw(table);
    std::fputs("Service bench ended.\n", FOut);
}

}  // namespace ardel::cli::bench
