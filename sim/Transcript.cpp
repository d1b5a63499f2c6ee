#include "sim/Transcript.h"

#include <stdexcept>

#include "link/uFlash.h"

namespace ardel::sim {

std::string formatItem(std::string_view item) {
    if (!item.empty() && item[0] == ':') return std::string(item);
    std::string text;
    for (char c : item) {
        if (!text.empty()) text += ' ';
        text += nibbleToHex(static_cast<uint8_t>(c) >> 4);
        text += nibbleToHex(static_cast<uint8_t>(c));
    }
    return text;
}

Transcript::Transcript(const std::string& path) {
    if (path.empty()) return;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot write the transcript " + path);
}

void Transcript::add(std::string_view item) {
    entries_.push_back(formatItem(item));
    if (file_.is_open()) file_ << entries_.back() << '\n' << std::flush;
}

}  // namespace ardel::sim
