/*
 * Plays the logger as a state machine: an item is read as a record line or a frame, may change the
 * state, and yields an answer that stays empty when the logger is silent. A frame with the right
 * guard bytes switches from the application to the bootloader, and record lines have an effect
 * only there. The start request makes the application invalid, the data line for the vector table
 * block makes it valid again, and the finish request leaves the bootloader only if it is valid.
 * Wrong echoes are made here too, while the flash keeps the data as received.
 */
#include "sim/LoggerModel.h"

#include <algorithm>

#include "images/uVersion.h"
#include "link/CommandFrame.h"

namespace ardel::sim {

namespace {

constexpr int kDeviceInfoBytes = 6;
constexpr int kUpdateInfoBytes = 64;
constexpr uint8_t kErasedByte = 0xFF;
constexpr int kUpdateInfoBlockSize = 64;  // generation 3 addresses 64-byte blocks

uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v); }

uint16_t bootloaderClass(int generation) {
    switch (generation) {
        case 1: return kBootloaderGen1;
        case 2: return kBootloaderGen2;
        default: return kBootloaderGen3;
    }
}

// The item must hold at least kFrameSize characters; handle() passes on only items of exactly that
// size.
CommandFrame toFrame(std::string_view item) {
    CommandFrame f{};
    std::copy_n(item.begin(), kFrameSize, f.begin());
    return f;
}

}  // namespace

std::string answerLine(uint16_t address, const std::vector<uint8_t>& data) {
    RecordBuffer rec;
    // The count is a single byte and the data must fit the record; the longest answer built here
    // has 64 bytes.
    rec.count = static_cast<uint8_t>(data.size());
    rec.addressHigh = hi(address);
    rec.addressLow = lo(address);
    rec.type = record::kData;
    std::copy(data.begin(), data.end(), rec.data.begin());
    std::string line;
    buildLine(rec, line);
    return line;
}

LoggerModel::LoggerModel(const SimOptions& options)
    : opt_(options),
      bootloader_(options.startInBootloader),
      applicationValid_(!options.startInBootloader),
      appClass_(options.appClass),
      appVersion_(options.appVersion),
      updateClass_(options.updateClass) {}

Answer LoggerModel::handle(std::string_view item) {
    // The colon is tested first, so eight bytes that start with ':' count as a line, the same
    // choice ItemFramer makes.
    if (!item.empty() && item[0] == ':') return handleLine(item);
    if (item.size() == kFrameSize) return handleFrame(item);
    return {};
}

Answer LoggerModel::handleFrame(std::string_view item) {
    CommandFrame f = toFrame(item);
    if (crc8(f.data(), kFrameSize - 1) != f[7]) return {};  // also covers a wrong wake-up frame
    if (f[0] == (command::kIdentify | 0x80)) return identifyAnswer();
    // Entering the bootloader gets no answer; the host can tell from the class in the next
    // identify answer.
    if (f[0] == (command::kEnterBootloader | 0x80) && !bootloader_ && guardMatches(item)) bootloader_ = true;
    return {};
}

bool LoggerModel::guardMatches(std::string_view frame) const {
    return std::equal(kEnterBootloaderGuard.begin(), kEnterBootloaderGuard.end(), frame.begin() + 1,
                      [](uint8_t want, char got) { return want == static_cast<uint8_t>(got); });
}

Answer LoggerModel::identifyAnswer() const {
    uint16_t cls = bootloader_ ? bootloaderClass(opt_.bootloaderGeneration) : appClass_;
    uint16_t version = bootloader_ ? opt_.bootloaderVersion : appVersion_;
    // High bytes first: class 26133 (0x6615) and version 0x0350 give 00 00 66 15 03 50 00, and the
    // CRC over those seven bytes goes last.
    CommandFrame f = {0x00, 0x00, hi(cls), lo(cls), hi(version), lo(version), 0x00, 0x00};
    f[7] = crc8(f.data(), kFrameSize - 1);
    return {Answer::Frame, std::string(f.begin(), f.end())};
}

