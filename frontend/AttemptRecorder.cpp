#include "frontend/AttemptRecorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontend/ComputerIdentity.h"
#include "frontend/PlatformCrypto.h"
#include "frontend/ProgramVersion.h"
#include "frontend/RecordsFile.h"
#include "images/InputFile.h"
#include "images/uFWVersions.h"
#include "link/AdapterIdentity.h"

namespace ardel {

namespace {

// Each field keeps the first value any run of the attempt read: a restart after programming
// began finds the logger in its bootloader, where it tells nothing about its application.
template <typename T>
void keepFirst(std::optional<T>& kept, const std::optional<T>& read) {
    if (!kept) kept = read;
}

void merge(LoggerIdentity& kept, const LoggerIdentity& read) {
    keepFirst(kept.deviceClass, read.deviceClass);
    keepFirst(kept.version, read.version);
    keepFirst(kept.bootloaderGeneration, read.bootloaderGeneration);
    keepFirst(kept.bootloaderVersion, read.bootloaderVersion);
    keepFirst(kept.platform, read.platform);
    keepFirst(kept.print, read.print);
    keepFirst(kept.info, read.info);
    keepFirst(kept.updateClass, read.updateClass);
}

// "3.80", as the log names an image.
std::string imageVersion(const TBl3FileHeader& h) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%.2d", h.ardel_verH, h.ardel_verL);
    return text;
}

// The update file's digest, read again: a pipe cannot be, and gives none.
std::optional<std::string> fileDigest(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        InputFile in(fileName, kInputWaitLimit);
        std::string bytes;
        char buffer[1 << 16];
        for (size_t n; (n = in.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
        return sha256Hex(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

AttemptRecorder::AttemptRecorder(RecordsSetup setup) : FSetup(std::move(setup)) {
    FRecord.program = FSetup.program;
    FRecord.platform = platformName();
    FRecord.programVersion = std::string(programVersion());
    FRecord.host = hostName();
    FRecord.user = userName();
    FRecord.note = FSetup.note;
}

// The adapter is asked for now: at the end a pulled cable would have taken it away.
void AttemptRecorder::attemptStarts(const std::string& port, const std::string& updateFile, bool readInfoOnly) {
    ServiceRecord& r = FRecord;
    r.started = recordTimeNow();
    FStartedAt = std::chrono::steady_clock::now();
    r.port = port;
    r.adapter = adapterIdentityOfPort(port);
    r.before = {};
    r.image = {};
    r.image.fromFile = !updateFile.empty();
    r.image.path = updateFile;
    if (r.image.fromFile) r.image.sha256 = fileDigest(updateFile);
    r.readInfoOnly = readInfoOnly;
}

std::shared_ptr<RunFacts> AttemptRecorder::runStarts() {
    FRunIdentity.clear();
    FFacts = std::make_shared<RunFacts>();
    return FFacts;
}

void AttemptRecorder::read(const Notification& n) {
    FRunIdentity.read(n);
    merge(FRecord.before, FRunIdentity.identity());
}

ServiceRecord AttemptRecorder::record(const ImageStore& store) const {
    ServiceRecord r = FRecord;
    r.image = imageOf(store);
    if (FFacts) {
        r.linesProgrammed = FFacts->linesProgrammed();
        const std::optional<uint16_t> deviceClass = FFacts->classAfterRestart();
        const std::optional<uint16_t> version = FFacts->versionAfterRestart();
        if (deviceClass && version) r.after = LoggerAfterRestart{*deviceClass, *version};
    }
    return r;
}

// Nothing that fails here reaches the run: it only keeps the record from being written.
std::optional<std::string> AttemptRecorder::attemptEnds(const RecordOutcome& outcome, int restarts,
                                                        const ImageStore& store) {
    try {
        ServiceRecord r = record(store);
        r.id = randomUuid();
        r.finished = recordTimeNow();
        r.duration =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStartedAt);
        r.outcome = outcome;
        r.restarts = restarts;
        if (FSetup.makeFolder)
            if (std::optional<std::string> failed = makeRecordsFolder(FSetup.file)) return failed;
        return appendRecordLine(FSetup.file, recordLine(r));
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

// The image the run chose; before it chose, the only candidate there is (the update file, or
// a single embedded image).
RecordImage AttemptRecorder::imageOf(const ImageStore& store) const {
    RecordImage image = FRecord.image;
    int index = store.SelectedImage;
    if (index < 0) index = image.fromFile ? 0 : (ImageStore::imageCount() == 1 ? 1 : -1);
    if (index < 0) return image;
    const TBl3FileHeader h = store.getImageHeader(index);
    image.imageClass = h.ardel_class;
    image.version = imageVersion(h);
    return image;
}

}  // namespace ardel
