// The USB identity of a port's adapter, on a fake sysfs tree and on a real pseudo-terminal.
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "link/AdapterIdentity.h"
#include "tests/link/FakeSysfs.h"
#include "tests/link/PtyPair.h"

namespace ardel {

void PrintTo(const AdapterIdentity& a, std::ostream* os) {
    *os << a.vid << ':' << a.pid << " serial \"" << a.serial << "\" at \"" << a.location << '"';
}

namespace {

using test::FakeSysfs;
using test::UsbDevice;

const UsbDevice kFtdi{"1-1.4", "0403", "6001", "FTDI", "FT232R USB UART", "A10K3Z7Q"};
const UsbDevice kAcm{"2-3", "2341", "0043", "", "", ""};  // a modem without a serial number

class AdapterIdentityTree : public FakeSysfs {
protected:
    // The device node udev makes for a tty.
    void addNode(const std::string& name) {
        std::filesystem::create_directories(devRoot);
        std::ofstream(devRoot / name).put('\0');
    }
    std::optional<AdapterIdentity> of(const std::string& port) const {
        return adapterIdentityOfPortUnder(port, root, devRoot);
    }
};

TEST_F(AdapterIdentityTree, EveryNameOfAUsbPortGivesItsDevice) {
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    addNode("ttyUSB0");
    addById("usb-FTDI_FT232R_USB_UART_A10K3Z7Q-if00-port0", "ttyUSB0");
    const AdapterIdentity ftdi{"0403", "6001", "A10K3Z7Q", "1-1.4"};
    EXPECT_EQ(of("ttyUSB0"), ftdi) << "a name without / is in /dev";
    EXPECT_EQ(of((devRoot / "ttyUSB0").string()), ftdi);
    EXPECT_EQ(of((devRoot / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A10K3Z7Q-if00-port0").string()), ftdi);
}

TEST_F(AdapterIdentityTree, AModemOnTheInterfaceWithoutASerialNumber) {
    addUsbTty("ttyACM0", "cdc_acm", kAcm, true);
    addNode("ttyACM0");
    EXPECT_EQ(of("ttyACM0"), (AdapterIdentity{"2341", "0043", "", "2-3"}));
}

// What a udev event names: the tty's own directory below the USB device, or its class entry.
TEST_F(AdapterIdentityTree, FromTheSysfsPathOfAUdevEvent) {
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    const std::filesystem::path syspath =
        root / "devices" / "pci0000:00" / "usb1" / "1-1.4" / "1-1.4:1.0" / "ttyUSB0" / "tty" / "ttyUSB0";
    const AdapterIdentity ftdi{"0403", "6001", "A10K3Z7Q", "1-1.4"};
    EXPECT_EQ(adapterIdentityOfTty(syspath, root), ftdi);
    EXPECT_EQ(adapterIdentityOfTty(root / "class" / "tty" / "ttyUSB0", root), ftdi);
}

TEST_F(AdapterIdentityTree, NoneForPortsThatAreNotOnUsb) {
    addUart("ttyS0", "4");
    addNode("ttyS0");
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);  // present, but not what is asked for
    std::filesystem::create_directories(devRoot / "pts");
    std::ofstream(devRoot / "pts" / "3").put('\0');
    EXPECT_EQ(of("ttyS0"), std::nullopt) << "a built-in UART";
    EXPECT_EQ(of((devRoot / "pts" / "3").string()), std::nullopt) << "a pseudo-terminal has no tty entry";
    EXPECT_EQ(of("ttyUSB9"), std::nullopt) << "no such node";
    EXPECT_EQ(of("ttyUSB0"), std::nullopt) << "an entry without its node in /dev";
    EXPECT_EQ(of(""), std::nullopt);
}

// The real system: the simulator's kind of port.
TEST(AdapterIdentity, NoneForARealPseudoTerminal) {
    test::PtyPair pty;
    EXPECT_EQ(adapterIdentityOfPort(pty.slavePath()), std::nullopt);
}

}  // namespace
}  // namespace ardel
