// Every serial port with what sysfs and udev tell about it, on a fake tree.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/uPortList_linux.h"
#include "tests/link/FakeSysfs.h"

namespace ardel {

// Stands in ardel and not in the unnamed namespace below, because GoogleTest finds PrintTo through
// the namespace of PortDescription and would otherwise miss it.
void PrintTo(const PortDescription& p, std::ostream* os) {
    *os << p.name << " [" << p.driver << "] " << p.vendorId << ':' << p.productId << " \"" << p.manufacturer << "\" \""
        << p.product << "\" serial \"" << p.serialNumber << "\" by-id \"" << p.byIdName << "\""
        << (p.offered ? " offered" : "");
}

namespace {

using test::FakeSysfs;
using test::UsbDevice;
using Ports = std::vector<PortDescription>;

const UsbDevice kFtdi{"1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A10K3Z7Q"};
const UsbDevice kCp210x{"1-3", "10c4", "ea60", "Silicon Labs", "CP2102 USB to UART Bridge Controller", "0001"};
const UsbDevice kAcm{"1-4", "2341", "0043", "", "", ""};  // a device that names nothing

// The ports are added in another order than they are expected, so the result shows the sorting:
// ttyS0 comes before ttyACM0, which a plain alphabetical sort would put first.
TEST_F(FakeSysfs, DescribesEveryRealPortAndMarksTheOfferedOnes) {
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    addUsbTty("ttyUSB1", "cp210x", kCp210x, false);
    addUsbTty("ttyACM0", "cdc_acm", kAcm, true);
    addUart("ttyS0", "4");                                                 // a 16550A
    addUart("ttyS1", "0");                                                 // a placeholder without hardware
    std::filesystem::create_directories(root / "class" / "tty" / "tty1");  // a console: no device
    addById("usb-FTDI_FT232R_USB_UART_A10K3Z7Q-if00-port0", "ttyUSB0");
    addById("usb-Silicon_Labs_CP2102_0001-if00-port0", "ttyUSB1");

    // ttyS1 and tty1 must be missing altogether, while ttyACM0 stays in the list with empty texts,
    // since a device that names nothing is still a port. It also has no by-id link, so that name
    // is empty too.
    const Ports expected{
        {"ttyS0", "serial", "", "", "", "", "", "", false},
        {"ttyACM0", "cdc_acm", "2341", "0043", "", "", "", "", false},
        {"ttyUSB0", "ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART", "A10K3Z7Q",
         "usb-FTDI_FT232R_USB_UART_A10K3Z7Q-if00-port0", true},
        {"ttyUSB1", "cp210x", "10c4", "ea60", "Silicon Labs", "CP2102 USB to UART Bridge Controller", "0001",
         "usb-Silicon_Labs_CP2102_0001-if00-port0", false},
    };
    EXPECT_EQ(listAllPortsUnder(root.string(), devRoot.string()), expected);
}

// The marks agree with the window's list, whatever else is present.
TEST_F(FakeSysfs, OfferedPortsAreExactlyTheWindowsList) {
    // Added with 10 ahead of 2 to show the numeric order, and with a driver whose name merely
    // begins with ftdi_sio, which must not count as a match.
    addTty("ttyUSB10", "ftdi_sio");
    addTty("ttyUSB2", "ftdi_sio");
    addTty("ttyUSB3", "ftdi_sio_clone");
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    addUsbTty("ttyACM0", "cdc_acm", kAcm, true);
    std::vector<std::string> offered;
    for (const PortDescription& p : listAllPortsUnder(root.string(), devRoot.string()))
        if (p.offered) offered.push_back(p.name);
    // Comparing the two functions alone would also pass if both returned nothing, so the next line
    // pins the names as well.
    EXPECT_EQ(offered, listComPortsUnder(root.string()));
    EXPECT_EQ(offered, (std::vector<std::string>{"ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

TEST_F(FakeSysfs, NoTreeGivesNoPorts) {
    EXPECT_EQ(listAllPortsUnder((root / "missing").string(), devRoot.string()), Ports{});
    addTty("ttyUSB0", "ftdi_sio");  // and no /dev/serial/by-id at all
    // Without the by-id directory only the by-id name can be lacking; the port itself must still
    // be listed.
    ASSERT_EQ(listAllPortsUnder(root.string(), (devRoot / "missing").string()).size(), 1u);
}

}  // namespace
}  // namespace ardel
