// Windows port list: the VCP entries of the serial device map in the registry.
#include "link/uPortList.h"

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

namespace ardel {
namespace {

constexpr const char* kSerialCommKey = "hardware\\devicemap\\serialcomm";

// Registry strings may or may not carry their terminating zero.
std::string fromRegistry(const std::vector<char>& buffer, DWORD size) {
    std::string s(buffer.data(), std::min<size_t>(size, buffer.size()));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

std::vector<std::pair<std::string, std::string>> readValues(HKEY key) {
    DWORD maxName = 0, maxData = 0;
    std::vector<std::pair<std::string, std::string>> values;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return values;
    std::vector<char> name(maxName + 1), data(maxData + 1);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LSTATUS r = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (r != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or the map changed under us
        values.emplace_back(std::string(name.data(), nameSize), fromRegistry(data, dataSize));
    }
    return values;
}

// The serial device map, or nothing when it cannot be opened.
std::vector<std::pair<std::string, std::string>> readSerialCommMap() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    auto values = readValues(key);
    RegCloseKey(key);
    return values;
}

}  // namespace

void listComPorts(std::vector<std::string>& list) { list = filterVcpPorts(readSerialCommMap()); }

const char* offeredPortsText() {
    return "ports of the USB-serial (VCP) driver, \\Device\\VCPn in the serial device map";
}

// The map says no more than the driver's device name of each port.
std::vector<PortDescription> listAllPorts() {
    std::vector<PortDescription> ports;
    for (const auto& [valueName, portName] : readSerialCommMap()) {
        PortDescription port;
        port.name = portName;
        port.driver = valueName;
        port.offered = isVcpValueName(valueName);
        ports.push_back(std::move(port));
    }
    sortByName(ports);
    return ports;
}

}  // namespace ardel
