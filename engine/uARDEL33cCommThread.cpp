#include "uARDEL33cCommThread.h"

#include <optional>

#include "images/uFWVersions.h"
#include "images/uVersion.h"
#include "link/CommandFrame.h"
#include "uExceptions1V0.h"

namespace ardel {

namespace {

constexpr int kMaxEnterAttempts = 2;
constexpr int kUpdateInfoBlockSize = 64;  // generation 3 addresses the block by number
constexpr int kDeviceInfoBytes = 6;
constexpr int kDataRecordBytes = kMaxRecordData;
constexpr int kStartAnswerBytes = 1;

}  // namespace

std::unique_ptr<TCommThread> TARDEL33cCommThread::create(WorkerContext ctx, int32_t cmd, std::string port) {
    return std::make_unique<TARDEL33cCommThread>(std::move(ctx), cmd, std::move(port));
}

// An update file is checked as phases D and E would check it, but before the logger is put
// into its bootloader and erased: a file that is bad from the start ends the run with the same
// notifications and outcome, with nothing sent. A run that only reads the device information
// never gets that far, so its file is not checked.
void TARDEL33cCommThread::checkBeforeOpen() {
    if (store().SelectedImage != 0 || options().ReadInfoOnly) return;
    const int last = checkImage();
    for (int j = 0; j < last; ++j) parseImageLine(j);
}

void TARDEL33cCommThread::Work() {
    const Identity id = enterBootloader();
    const int generation = bootloaderGeneration(id.deviceClass);
    const DeviceInfo device = readDeviceInfo(generation);
    const TBl3FileHeader h = chooseImage(device, id.version);
    if (options().ReadInfoOnly) throw EArdel(outcome::kReadInfoOnly);
    const int last = checkImage();

    program(generation, last);
    pause(timing::kRestart);
    const Identity after = identify();
    if (FContext.facts) FContext.facts->identifiedAfterRestart(after.deviceClass, after.version);
    post(note::kClass, after.deviceClass);
    if (after.deviceClass != h.ardel_class) throw EArdel(outcome::kWrongClassAfterRestart);
}

TARDEL33cCommThread::Identity TARDEL33cCommThread::identify() {
    sendCommand(true, command::kIdentify);
    return {makeWord(FRxBuffer[2], FRxBuffer[3]), makeWord(FRxBuffer[4], FRxBuffer[5])};
}

TARDEL33cCommThread::Identity TARDEL33cCommThread::enterBootloader() {
    for (int attempt = 1;; ++attempt) {
        const Identity id = identify();
        post(note::kClass, id.deviceClass);
        post(note::kVersion, id.version);
        if (bootloaderGeneration(id.deviceClass) != 0) return id;
        if (options().CheckDeviceClass && id.deviceClass != kServedClass) throw EArdel(outcome::kNotServed);
        if (attempt == 1 && runsImageAlready(id)) throw EArdel(outcome::kAlreadyCurrent);
        if (attempt == kMaxEnterAttempts) throw EArdel(outcome::kNotServed);
        sendCommand(false, command::kEnterBootloader, kEnterBootloaderGuard);
        pause(timing::kAfterEnterBootloader);
    }
}

// Whether the application is the image a run would install, decided from its identify answer:
// before the logger is put into its bootloader, which it leaves only through a programming. The
// bootloader's information, by which a run chooses among images, is not read then, so every
// candidate of the application's class must have its version. SelectedImage names the image for
// the outcome's text.
bool TARDEL33cCommThread::runsImageAlready(const Identity& application) {
    if (!options().SkipCurrent || options().ReadInfoOnly) return false;
    ImageStore& s = store();
    const bool fileImage = s.SelectedImage == 0;
    const int first = fileImage ? 0 : 1;
    const int lastCandidate = fileImage ? 0 : ImageStore::imageCount();
    int same = -1;
    for (int i = first; i <= lastCandidate; ++i) {
        const TBl3FileHeader h = s.getImageHeader(i);
        if (h.ardel_class != application.deviceClass) continue;
        if (makeWord(static_cast<uint8_t>(h.ardel_verH), static_cast<uint8_t>(h.ardel_verL)) != application.version)
            return false;
        if (same < 0) same = i;
    }
    if (same < 0) return false;
    s.SelectedImage = same;
    return true;
}

TARDEL33cCommThread::DeviceInfo TARDEL33cCommThread::readDeviceInfo(int generation) {
    DeviceInfo d;
    if (generation == 1) {
        d.updateClass = kServedClass;
    } else {
        requestInfo(request::kDeviceInfo, 0, kDeviceInfoBytes);
        const auto& data = FRecord.data;
        d.platform = validPlatform(makeWord(data[0], data[1]));
        d.print = validPrint(makeWord(data[2], data[3]));
        d.info = makeWord(data[4], data[5]);
        if (d.platform != kUnknownId) {
            uint32_t a = updateInfoAddress(d.platform);
            if (generation == 3) a /= kUpdateInfoBlockSize;
            requestInfo(request::kUpdateInfo, static_cast<uint16_t>(a), kDataRecordBytes);
            d.updateClass = validClass(makeWord(data[1], data[0]));  // stored low byte first
        }
    }
    post(note::kPlatform, d.platform);
    post(note::kPrint, d.print);
    post(note::kInfo, d.info);
    post(note::kUpdateClass, d.updateClass);
    return d;
}

TBl3FileHeader TARDEL33cCommThread::chooseImage(const DeviceInfo& device, uint16_t version) {
    ImageStore& s = store();
    const bool fileImage = s.SelectedImage == 0;
    const int first = fileImage ? 0 : 1;
    const int lastCandidate = fileImage ? 0 : ImageStore::imageCount();
    s.SelectedImage = -1;
    for (int i = first; i <= lastCandidate; ++i) {
        post(note::kCheckImage, i);
        const TBl3FileHeader h = s.getImageHeader(i);
        const bool matches = (!options().CheckUpdateClass || device.updateClass == h.ardel_class) &&
                             (!options().CheckPlatform || device.platform == h.ardel_platform) &&
                             device.print == h.ardel_print && version == h.ardel_bl_ver &&
                             (h.ardel_bl == 2 || h.ardel_bl == 3);
        if (matches) {
            s.SelectedImage = i;
            return h;
        }
    }
    throw EArdel(outcome::kNoMatchingImage);
}

int TARDEL33cCommThread::checkImage() {
    const ImageStore& s = store();
    const int last = s.getImageLastIndex(s.SelectedImage);
    if (last < 1 || s.getImageLine(last) != kEndLine) throw EArdel(outcome::kLastLineWrong);
    return last;
}

void TARDEL33cCommThread::parseImageLine(int j) {
    FCurrentLine = store().getImageLine(j);
    if (!parseLine(FCurrentLine, FRecord)) {
        post(note::kConversionError, j);
        throw EArdel(outcome::kConversion);
    }
}

void TARDEL33cCommThread::program(int generation, int last) {
    post(note::kUpdateStarts, FCmd);
    buildRequest(generation == 1 ? request::kStartGen1 : request::kStartGen23, 0);
    sendLine(FCurrentLine, kStartAnswerBytes, true);

    struct Held {
        std::string line;
        int index;
    };
    std::optional<Held> vectorTable;  // sent after every other line
    for (int j = 0; j < last; ++j) {
        parseImageLine(j);
        std::string sent = FCurrentLine;
        if (FRecord.count != kDataRecordBytes || FRecord.type != record::kData) {
            setProgress(j, last);
        } else if (FRecord.address() == kVectorTableBlock) {
            vectorTable = Held{std::move(sent), j};
            post(note::kVectorTable, 0);
        } else {
            sendDataLine(sent, j);
            setProgress(j, last);
        }
    }
    if (vectorTable) {
        post(note::kVectorTable, 1);
        sendDataLine(vectorTable->line, vectorTable->index);
    }

    pause(timing::kBeforeFinish);
    buildRequest(generation == 1 ? request::kFinishGen1 : request::kFinishGen23, 0);
    sendLine(FCurrentLine, 0, true);
}

// Sends one data line and insists on an exact echo.
void TARDEL33cCommThread::sendDataLine(std::string_view line, int index) {
    sendLine(line, kDataRecordBytes, true);
    FCurrentLine = getRxLine();
    if (FCurrentLine != line) {
        post(note::kProgrammingError, index);
        throw EArdel(outcome::kEchoDiffers);
    }
    if (FContext.facts) FContext.facts->lineProgrammed();
}

}  // namespace ardel
