// Progress bar with percentage and estimated time left on stderr, only when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace ardel::cli {

class ProgressDisplay {
public:
    explicit ProgressDisplay(std::FILE* out, bool enabled);
    static ProgressDisplay forStderr();
    bool enabled() const { return FEnabled; }
    static bool isTerminal(std::FILE* f);

    void restart();  // a new run: the estimate starts again
    void update(int percent);
    void clear();   // takes the bar off the line before other output
    void redraw();  // puts it back
    void finish();  // ends the bar for good

    // The bar's text for a percentage and the time the run took so far.
    static std::string render(int percent, std::chrono::seconds elapsed);

private:
    std::FILE* FOut;
    bool FEnabled;
    bool FShown = false;
    int FPercent = -1;
    std::chrono::steady_clock::time_point FStart;
};

}  // namespace ardel::cli
