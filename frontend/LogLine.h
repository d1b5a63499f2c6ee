// A line as the log window shows it: local time "hh-nn-ss", " -> ", the text.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace ardel {

std::string logLine(std::string_view text, std::time_t when);
std::string logStamp(std::time_t when);      // "hh-nn-ss"
std::string logLine(std::string_view text);  // now

}  // namespace ardel
