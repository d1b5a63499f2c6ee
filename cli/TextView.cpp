/*
 * Prints a run as text, with a progress bar that may share the terminal with the log. print and
 * explainPortFailure take the bar off its line before writing and put it back afterwards, so that
 * text and bar do not run together. In quiet mode addLog is silent and finished prints the
 * result's text instead.
 */
#include "TextView.h"

#include "frontend/LogLine.h"

namespace ardel::cli {

TextView::TextView(std::FILE* log, std::FILE* err, ProgressDisplay& bar, std::string port, bool readInfoOnly,
                   TextOptions options)
    : CliView(std::move(port), readInfoOnly), FLog(log), FErr(err), FBar(bar), FOptions(options) {}

void TextView::addLog(const std::string& text) {
    if (!FOptions.quiet) print(text);
}

void TextView::addProgressLog(const std::string& text) {
    // Going through addLog means that quiet silences these lines too, whatever progressLines says.
    if (FOptions.progressLines) addLog(text);
}

void TextView::explainPortFailure(const PortOpenError&, const std::string& advice) {
    FBar.clear();
    std::fprintf(FErr, "ardel33-cli: %s\n", advice.c_str());
    std::fflush(FErr);
    FBar.redraw();
}

// A log line like the others; with --quiet, which prints only the last, on stderr.
void TextView::recordNotWritten(const std::string& reason) {
    if (!FOptions.quiet) return CliView::recordNotWritten(reason);
    std::fprintf(FErr, "ardel33-cli: %s\n", recordNotWrittenText(reason).c_str());
    std::fflush(FErr);
}

void TextView::setProgress(int percent) {
    CliView::setProgress(percent);
    FBar.update(percent);
}

void TextView::setRunning(bool running) {
    CliView::setRunning(running);
    // Each start resets the bar's clock, so the time left is not reckoned from an earlier run.
    if (running)
        FBar.restart();
    else
        FBar.finish();
}

void TextView::finished(const RunResult& result, int) {
    // Calls print directly, because addLog prints nothing in quiet mode.
    if (FOptions.quiet && !result.text.empty()) print(result.text);
}

void TextView::print(const std::string& text) {
    FBar.clear();
    const std::string line = logLine(text) + "\n";
    std::fputs(line.c_str(), FLog);
    std::fflush(FLog);
    FBar.redraw();
}

}  // namespace ardel::cli
