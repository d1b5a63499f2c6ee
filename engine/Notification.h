// What a worker posts to its front end.
#pragma once

#include <cstdint>

namespace ardel {

namespace note {
constexpr int kDone = 0;
constexpr int kProgress = 1;
constexpr int kFailed = 10;
constexpr int kProgrammingError = 11;
constexpr int kConversionError = 12;
constexpr int kRepeat = 13;
constexpr int kClass = 20;
constexpr int kVersion = 21;
constexpr int kPlatform = 22;
constexpr int kPrint = 23;
constexpr int kInfo = 24;
constexpr int kUpdateClass = 25;
constexpr int kUpdateStarts = 26;
constexpr int kCheckImage = 27;
constexpr int kVectorTable = 40;
}  // namespace note

struct Notification {
    int code = 0;
    int32_t value = 0;
};

// The notification that ends a worker's run: nothing follows it from that worker.
inline bool endsRun(const Notification& n) {
    return n.code == note::kDone || n.code == note::kFailed || n.code == note::kRepeat;
}

// Stands for the window handle: post() must only queue, never block on the front end.
class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void post(Notification n) = 0;
};

}  // namespace ardel
