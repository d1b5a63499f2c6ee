// Record lines: one exchange, the retrying send and the bootloader information request.
#include "uCommThread.h"
#include "uExceptions1V0.h"

namespace ardel {

bool TCommThread::exchangeLine(std::string_view line, int answerCount) {
    // Cleared first, so getRxLine gives an empty string after an exchange that asked for no answer
    // or whose port call failed.
    FRxCnt = 0;
    prepareExchange();
    // The count wraps at 256, so a line must be shorter than that to be sent whole.
    const size_t txCnt = line.size() % 256;
    size_t written = 0;
    if (!port().write(reinterpret_cast<const uint8_t*>(line.data()), txCnt, written))
        throw EArdel(outcome::kSerialCall, "WriteFile");
    // Unlike in exchangeFrame, a short write is thrown here and not returned as false.
    if (written < txCnt) throw EArdel(outcome::kSerialCall, "WriteFile <> txCnt");
    if (answerCount == 0) return true;

    const size_t expected = static_cast<size_t>(recordLineLength(answerCount)) % 256;
    size_t received = 0;
    if (!port().read(FRxBuffer.data(), expected, received)) throw EArdel(outcome::kSerialCall, "ReadFile");
    // This is the expected length, not the received one, so getRxLine holds a usable line only
    // after this method returned true.
    FRxCnt = static_cast<int32_t>(expected);
    if (received == 0 || received < expected) return false;
    // The leading character is not examined; the pairs from count to checksum must sum to 0.
    const std::string_view text(reinterpret_cast<const char*>(FRxBuffer.data()) + 1, expected - 1);
    // Five pairs surround the data: count, two address bytes, type and checksum. An answer with 4
    // data bytes is summed over 9 pairs.
    return lineChecksum(text, answerCount + 5) == 0;
}

bool TCommThread::sendLine(std::string_view line, int answerCount, bool raiseOnFailure) {
    return withRetries([&] { return exchangeLine(line, answerCount); }, raiseOnFailure);
}

std::string TCommThread::getRxLine() const {
    return std::string(reinterpret_cast<const char*>(FRxBuffer.data()), static_cast<size_t>(FRxCnt));
}

void TCommThread::buildRequest(uint8_t code, uint16_t address) {
    FRecord.count = 1;
    // Address 0x1234 is split into 0x12 here and 0x34 below.
    FRecord.addressHigh = static_cast<uint8_t>(address >> 8);
    FRecord.addressLow = static_cast<uint8_t>(address);
    FRecord.type = record::kRequest;
    FRecord.data[0] = code;
    buildLine(FRecord, FCurrentLine);
}

// The answer replaces the request in both FCurrentLine and FRecord, so the caller finds the result
// in FRecord and each further request has to be built anew.
void TCommThread::requestInfo(uint8_t code, uint16_t address, int answerCount) {
    buildRequest(code, address);
    // With raiseOnFailure false, used-up attempts come back as false and end in this outcome, not
    // in 30.
    if (!sendLine(FCurrentLine, answerCount, false)) throw EArdel(outcome::kInvalidInfoAnswer);
    FCurrentLine = getRxLine();
    if (!parseLine(FCurrentLine, FRecord)) throw EArdel(outcome::kInvalidInfoAnswer);
}

}  // namespace ardel
