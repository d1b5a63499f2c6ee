// The bench where no live table can be drawn (a pipe, a file, a terminal without its sequences):
// one stamped line per event, "hh-nn-ss -> ttyUSB0: logger found (ARDEL33 3.40)". With `quiet`
// only each update's ending and the last summary. The bell sounds at each update's end on a
// terminal.
#pragma once

#include <cstdio>

#include "cli/servicebench/BenchOutput.h"

namespace ardel::cli::bench {

class BenchLines : public BenchOutput {
public:
    BenchLines(std::FILE* out, bool quiet, bool bell) : FOut(out), FQuiet(quiet), FBell(bell) {}

    void started(const std::string& watching) override;
    void applied(const BenchEvent& event, const BenchTable& table) override;
    void ended(const BenchTable& table) override;

private:
    void line(const std::string& text);
    void portLine(const std::string& port, const std::string& text);
    void runOutput(const RunOutput& output, const BenchTable& table);

    std::FILE* FOut;
    const bool FQuiet;
    const bool FBell;
};

}  // namespace ardel::cli::bench
