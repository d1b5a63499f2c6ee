// The command line's output for programs: one JSON object per line on stdout for each event
// of the run (start, log text, progress, the logger's identity, restart, a port that would not
// open, the outcome).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "CliView.h"

namespace ardel::cli {

class JsonView : public CliView {
public:
    // `updateFile` empty: the embedded images are the source.
    JsonView(std::FILE* out, std::string port, bool readInfoOnly, std::string updateFile);

    void handling(const Notification& n) override;
    void finished(const RunResult& result, int exitStatus) override;

    void addLog(const std::string& text) override;
    void showInfo(const std::string& text) override;
    void explainPortFailure(const PortOpenError& error, const std::string& advice) override;
    void setProgress(int percent) override;
    void setRunning(bool running) override;

private:
    // The logger as the notifications of one run describe it.
    struct Identity {
        std::optional<uint16_t> deviceClass, version, platform, print, info, updateClass;
        std::optional<int> bootloaderGeneration;
        std::optional<uint16_t> bootloaderVersion;
        uint16_t lastClass = 0;
    };

    void noteIdentity(const Notification& n);
    void emitIdentity();

    std::FILE* FOut;
    const std::string FUpdateFile;
    std::string FLastText;
    int FLastEnding = -1;  // code of the notification that ended the previous run
    Identity FIdentity;
};

}  // namespace ardel::cli
