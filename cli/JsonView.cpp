#include "JsonView.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "frontend/LogLine.h"
#include "engine/uExceptions1V0.h"
#include "images/uVersion.h"
#include "link/CommandFrame.h"

namespace ardel::cli {

namespace {

using json = nlohmann::ordered_json;

// Texts are 8-bit; a port name need not be valid UTF-8, and one odd byte must not end the output.
void emit(std::FILE* out, const json& event) {
    const std::string line = event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

// "3.80" for 0x0350, as the log's "Version %d.%d" shows it.
std::string versionText(uint16_t v) { return std::to_string(v >> 8) + "." + std::to_string(v & 0xFF); }

const char* endingName(RunResult::Ending e) {
    switch (e) {
        case RunResult::Ending::Completed: return "completed";
        case RunResult::Ending::RestartsExhausted: return "gave-up";
        case RunResult::Ending::Failed: break;
    }
    return "failed";
}

template <typename T>
json orNull(const std::optional<T>& v) {
    return v ? json(*v) : json(nullptr);
}

}  // namespace

JsonView::JsonView(std::FILE* out, std::string port, bool readInfoOnly, std::string updateFile)
    : CliView(std::move(port), readInfoOnly), FOut(out), FUpdateFile(std::move(updateFile)) {}

void JsonView::handling(const Notification& n) {
    CliView::handling(n);
    noteIdentity(n);
    if (n.code == note::kRepeat) FLastEnding = outcome::kNoAnswer;
    if (n.code == note::kFailed && n.value == outcome::kEchoDiffers) FLastEnding = outcome::kEchoDiffers;
}

void JsonView::noteIdentity(const Notification& n) {
    const auto value = static_cast<uint16_t>(n.value);
    Identity& id = FIdentity;
    switch (n.code) {
        case note::kClass: id.lastClass = value; break;
        case note::kVersion:
            if (const int generation = bootloaderGeneration(id.lastClass)) {
                id.bootloaderGeneration = generation;
                id.bootloaderVersion = value;
            } else if (!id.deviceClass) {
                id.deviceClass = id.lastClass;
                id.version = value;
            }
            break;
        case note::kPlatform: id.platform = value; break;
        case note::kPrint: id.print = value; break;
        case note::kInfo: id.info = value; break;
        case note::kUpdateClass:
            id.updateClass = value;
            emitIdentity();
            break;
        default: break;
    }
}

// Numbers as read, with the catalogue's names beside them.
void JsonView::emitIdentity() {
    const Identity& id = FIdentity;
    json event = {
        {"event", "identity"},
        {"class", orNull(id.deviceClass)},
        {"version", id.version ? json(versionText(*id.version)) : json(nullptr)},
        {"bootloader_generation", orNull(id.bootloaderGeneration)},
        {"bootloader_version", id.bootloaderVersion ? json(versionText(*id.bootloaderVersion)) : json(nullptr)},
        {"platform", orNull(id.platform)},
        {"print", orNull(id.print)},
        {"info", orNull(id.info)},
        {"update_class", orNull(id.updateClass)}};
    if (id.deviceClass) event["class_name"] = classToText(*id.deviceClass, 0xFFFF);
    if (id.platform) event["platform_name"] = platformToText(*id.platform);
    if (id.print) event["print_name"] = printToText(*id.print);
    if (id.updateClass) event["update_class_name"] = classToText(*id.updateClass, 0xFFFF);
    emit(FOut, event);
}

void JsonView::addLog(const std::string& text) {
    FLastText = text;
    emit(FOut, {{"event", "log"}, {"time", logStamp(std::time(nullptr))}, {"text", text}});
}

void JsonView::showInfo(const std::string& text) {
    if (text != FLastText) addLog(text);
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
    if (!running) return;
    if (runsStarted() > 1)
        emit(FOut, {{"event", "restart"},
                    {"restarts", runsStarted() - 1},
                    {"after", FLastEnding == outcome::kEchoDiffers ? "programming error" : "communication error"}});
    FIdentity = {};
    emit(FOut, {{"event", "start"},
                {"port", portText()},
                {"source", FUpdateFile.empty() ? "embedded" : "file"},
                {"file", FUpdateFile.empty() ? json(nullptr) : json(FUpdateFile)},
                {"read_info_only", readInfoOnly()}});
}

void JsonView::finished(const RunResult& result, int exitStatus) {
    emit(FOut, {{"event", "outcome"},
                {"ending", endingName(result.ending)},
                {"code", result.outcome},
                {"text", result.text},
                {"exit_status", exitStatus}});
}

}  // namespace ardel::cli
