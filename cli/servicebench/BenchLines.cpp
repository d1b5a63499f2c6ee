/*
 * Writes the bench as plain text, at most one line for each event, and nothing for an event type
 * without a branch here. applied() picks the words by event type. It runs after the table has
 * taken the event, so a row's state text already includes it. portLine() drops its line under
 * FQuiet, while line() does not look at that flag, so what must show in both modes goes straight
 * to line().
 */
#include "cli/servicebench/BenchLines.h"

#include "engine/uNotificationTexts.h"
#include "frontend/LogLine.h"
#include "images/uVersion.h"

namespace ardel::cli::bench {

namespace {

// Progress reports between two multiples are not shown: 40 gives a line, 45 does not.
constexpr int kProgressStep = 10;  // percent between two progress lines

std::string loggerText(const ProbeAnswer& a) {
    return classToText(a.deviceClass, kUnknownId) + " " + dottedVersion(a.version);
}

}  // namespace

// Flushed line by line, because stdout to a pipe or a file is block-buffered and its reader would
// otherwise see the events late.
void BenchLines::line(const std::string& text) {
    std::fputs((logLine(text) + "\n").c_str(), FOut);
    std::fflush(FOut);
}

void BenchLines::portLine(const std::string& port, const std::string& text) {
    if (!FQuiet) line(shownPortName(port) + ": " + text);
}

void BenchLines::started(const std::string& watching) {
    if (!FQuiet) line("Service bench: watching " + watching + "; Ctrl+C stops taking loggers");
}

void BenchLines::applied(const BenchEvent& event, const BenchTable& table) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Plugged>) {
                portLine(e.port, pluggedText(e.adapter));
            } else if constexpr (std::is_same_v<E, Unplugged>) {
                portLine(e.port, "unplugged");
            } else if constexpr (std::is_same_v<E, PortOpened>) {
                portLine(e.port, "waiting for a logger");
            } else if constexpr (std::is_same_v<E, PortNotOpened>) {
                portLine(e.port, "not opened: " + e.advice);
            } else if constexpr (std::is_same_v<E, LoggerFound>) {
                portLine(e.port, "logger found (" + loggerText(e.answer) + ")");
            } else if constexpr (std::is_same_v<E, LoggerLeft>) {
                portLine(e.port, "logger taken off: waiting for the next one");
            } else if constexpr (std::is_same_v<E, LoggerAfterRun>) {
                portLine(e.port, "the logger runs " + loggerText(e.answer) + " now");
            } else if constexpr (std::is_same_v<E, RunStarted>) {
                portLine(e.port, "update starts");
            } else if constexpr (std::is_same_v<E, RunOutput>) {
                runOutput(e, table);
            } else if constexpr (std::is_same_v<E, RunEnded>) {
                // Quiet mode gives this port's own ending, the other mode the totals of all ports.
                if (const BenchRow* row = table.row(e.port)) {
                    // Calls line() directly, since portLine() prints nothing in quiet mode.
                    if (FQuiet) line(shownPortName(e.port) + ": " + stateText(*row, Clock::now()));
                    // Left unflushed here; the summary line that follows in the mode that is not
                    // quiet flushes it too.
                    if (FBell) std::fputc('\a', FOut);
                }
                if (!FQuiet) line(summaryText(table));
            } else if constexpr (std::is_same_v<E, Notice>) {
                portLine(e.port, e.text);
            } else if constexpr (std::is_same_v<E, StopAsked>) {
                if (!FQuiet) line(stoppingText(table));
            }
        },
        event);
}

// The update's own events that change its row: its restarts, the programming every tenth, its end.
void BenchLines::runOutput(const RunOutput& output, const BenchTable& table) {
    const BenchRow* row = table.row(output.port);
    // Output that is not a JSON object makes no line here. value() below throws on anything but an
    // object, so this check must stay first.
    if (!row || !output.event.is_object()) return;
    const std::string kind = output.event.value("event", "");
    // A missing percent becomes -1 and fails the range test below.
    const int percent = output.event.value("percent", -1);
    // 0 and 100 make no line. A run reporting 39 and then 41 skips the line for 40, as only exact
    // multiples count.
    if (kind == "restart" || kind == "outcome" || (kind == "progress" && percent > 0 && percent < 100 && percent % kProgressStep == 0))
        portLine(output.port, stateText(*row, Clock::now()));
}

void BenchLines::ended(const BenchTable& table) { line("Service bench ended: " + summaryText(table)); }

}  // namespace ardel::cli::bench
