#include "sim/SimLink.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace ardel::sim {

// Replaced through a rename, so a reader never finds the link missing.
void SimLink::pointTo(const std::string& target) {
    if (path_.empty()) return;
    const std::string fresh = path_ + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "symlink " + path_);
    if (std::rename(fresh.c_str(), path_.c_str()) != 0) {
        int err = errno;
        ::unlink(fresh.c_str());
        throw std::system_error(err, std::generic_category(), "rename " + path_);
    }
    target_ = target;
}

// Only our own link goes: someone may have put something else there meanwhile.
SimLink::~SimLink() {
    if (target_.empty()) return;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path_.c_str(), buf, sizeof buf - 1);
    if (n > 0 && std::string(buf, static_cast<size_t>(n)) == target_) ::unlink(path_.c_str());
}

}  // namespace ardel::sim
