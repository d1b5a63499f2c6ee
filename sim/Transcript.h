// Everything the logger received, one item per entry: frames as hex bytes, lines as text.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace ardel::sim {

// "81 00 00 00 00 00 00 AA" for a frame; a record line as it came.
std::string formatItem(std::string_view item);

class Transcript {
public:
    explicit Transcript(const std::string& path);  // empty path: kept in memory only

    void add(std::string_view item);
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    std::ofstream file_;
};

}  // namespace ardel::sim
