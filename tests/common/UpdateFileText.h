// The committed update file rewritten so that its first 4096 bytes end on a line end.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace ardel {

// A buffered first read of a pipe takes this much.
constexpr std::size_t kPipeReadBlock = 4096;
constexpr std::size_t kRecordLinesInFirstBlock = 28;

struct UpdateFileText {
    std::string text;
    std::vector<std::string> records;  // the image lines it must give
};

// The file's date padded so that the header and the first 28 record lines fill exactly the
// first 4096 bytes: a reader that loses that block loses whole lines and still sees a
// well-formed image.
inline UpdateFileText blockBoundaryOnALineEnd(const std::string& updateFile) {
    constexpr std::size_t kHeaderLines = 8;
    std::ifstream in(updateFile, std::ios::binary);
    std::vector<std::string> header;
    UpdateFileText f;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        (header.size() < kHeaderLines ? header : f.records).push_back(line);
    }
    std::size_t used = 0;
    for (const std::string& line : header) used += line.size() + 2;
    for (std::size_t i = 0; i < kRecordLinesInFirstBlock && i < f.records.size(); ++i) used += f.records[i].size() + 2;
    if (used < kPipeReadBlock) header.back() += std::string(kPipeReadBlock - used, ' ');
    for (const std::string& line : header) f.text += line + "\r\n";
    for (const std::string& line : f.records) f.text += line + "\r\n";
    return f;
}

}  // namespace ardel
