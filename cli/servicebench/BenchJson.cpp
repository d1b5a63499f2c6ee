/*
 * Writes the bench's events as JSON, one object per line. applied prints the event's own object,
 * if it has one, and then a "bench" summary when the table's counts or stop state differ from the
 * last summary kept. ended prints the summary once more with the exit status, so a reader can tell
 * the last line by its "ended" key.
 */
#include "cli/servicebench/BenchJson.h"

#include "engine/uNotificationTexts.h"
#include "images/uVersion.h"

namespace ardel::cli::bench {

namespace {

using json = nlohmann::ordered_json;

json adapterJson(const std::optional<AdapterIdentity>& a) {
    if (!a) return nullptr;
    return {{"vid", a->vid}, {"pid", a->pid}, {"serial", a->serial}, {"location", a->location}};
}

json answerJson(const char* kind, const std::string& port, const ProbeAnswer& a) {
    return {{"event", kind},
            {"port", port},
            {"class", a.deviceClass},
            {"class_name", classToText(a.deviceClass, kUnknownId)},
            {"version", dottedVersion(a.version)}};
}

// The run's event with its port right after the event's name.
json withPort(const json& event, const std::string& port) {
    // Keys keep the order in which they are added, so the object is rebuilt rather than extended.
    // A port that the run itself reported gives way to the bench's, and an event without a name
    // gets an empty one. The event must be a JSON object, which applied checks before calling.
    json out = {{"event", event.value("event", "")}, {"port", port}};
    for (const auto& [key, value] : event.items())
        if (key != "event" && key != "port") out[key] = value;
    return out;
}

// One stop signal reads as "finishing", two or more as "cancelling".
const char* stopWord(int signals) { return signals == 0 ? "none" : signals == 1 ? "finishing" : "cancelling"; }

}  // namespace

void BenchJson::emit(const json& event) {
    // Texts from the runs are passed on here, so a byte that is not valid UTF-8 is replaced
    // instead of making dump throw.
    const std::string line = event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fputs(line.c_str(), FOut);
    std::fflush(FOut);
}

json BenchJson::summary(const BenchTable& table) const {
    const BenchSummary s = table.summary();
    return {{"event", "bench"},        {"done", s.done},       {"failed", s.failed},
            {"running", s.running},    {"waiting", s.waiting}, {"stop", stopWord(table.stopSignals())}};
}

void BenchJson::summaryIfChanged(const BenchTable& table) {
    json now = summary(table);
    // Many events, such as a line of run output, can leave the counts as they were; comparing
    // whole objects avoids repeating the same summary.
    if (FLastSummary == now) return;
    emit(now);
    FLastSummary = std::move(now);
}

void BenchJson::started(const std::string& watching) { emit({{"event", "watching"}, {"what", watching}}); }

void BenchJson::applied(const BenchEvent& event, const BenchTable& table) {
    // The branches are chosen at compile time because the event types have different members.
    // PortOpened, RunStarted, RunEnded, AttendantEnded and StopAsked have no branch and so no line
    // of their own; they show only if they change the summary. Run output that is not a JSON
    // object is wrapped as an "output" event with its text.
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Plugged>)
                emit({{"event", "plugged"}, {"port", e.port}, {"adapter", adapterJson(e.adapter)}});
            else if constexpr (std::is_same_v<E, Unplugged>)
                emit({{"event", "unplugged"}, {"port", e.port}});
            else if constexpr (std::is_same_v<E, PortNotOpened>)
                emit({{"event", "port_not_opened"}, {"port", e.port}, {"reason", e.reason}, {"advice", e.advice}});
            else if constexpr (std::is_same_v<E, LoggerFound>)
                emit(answerJson("logger_found", e.port, e.answer));
            else if constexpr (std::is_same_v<E, LoggerAfterRun>)
                emit(answerJson("logger_after", e.port, e.answer));
            else if constexpr (std::is_same_v<E, LoggerLeft>)
                emit({{"event", "logger_left"}, {"port", e.port}});
            else if constexpr (std::is_same_v<E, Notice>)
                emit({{"event", "notice"}, {"port", e.port}, {"text", e.text}});
            else if constexpr (std::is_same_v<E, RunOutput>)
                emit(e.event.is_object() ? withPort(e.event, e.port)
                                         : json{{"event", "output"}, {"port", e.port}, {"text", e.line}});
        },
        event);
    summaryIfChanged(table);
}

void BenchJson::ended(const BenchTable& table) {
    // Does not go through summaryIfChanged, since this line must appear even when the counts are
    // the same as before.
    json last = summary(table);
    last["ended"] = true;
    last["exit_status"] = table.exitStatus();
    emit(last);
}

}  // namespace ardel::cli::bench
