// The command line's output for programs: one JSON object per line on stdout for each event
// of the run (start, log text, progress, the logger's identity, restart, a port that would not
// open, a service record that could not be written, the outcome).
#pragma once

#include <cstdio>
#include <string>

#include "CliView.h"

namespace ardel::cli {

class JsonView : public CliView {
public:
    // `updateFile` empty: the embedded images are the source.
    JsonView(std::FILE* out, std::string port, bool readInfoOnly, std::string updateFile);

    void finished(const RunResult& result, int exitStatus) override;

    void addLog(const std::string& text) override;
    void explainPortFailure(const PortOpenError& error, const std::string& advice) override;
    void setProgress(int percent) override;
    void setRunning(bool running) override;
    void restarting(int restarts, int outcomeCode) override;
    void identityRead(const LoggerIdentity& identity) override;
    void recordNotWritten(const std::string& reason) override;

private:
    std::FILE* FOut;
    const std::string FUpdateFile;
};

}  // namespace ardel::cli
