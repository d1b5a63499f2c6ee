// A symlink that always names the current pty slave; removed at the end.
#pragma once

#include <string>

namespace ardel::sim {

class SimLink {
public:
    explicit SimLink(std::string path) : path_(std::move(path)) {}
    ~SimLink();
    SimLink(const SimLink&) = delete;
    SimLink& operator=(const SimLink&) = delete;

    void pointTo(const std::string& target);  // throws std::system_error; no-op without a path

private:
    std::string path_;
    std::string target_;
};

}  // namespace ardel::sim
