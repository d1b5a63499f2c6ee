// The one exception a run raises, carrying its outcome code.
#pragma once

#include <stdexcept>
#include <string>

namespace ardel {

namespace outcome {
constexpr int kPortNotReady = 10;
constexpr int kSerialCall = 11;
constexpr int kCancelled = 20;
constexpr int kNoAnswer = 30;
constexpr int kNotServed = 40;
constexpr int kDeviceException = 41;
constexpr int kLastLineWrong = 42;
constexpr int kConversion = 43;
constexpr int kEchoDiffers = 44;
constexpr int kWrongClassAfterRestart = 45;
constexpr int kInvalidInfoAnswer = 46;
constexpr int kNoMatchingImage = 47;
constexpr int kReadInfoOnly = 70;
constexpr int kAlreadyCurrent = 71;  // --skip-current: the logger runs the image already
}  // namespace outcome

class EArdel : public std::runtime_error {
public:
    explicit EArdel(int code, const std::string& msg = {}) : std::runtime_error(msg), iException(code) {}
    int iException;
};

}  // namespace ardel
