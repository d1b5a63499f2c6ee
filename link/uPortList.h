// Which serial ports are offered, and which device changes concern them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ardel {

// Registry filter: the data of the values whose lower-cased name begins with
// "\device\vcp", in enumeration order.
std::vector<std::string> filterVcpPorts(const std::vector<std::pair<std::string, std::string>>& values);

// The USB-serial ports present now (Windows: serialcomm registry map; Linux: ttys bound
// to ftdi_sio under sysRoot, default "/sys").
void listComPorts(std::vector<std::string>& list);
#ifndef _WIN32
std::vector<std::string> listComPortsUnder(const std::string& sysRoot);
#endif

constexpr unsigned kDeviceArrival = 0x8000;
constexpr unsigned kDeviceRemoveComplete = 0x8004;
constexpr unsigned kDeviceTypePort = 3;

bool isPortChange(unsigned event, unsigned deviceType);
// udev: action "add"/"remove" on subsystem "tty".
bool isPortChange(const std::string& udevAction, const std::string& subsystem);

}  // namespace ardel
