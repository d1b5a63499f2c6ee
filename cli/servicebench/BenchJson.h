// The bench for programs: one JSON object per line on stdout. Each update's own events as a single
// run prints them, with its "port"; the bench's own: "plugged", "unplugged", "port_not_opened",
// "logger_found", "logger_left", "logger_after", "notice", and "bench" with the summary whenever
// it changes (the last with "ended" and the exit status).
#pragma once

#include <cstdio>

#include "cli/servicebench/BenchOutput.h"

namespace ardel::cli::bench {

class BenchJson : public BenchOutput {
public:
    explicit BenchJson(std::FILE* out) : FOut(out) {}

    void started(const std::string& watching) override;
    void applied(const BenchEvent& event, const BenchTable& table) override;
    void ended(const BenchTable& table) override;

private:
    void emit(const nlohmann::ordered_json& event);
    void summaryIfChanged(const BenchTable& table);
    nlohmann::ordered_json summary(const BenchTable& table) const;

    std::FILE* FOut;
    std::optional<nlohmann::ordered_json> FLastSummary;
};

}  // namespace ardel::cli::bench
