/*
 * Writes a service record as one line of JSON and lists the names of its fields. recordLine() has
 * recordJson() build the whole object, which in turn takes its nested parts from the small helpers
 * above it, and then turns it into text. Values that were not obtained stay in the record as null,
 * so the top-level keys are the same in every line. recordFieldNames() repeats the same structure
 * as dotted names in the same order, so a key added, renamed or moved in one place has to change
 * in the other too.
 */
#include "frontend/ServiceRecord.h"

#include <nlohmann/json.hpp>

#include "engine/uNotificationTexts.h"
#include "images/TBl3FileHeader.h"
#include "images/uVersion.h"

namespace ardel {

namespace {

using json = nlohmann::ordered_json;

// Keeps "not read" apart from zero: an empty optional becomes null, while one holding 0 becomes 0.
// Both branches are wrapped in json because the conditional needs one common type.
template <typename T>
json orNull(const std::optional<T>& v) {
    return v ? json(*v) : json(nullptr);
}

// Apart from orNull() because a version is held as a 16-bit number but recorded as dotted text.
json versionOrNull(const std::optional<uint16_t>& v) { return v ? json(dottedVersion(*v)) : json(nullptr); }

// Without an adapter the whole object is null, not an object of four nulls, so a reader looking
// for "adapter.serial" must cope with a parent that has no keys.
json adapterJson(const std::optional<AdapterIdentity>& a) {
    if (!a) return nullptr;
    // The library takes a braced list as an object only if each element is a pair starting with a
    // string; one element of another shape would make the whole list an array.
    return {{"vid", a->vid}, {"pid", a->pid}, {"serial", a->serial}, {"location", a->location}};
}

json loggerBeforeJson(const LoggerIdentity& id) {
    // The name needs the class; a missing print is replaced by kUnknownId for this lookup alone,
    // and "print" below is still recorded as null.
    const json className =
        id.deviceClass ? json(classToText(*id.deviceClass, id.print.value_or(kUnknownId))) : json(nullptr);
    return {{"class", orNull(id.deviceClass)},
            {"class_name", className},
            {"version", versionOrNull(id.version)},
            {"platform", orNull(id.platform)},
            {"print", orNull(id.print)},
            {"bootloader_generation", orNull(id.bootloaderGeneration)},
            {"bootloader_version", versionOrNull(id.bootloaderVersion)}};
}

json imageJson(const RecordImage& image) {
    // An embedded image has a null path, whatever image.path holds.
    return {{"source", image.fromFile ? "file" : "embedded"},
            {"class", orNull(image.imageClass)},
            {"version", orNull(image.version)},
            {"path", image.fromFile ? json(image.path) : json(nullptr)},
            {"sha256", orNull(image.sha256)}};
}

json loggerAfterJson(const std::optional<LoggerAfterRestart>& after) {
    if (!after) return nullptr;
    return {{"class", after->deviceClass}, {"version", dottedVersion(after->version)}};
}

// Seconds with the milliseconds, as the shortest decimal that reads back the same.
double seconds(std::chrono::milliseconds d) { return static_cast<double>(d.count()) / 1000.0; }

// Keys come out in the order written here, as ordered_json keeps insertion order. The duration is
// a value of its own, not worked out from the two timestamps: 1500 ms is recorded as 1.5.
json recordJson(const ServiceRecord& r) {
    return {{"schema", kRecordSchema},
            {"id", r.id},
            {"started", utcTimestamp(r.started)},
            {"finished", utcTimestamp(r.finished)},
            {"duration_s", seconds(r.duration)},
            {"program", {{"name", r.program}, {"platform", r.platform}}},
            {"program_version", r.programVersion},
            {"host", r.host},
            {"user", r.user},
            {"port", r.port},
            {"adapter", adapterJson(r.adapter)},
            {"logger_before", loggerBeforeJson(r.before)},
            {"image", imageJson(r.image)},
            {"logger_after", loggerAfterJson(r.after)},
            {"outcome", {{"code", r.outcome.code}, {"text", r.outcome.text}, {"exit_status", r.outcome.exitStatus}}},
            {"restarts", r.restarts},
            {"lines_programmed", r.linesProgrammed},
            {"read_info_only", r.readInfoOnly},
            {"note", r.note}};
}

}  // namespace

// Texts are 8-bit where they come from the logger's world (a port name need not be UTF-8): an
// odd byte becomes U+FFFD instead of losing the record.
std::string recordLine(const ServiceRecord& record) {
    return recordJson(record).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A dot steps into a nested object: "outcome.code" is the key "code" inside "outcome". The list is
// built on the first call and lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& recordFieldNames() {
    static const std::vector<std::string> names = {"schema",
                                                   "id",
                                                   "started",
                                                   "finished",
                                                   "duration_s",
                                                   "program.name",
                                                   "program.platform",
                                                   "program_version",
                                                   "host",
                                                   "user",
                                                   "port",
                                                   "adapter.vid",
                                                   "adapter.pid",
                                                   "adapter.serial",
                                                   "adapter.location",
                                                   "logger_before.class",
                                                   "logger_before.class_name",
                                                   "logger_before.version",
                                                   "logger_before.platform",
                                                   "logger_before.print",
                                                   "logger_before.bootloader_generation",
                                                   "logger_before.bootloader_version",
                                                   "image.source",
                                                   "image.class",
                                                   "image.version",
                                                   "image.path",
                                                   "image.sha256",
                                                   "logger_after.class",
                                                   "logger_after.version",
                                                   "outcome.code",
                                                   "outcome.text",
                                                   "outcome.exit_status",
                                                   "restarts",
                                                   "lines_programmed",
                                                   "read_info_only",
                                                   "note"};
    return names;
}

// RunView::recordNotWritten() logs this text unless a view overrides it.
std::string recordNotWrittenText(const std::string& reason) { return "Service record not written: " + reason; }

}  // namespace ardel
