/*
 * Puts a local-time stamp before a text; the form without a time passes the current one on.
 */
#include "frontend/LogLine.h"

namespace ardel {

std::string logStamp(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    // Eight characters and the terminator fit: five past nine gives "09-05-00".
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H-%M-%S", &local);
    return stamp;
}

std::string logLine(std::string_view text, std::time_t when) {
    std::string line = logStamp(when);
    line += " -> ";
    line += text;
    return line;
}

std::string logLine(std::string_view text) { return logLine(text, std::time(nullptr)); }

}  // namespace ardel
