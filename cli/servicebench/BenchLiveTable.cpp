/*
 * Keeps a table in place on the terminal by moving the cursor back over the previous drawing and
 * writing it again. applied() mostly just marks a change, and idle() draws it once
 * kBenchRedrawEvery has passed since the last drawing; the end of an update and of the bench draw
 * at once. FDrawnLines must match what is on the screen, so each table line has to fit one screen
 * row and nothing else may print between two drawings.
 */
#include "cli/servicebench/BenchLiveTable.h"

#include <algorithm>

#include "cli/servicebench/Terminal.h"
#include "frontend/FrontEndTiming.h"

namespace ardel::cli::bench {

namespace {

using front_end_timing::kBenchRedrawEvery;

// Each width includes the blank that separates it from the next column, so a 12-wide cell shows 11
// characters at most.
constexpr int kAdapterColumn = 12, kLoggerColumn = 9, kVersionColumn = 7;
// The port column fits the longest name shown, within these bounds.
constexpr int kPortColumnLeast = 16, kPortColumnMost = 41;

// A text too long for its cell ends in '~', so that two names that differ only at their ends
// do not look alike.
std::string cell(std::string text, int width) {
    // Cuts at equal length too, to keep the separating blank. With width 9, a text of 9 becomes 7
    // characters, '~' and one blank, while a text of 8 stays whole.
    if (static_cast<int>(text.size()) >= width) text = text.substr(0, width - 2) + "~";
    return text + std::string(width - text.size(), ' ');
}

// A width of zero or less means no cutting.
std::string cut(std::string line, int width) {
    if (width > 0 && static_cast<int>(line.size()) > width) line.resize(width);
    return line;
}

int portColumn(const BenchTable& table) {
    int longest = 0;
    for (const BenchRow& r : table.rows()) longest = std::max(longest, static_cast<int>(shownPortName(r.port).size()));
    // One more than the longest name, for the blank: a 7-character name gives 8, raised to 16; one
    // of 20 gives 21; above 40 the name itself is shortened by cell().
    return std::clamp(longest + 1, kPortColumnLeast, kPortColumnMost);
}

std::string columns(int portWidth, const std::string& port, const std::string& adapter, const std::string& logger,
                    const std::string& before, const std::string& after, const std::string& state) {
    // The state comes last and is not padded, so a long failure text can use the rest of the line.
    return cell(port, portWidth) + cell(adapter, kAdapterColumn) + cell(logger, kLoggerColumn) +
           cell(before, kVersionColumn) + cell(after, kVersionColumn) + state;
}

}  // namespace

std::vector<std::string> tableLines(const BenchTable& table, const std::string& watching,
                                    std::chrono::steady_clock::time_point now, int width) {
    const int portWidth = portColumn(table);
    std::vector<std::string> lines = {"ARDEL33 service bench: " + watching + ". Ctrl+C stops taking loggers.",
                                      columns(portWidth, "PORT", "ADAPTER", "LOGGER", "BEFORE", "AFTER", "STATE")};
    for (const BenchRow& r : table.rows())
        lines.push_back(columns(portWidth, shownPortName(r.port), r.adapter.empty() ? "-" : r.adapter, r.logger,
                                r.versionBefore, r.versionAfter, stateText(r, now)));
    const std::string stopping = stoppingText(table);
    lines.push_back(summaryText(table) + (stopping.empty() ? "" : " - " + stopping));
    // A line that wrapped would take two screen rows, and draw() would then move up too few.
    for (std::string& l : lines) l = cut(std::move(l), width);
    return lines;
}

// Draws nothing yet: FChanged starts as true, which leaves the first drawing to idle() or to an
// update's end.
void BenchLiveTable::started(const std::string& watching) { FWatching = watching; }

void BenchLiveTable::applied(const BenchEvent& event, const BenchTable& table) {
    FChanged = true;
    if (std::holds_alternative<RunEnded>(event)) {
        // Goes out with the flush in draw().
        std::fputc('\a', FOut);
        draw(table);
    }
}

std::optional<BenchOutput::Clock::time_point> BenchLiveTable::idle(const BenchTable& table) {
    const auto now = Clock::now();
    if (FChanged && now - FLastDraw >= kBenchRedrawEvery) draw(table);
    // Still set only when the last drawing was too recent, so the caller gets the time at which
    // the next one is due.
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
    // After a drawing the cursor stands on the line below the table, so 3 ports, which make 6
    // lines, need 6 rows up. The first drawing must skip this, because terminals take a count of 0
    // as 1.
    if (FDrawnLines > 0) out += "\r\x1b[" + std::to_string(FDrawnLines) + "A";
    // One column stays free so that a full line does not reach the right edge.
    const std::vector<std::string> lines = tableLines(table, FWatching, now, terminalColumns(FOut) - 1);
    for (const std::string& l : lines) out += "\x1b[2K" + l + "\n";
    out += "\x1b[J";
    std::fputs(out.c_str(), FOut);
    std::fflush(FOut);
    FDrawnLines = static_cast<int>(lines.size());
    FLastDraw = now;
    // Also settles a redraw that idle() still had pending.
    FChanged = false;
}

// Draws whatever the interval says, so the last changes are shown. The closing line then stands
// below the table, and a later draw() would start one row off.
void BenchLiveTable::ended(const BenchTable& table) {
    draw(table);
    std::fputs("Service bench ended.\n", FOut);
}

}  // namespace ardel::cli::bench
