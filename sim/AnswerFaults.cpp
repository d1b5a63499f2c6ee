/*
 * Works on a copy of an answer the model has already given and applies at most one fault to it, so
 * a dropped or spoiled answer undoes nothing in the model.
 */
#include "sim/AnswerFaults.h"

#include "link/CommandFrame.h"
#include "link/uFlash.h"

namespace ardel::sim {

namespace {

constexpr std::string_view kGarbage = "\x55\x13\xF0";

uint8_t frameCrc(const std::string& frame) {
    return crc8(reinterpret_cast<const uint8_t*>(frame.data()), kFrameSize - 1);
}

void spoilCheck(Answer& a) {
    if (a.kind == Answer::Frame) {
        a.bytes[kFrameSize - 1] = static_cast<char>(frameCrc(a.bytes) + 1);
        return;
    }
    // The parsed record keeps the checksum right behind its data bytes, at data[count]; one more
    // makes it wrong, and 0xFF wraps to 0x00.
    RecordBuffer rec;
    parseLine(a.bytes, rec);
    uint8_t wrong = static_cast<uint8_t>(rec.data[rec.count] + 1);
    a.bytes[a.bytes.size() - 2] = nibbleToHex(wrong >> 4);
    a.bytes[a.bytes.size() - 1] = nibbleToHex(wrong);
}

void raiseExceptionFlag(Answer& a) {
    if (a.kind != Answer::Frame) return;
    a.bytes[0] = static_cast<char>(a.bytes[0] | kAnswerExceptionFlag);
    // The CRC covers the first byte, so it is computed again after the flag is set and the frame
    // still passes its check.
    a.bytes[kFrameSize - 1] = static_cast<char>(frameCrc(a.bytes));
}

}  // namespace

std::optional<Delivery> applyFault(const Answer& answer, const Fault* fault) {
    if (answer.kind == Answer::None) return std::nullopt;
    Answer a = answer;
    Delivery d;
    if (fault) {
        switch (fault->kind) {
            case Fault::Drop: return std::nullopt;
            case Fault::BadCrc: spoilCheck(a); break;
            case Fault::Truncate: a.bytes.resize(a.bytes.size() / 2); break;
            case Fault::Delay: d.delay = std::chrono::milliseconds(fault->delayMs); break;
            case Fault::Garbage: a.bytes.insert(0, kGarbage); break;
            case Fault::ExceptionFlag: raiseExceptionFlag(a); break;
        }
    }
    d.bytes = std::move(a.bytes);
    return d;
}

std::map<int, Fault> collectFaults(const SimOptions& options) {
    std::map<int, Fault> faults = options.faults;
    // try_emplace keeps what is there, so for an exchange named in several sets BadCrc wins over
    // Drop, and Drop over ExceptionFlag.
    for (int n : options.badCrcOn) faults.try_emplace(n, Fault::BadCrc);
    for (int n : options.dropAnswerOn) faults.try_emplace(n, Fault::Drop);
    for (int n : options.exceptionFlagOn) faults.try_emplace(n, Fault::ExceptionFlag);
    return faults;
}

}  // namespace ardel::sim
