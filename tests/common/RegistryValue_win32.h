// Test helper: a registry key the test may write, put back as it was afterwards.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace ardel::wintest {

// Values written through this object are deleted again, or restored when they existed before.
class ScopedRegistryKey {
public:
    ScopedRegistryKey(HKEY root, const std::string& path, DWORD options = REG_OPTION_NON_VOLATILE);
    ~ScopedRegistryKey();
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    bool setString(const std::string& name, const std::string& data);
    bool setDword(const std::string& name, DWORD data);

private:
    struct Saved {
        std::string name;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    bool set(const std::string& name, DWORD type, const BYTE* data, DWORD size);

    HKEY key_ = nullptr;
    std::vector<Saved> saved_;
};

// Removes `path` under `root` with everything below it; true when it is gone.
bool deleteRegistryTree(HKEY root, const std::string& path);

}  // namespace ardel::wintest
