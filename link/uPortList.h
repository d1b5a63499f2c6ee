// Which serial ports are offered, and which device changes concern them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ardel {

// Registry filter: the data of the values whose lower-cased name begins with
// "\device\vcp", in enumeration order.
std::vector<std::string> filterVcpPorts(const std::vector<std::pair<std::string, std::string>>& values);
bool isVcpValueName(const std::string& valueName);

// ttyUSB2 before ttyUSB10, COM3 before COM12: shorter names first, then by text.
bool naturalPortOrder(const std::string& a, const std::string& b);

// The USB-serial ports present now (Windows: serialcomm registry map; Linux: ttys bound
// to ftdi_sio; uPortList_linux.h reads them under another root).
void listComPorts(std::vector<std::string>& list);
// Which ports listComPorts offers, in words for the user.
const char* offeredPortsText();

// Any serial port present now, whether offered or not, with what the system tells about it.
struct PortDescription {
    std::string name;      // as the port is opened: ttyUSB0, COM5
    std::string driver;    // Linux: kernel driver (ftdi_sio); Windows: device name in the map (\Device\VCP0)
    std::string vendorId;  // USB ids as four hex digits; empty for a port that is not on USB
    std::string productId;
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
    std::string byIdName;  // Linux: its name in /dev/serial/by-id, when udev made one
    bool offered = false;  // listComPorts lists it

    bool operator==(const PortDescription&) const = default;
};

// Every serial port, in natural order (Linux: ttys with a device behind them, under /sys and
// /dev; Windows: the serial device map).
std::vector<PortDescription> listAllPorts();
void sortByName(std::vector<PortDescription>& ports);  // naturalPortOrder

constexpr unsigned kDeviceArrival = 0x8000;
constexpr unsigned kDeviceRemoveComplete = 0x8004;
constexpr unsigned kDeviceTypePort = 3;

bool isPortChange(unsigned event, unsigned deviceType);
// udev: action "add"/"remove" on subsystem "tty".
bool isPortChange(const std::string& udevAction, const std::string& subsystem);

}  // namespace ardel
