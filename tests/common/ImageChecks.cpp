/*
 * Compares what a simulated logger was given with an image's text lines. Both checks first reduce
 * the lines to their full 64-byte data records, so shorter records and the end record play no
 * part. They return an empty string on success and a description of the first problem otherwise,
 * which a test can print as it is.
 */
#include "tests/common/ImageChecks.h"

#include <algorithm>
#include <set>

#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/uFlash.h"
#include "sim/SimLogger.h"

namespace ardel::test {

namespace {

// The 64-byte data records among an image's lines.
std::vector<RecordBuffer> dataRecords(const std::vector<std::string>& lines) {
    std::vector<RecordBuffer> records;
    for (const std::string& line : lines) {
        RecordBuffer rec;
        if (parseLine(line, rec) && rec.count == kMaxRecordData && rec.type == record::kData) records.push_back(rec);
    }
    return records;
}

// Parsed once from the embedded image and kept for later calls.
const std::vector<RecordBuffer>& image() {
    static const std::vector<RecordBuffer> records = dataRecords(embeddedImageLines());
    return records;
}

}  // namespace

const std::vector<std::string>& embeddedImageLines() {
    static const std::vector<std::string> lines(EmbeddedLines, EmbeddedLines + EmbeddedLineCount);
    return lines;
}

std::string flashDiffersFromImage(const sim::SimLogger& logger, const std::vector<std::string>& imageLines) {
    const std::vector<RecordBuffer> blocks = dataRecords(imageLines);
    const auto flash = logger.flash();
    // Equal counts first: the loop below looks up only the image's blocks and would not notice an
    // extra one in the flash.
    if (flash.size() != blocks.size())
        return "flash holds " + std::to_string(flash.size()) + " blocks, the image " + std::to_string(blocks.size());
    for (const RecordBuffer& rec : blocks) {
        const auto block = flash.find(rec.address());
        if (block == flash.end()) return "block " + std::to_string(rec.address()) + " missing";
        // The size is compared first so that std::equal stays within the record's data.
        if (block->second.size() != kMaxRecordData ||
            !std::equal(block->second.begin(), block->second.end(), rec.data.begin()))
            return "block " + std::to_string(rec.address()) + " differs";
    }
    return {};
}

std::string vectorTableOutOfOrder(const std::vector<uint16_t>& order) {
    const auto first = std::find(order.begin(), order.end(), kVectorTableBlock);
    if (first == order.end()) return {};
    // With V for the vector table, the order A, B, V, V passes this test and A, V, B fails it.
    if (std::any_of(first, order.end(), [](uint16_t a) { return a != kVectorTableBlock; }))
        return "a block was programmed after the vector table";
    const std::set<uint16_t> before(order.begin(), first);
    for (const RecordBuffer& rec : image())
        if (rec.address() != kVectorTableBlock && !before.count(rec.address()))
            return "vector table programmed before block " + std::to_string(rec.address());
    return {};
}

}  // namespace ardel::test
