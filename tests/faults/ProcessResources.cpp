#include "ProcessResources.h"

#include <dirent.h>

#include <thread>

namespace ardel::faults {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Entries of a /proc directory, without "." and "..".
int entries(const char* path) {
    DIR* dir = opendir(path);
    if (!dir) return -1;
    int n = 0;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++n;
    closedir(dir);
    return n;
}

}  // namespace

// The descriptor opendir holds is counted every time, so counts compare.
int openFdCount() { return entries("/proc/self/fd"); }
int threadCount() { return entries("/proc/self/task"); }

int settledCount(int (*count)(), int expected, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int n = count();
    while (n != expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kPollInterval);
        n = count();
    }
    return n;
}

}  // namespace ardel::faults
