/*
 * One mutex makes posting and detaching exclude each other; the code and the value travel in the
 * message's two parameters.
 */
#include "winui/WindowMessageSink.h"

#include "winui/ControlIds.h"

namespace ardel::win {

void WindowMessageSink::post(Notification n) {
    const std::lock_guard<std::mutex> lock(FLock);
    if (FTarget)
        PostMessageW(FTarget, kNotificationMessage, static_cast<WPARAM>(n.code),
                     static_cast<LPARAM>(static_cast<uint32_t>(n.value)));
}

void WindowMessageSink::detach() {
    const std::lock_guard<std::mutex> lock(FLock);
    FTarget = nullptr;
}

Notification WindowMessageSink::fromMessage(WPARAM wParam, LPARAM lParam) {
    // Narrowing through uint32_t undoes the packing in post(): -1 travels as 0xFFFFFFFF and
    // returns as -1.
    return {static_cast<int>(wParam), static_cast<int32_t>(static_cast<uint32_t>(lParam))};
}

}  // namespace ardel::win
