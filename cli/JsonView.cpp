/*
 * Turns what happens in a run into JSON objects, one per line. The overrides build an ordered
 * object, so its keys come out in the order written, and hand it to emit, which flushes at once so
 * that a reading program sees the event while the run goes on. setProgress and setRunning call the
 * base class first, so its state is up to date before the line appears. Values that the logger did
 * not report are written as null rather than left out.
 */
#include "JsonView.h"

#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "frontend/LogLine.h"
#include "engine/OutcomeTable.h"
#include "engine/uNotificationTexts.h"
#include "images/TBl3FileHeader.h"
#include "images/uVersion.h"

namespace ardel::cli {

namespace {

using json = nlohmann::ordered_json;

// Texts are 8-bit; a port name need not be valid UTF-8, and one odd byte must not end the output.
void emit(std::FILE* out, const json& event) {
    // The indent of -1 keeps the object on one line, and line breaks inside texts are escaped, so
    // a reader can split the output at newlines. The replace handler puts U+FFFD for a bad byte
    // where the default handler would throw.
    const std::string line = event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

const char* endingName(const RunResult& result) {
    switch (result.ending) {
        case RunResult::Ending::Completed: return "completed";
        case RunResult::Ending::RestartsExhausted: return "gave-up";
        case RunResult::Ending::Failed: break;
    }
    // A failed run takes the ending named in its outcome's row; an outcome without a row, or a row
    // that names no ending, gives plain "failed".
    const OutcomeRow* row = findOutcome(result.outcome);
    return row && row->ending ? row->ending : "failed";
}

template <typename T>
json orNull(const std::optional<T>& v) {
    // Both branches are made json because the conditional needs one common type.
    return v ? json(*v) : json(nullptr);
}

}  // namespace

JsonView::JsonView(std::FILE* out, std::string port, bool readInfoOnly, std::string updateFile)
    : CliView(std::move(port), readInfoOnly), FOut(out), FUpdateFile(std::move(updateFile)) {}

// Numbers as read, with the catalogue's names beside them; a class is named without regard to a
// print (kUnknownId), as the log names it.
void JsonView::identityRead(const LoggerIdentity& id) {
    json event = {
        {"event", "identity"},
        {"class", orNull(id.deviceClass)},
        {"version", id.version ? json(dottedVersion(*id.version)) : json(nullptr)},
        {"bootloader_generation", orNull(id.bootloaderGeneration)},
        {"bootloader_version", id.bootloaderVersion ? json(dottedVersion(*id.bootloaderVersion)) : json(nullptr)},
        {"platform", orNull(id.platform)},
        {"print", orNull(id.print)},
        {"info", orNull(id.info)},
        {"update_class", orNull(id.updateClass)}};
    // The name keys exist only when there is a number to name, unlike the keys above, which are
    // present even when null. Being added later, they come last in the object.
    if (id.deviceClass) event["class_name"] = classToText(*id.deviceClass, kUnknownId);
    if (id.platform) event["platform_name"] = platformToText(*id.platform);
    if (id.print) event["print_name"] = printToText(*id.print);
    if (id.updateClass) event["update_class_name"] = classToText(*id.updateClass, kUnknownId);
    emit(FOut, event);
}

void JsonView::addLog(const std::string& text) {
    emit(FOut, {{"event", "log"}, {"time", logStamp(std::time(nullptr))}, {"text", text}});
}

void JsonView::explainPortFailure(const PortOpenError& error, const std::string& advice) {
    emit(FOut, {{"event", "port_error"},
                {"port", portText()},
                {"reason", portOpenFailureName(error.reason)},
                {"system_code", error.systemCode},
                {"system_text", error.systemText},
                {"advice", advice}});
}

void JsonView::setProgress(int percent) {
    CliView::setProgress(percent);
    emit(FOut, {{"event", "progress"}, {"percent", percent}});
}

void JsonView::setRunning(bool running) {
    CliView::setRunning(running);
    // The end of a run prints nothing here; its result comes with the outcome event from finished.
    if (!running) return;
    emit(FOut, {{"event", "start"},
                {"port", portText()},
                {"source", FUpdateFile.empty() ? "embedded" : "file"},
                {"file", FUpdateFile.empty() ? json(nullptr) : json(FUpdateFile)},
                {"read_info_only", readInfoOnly()}});
}

void JsonView::restarting(int restarts, int outcomeCode) {
    emit(FOut, {{"event", "restart"}, {"restarts", restarts}, {"after", restartCause(outcomeCode)}});
}

void JsonView::recordNotWritten(const std::string& reason) {
    emit(FOut, {{"event", "record_not_written"}, {"reason", reason}});
}

void JsonView::finished(const RunResult& result, int exitStatus) {
    emit(FOut, {{"event", "outcome"},
                {"ending", endingName(result)},
                {"code", result.outcome},
                {"text", result.text},
                {"exit_status", exitStatus}});
}

}  // namespace ardel::cli