Answer LoggerModel::handleLine(std::string_view item) {
    RecordBuffer rec;
    if (!bootloader_ || !parseLine(item, rec)) return {};
    if (rec.type == record::kRequest && rec.count == 1) return handleRequest(rec);
    if (rec.type == record::kData && rec.count == kMaxRecordData) return handleDataLine(rec, item);
    return {};
}

Answer LoggerModel::handleRequest(const RecordBuffer& rec) {
    const uint8_t code = rec.data[0];
    const bool gen1 = opt_.bootloaderGeneration == 1;
    if (code == request::kDeviceInfo && !gen1) {
        return {Answer::Line, answerLine(rec.address(), {hi(opt_.platform), lo(opt_.platform), hi(opt_.print),
                                                         lo(opt_.print), hi(opt_.info), lo(opt_.info)})};
    }
    if (code == request::kUpdateInfo && !gen1) {
        // A request for another address than that of the update information gets this block
        // unchanged, as erased flash reads.
        std::vector<uint8_t> block(kUpdateInfoBytes, kErasedByte);
        if (updateInfoLocation(rec.address())) {
            block[0] = lo(updateClass_);  // stored low byte first
            block[1] = hi(updateClass_);
        }
        return {Answer::Line, answerLine(rec.address(), block)};
    }
    if (code == startCode()) {
        startProgramming();
        return {Answer::Line, answerLine(rec.address(), {0x00})};
    }
    if (code != finishCode()) return {};
    restart();
    Answer restarting;
    // Set even when restart() finds no valid application and the bootloader stays.
    restarting.restarts = true;
    return restarting;
}

bool LoggerModel::updateInfoLocation(uint16_t address) const {
    uint32_t location = updateInfoAddress(opt_.platform);
    if (location == 0) return false;
    // A location of 0x10000, for example, is asked for as block 0x0400.
    if (opt_.bootloaderGeneration == 3) location /= kUpdateInfoBlockSize;
    return address == static_cast<uint16_t>(location);
}

Answer LoggerModel::handleDataLine(const RecordBuffer& rec, std::string_view line) {
    const uint16_t address = rec.address();
    flash_[address].assign(rec.data.begin(), rec.data.begin() + kMaxRecordData);
    // A block sent again replaces its flash entry but is listed here once more.
    programOrder_.push_back(address);
    if (address == kVectorTableBlock) applicationValid_ = true;
    const int index = dataLinesReceived_++;
    return {Answer::Line, echoOf(line, address, index), index};
}

// A wrong echo is still a well-formed line, so only an exact comparison notices it.
std::string LoggerModel::echoOf(std::string_view line, uint16_t address, int index) {
    // The address is remembered when the chosen line comes, because the same block sent again has
    // a higher index and would otherwise be echoed correctly.
    if (opt_.wrongEchoLine == index && opt_.wrongEchoAlways) wrongEchoAddress_ = address;
    const bool wrong = opt_.wrongEchoLine == index || wrongEchoAddress_ == address;
    if (!wrong) return std::string(line);
    RecordBuffer rec;
    parseLine(line, rec);
    if (opt_.wrongEchoNamesOtherBlock)
        rec.addressLow ^= 0x01;
    else
        rec.data[0] ^= 0x01;
    std::string echo;
    buildLine(rec, echo);
    return echo;
}

void LoggerModel::startProgramming() {
    // From here until the vector table block is programmed, a finish request cannot start the
    // application, so an update broken off in between stays in the bootloader.
    flash_.erase(kVectorTableBlock);
    applicationValid_ = false;
}

void LoggerModel::restart() {
    if (!applicationValid_) return;  // no application to run: the bootloader stays
    bootloader_ = false;
    appClass_ = opt_.classAfterRestart.value_or(opt_.imageClass);
    appVersion_ = opt_.imageVersion.value_or(appVersion_);
    updateClass_ = appClass_;
}

uint8_t LoggerModel::startCode() const {
    return opt_.bootloaderGeneration == 1 ? request::kStartGen1 : request::kStartGen23;
}

uint8_t LoggerModel::finishCode() const {
    return opt_.bootloaderGeneration == 1 ? request::kFinishGen1 : request::kFinishGen23;
}

}  // namespace ardel::sim
