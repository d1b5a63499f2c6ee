// POSIX: one write() of the whole line to a descriptor opened with O_APPEND, under flock(), then
// fsync(). flock() reaches the server of an NFS folder as a lock of the whole file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "frontend/RecordsFile.h"

namespace ardel {

namespace {

constexpr auto kLockPoll = std::chrono::milliseconds(10);

class Descriptor {
public:
    explicit Descriptor(int fd) : FFd(fd) {}
    ~Descriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

std::string failure(const std::string& what, const std::string& file, int error) {
    return what + " \"" + file + "\": " + std::strerror(error);
}

// False after the wait; a file system without locks (an NFS export without its lock service)
// is written without one.
bool lockWithin(int fd, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kLockPoll);
    }
    return true;
}

// A last line without its line end was torn.
bool endsTorn(int fd, off_t size) {
    char last = '\n';
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// The new entry of a created file is on disk only once its folder is.
void syncFolderOf(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A device without a disk behind it (a terminal, /dev/null) has nothing to flush.
bool flushed(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

std::optional<std::string> appendRecordLine(const std::string& file, const std::string& line) {
    bool created = true;
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) return failure("cannot open", file, errno);
    const Descriptor d(fd);
    if (!lockWithin(fd, kRecordLockWait)) return "\"" + file + "\" stayed locked by another program for 2 s";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure("cannot read the size of", file, errno);

    const std::string text = (endsTorn(fd, st.st_size) ? "\n" : "") + line + "\n";
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size())) {
        const int error = written < 0 ? errno : ENOSPC;
        if (written > 0 && S_ISREG(st.st_mode)) (void)::ftruncate(fd, st.st_size);
        return failure("cannot write to", file, error);
    }
    if (!flushed(fd)) return failure("cannot write to the disk of", file, errno);
    if (created) syncFolderOf(file);
    return std::nullopt;
}

}  // namespace ardel
