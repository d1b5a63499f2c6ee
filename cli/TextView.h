// The command line's text output: time-stamped log lines on stdout, the progress bar on a
// terminal's stderr, why a port would not open on stderr.
#pragma once

#include <cstdio>
#include <string>

#include "CliView.h"
#include "ProgressDisplay.h"

namespace ardel::cli {

struct TextOptions {
    bool quiet = false;         // only the line that ends the program
    bool progressLines = true;  // "Progress N%" lines; off where the bar shows the same on a terminal
};

class TextView : public CliView {
public:
    TextView(std::FILE* log, std::FILE* err, ProgressDisplay& bar, std::string port, bool readInfoOnly,
             TextOptions options);

    void addLog(const std::string& text) override;
    void addProgressLog(const std::string& text) override;
    void explainPortFailure(const PortOpenError& error, const std::string& advice) override;
    void recordNotWritten(const std::string& reason) override;
    void setProgress(int percent) override;
    void setRunning(bool running) override;
    void finished(const RunResult& result, int exitStatus) override;

private:
    void print(const std::string& text);

    std::FILE* FLog;
    std::FILE* FErr;
    ProgressDisplay& FBar;
    const TextOptions FOptions;
};

}  // namespace ardel::cli
