// The service bench's Linux port source through its seam: udev's tty events (as the monitor would
// hand them over) and the device folder's, on a fake sysfs tree, become plugged and unplugged
// ports by the port list's rule, with their adapters' USB identity.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "link/TtyChanges_linux.h"
#include "tests/link/FakeSysfs.h"

namespace ardel {

// Found by googletest through argument-dependent lookup, so it sits beside the type in ardel and
// not in the unnamed namespace below. A failed comparison then reads like "plugged ttyUSB0
// (0403:6001 A10K3Z7Q)" instead of raw bytes.
void PrintTo(const PortChange& c, std::ostream* os) {
    *os << (c.kind == PortChange::Kind::Plugged ? "plugged " : "unplugged ") << c.port;
    if (c.adapter) *os << " (" << c.adapter->vid << ":" << c.adapter->pid << " " << c.adapter->serial << ")";
}

namespace {

using test::FakeSysfs;
using test::UsbDevice;
using Changes = std::vector<PortChange>;

const UsbDevice kFtdi{"1-1.4", "0403", "6001", "FTDI", "FT232R USB UART", "A10K3Z7Q"};
const UsbDevice kFtdi2{"1-1.3", "0403", "6015", "FTDI", "FT230X", "D30ABCD"};
const UsbDevice kAcm{"2-3", "2341", "0043", "", "", ""};
// The expected identities repeat vendor, product, serial and bus port of the devices above; the
// maker and model texts are not part of an identity.
const AdapterIdentity kFtdiId{"0403", "6001", "A10K3Z7Q", "1-1.4"};
const AdapterIdentity kFtdi2Id{"0403", "6015", "D30ABCD", "1-1.3"};

PortChange plugged(const std::string& port, std::optional<AdapterIdentity> a) {
    return {PortChange::Kind::Plugged, port, std::move(a)};
}
PortChange unplugged(const std::string& port) { return {PortChange::Kind::Unplugged, port, std::nullopt}; }

class TtyChangesTest : public FakeSysfs {
protected:
    // Only composes the path. For kFtdi and "ttyUSB0" it ends in
    // usb1/1-1.4/1-1.4:1.0/ttyUSB0/tty/ttyUSB0, the name standing once for the port and once for
    // its tty.
    std::filesystem::path syspath(const UsbDevice& usb, const std::string& name) const {
        return root / "devices" / "pci0000:00" / "usb1" / usb.busPort / (usb.busPort + ":1.0") / name / "tty" / name;
    }
    TtyEvent udev(const std::string& action, const UsbDevice& usb, const std::string& name) const {
        return {action, "tty", "/dev/" + name, syspath(usb, name).string()};
    }
};

TEST_F(TtyChangesTest, UdevEventsOfOfferedAdaptersArePlugsAndUnplugsWithTheirIdentity) {
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    TtyChanges changes(false, root, devRoot);
    EXPECT_EQ(changes.present(), (Changes{plugged("ttyUSB0", kFtdiId)})) << "the adapters already there come first";

    addUsbTty("ttyUSB1", "ftdi_sio", kFtdi2, false);
    EXPECT_EQ(changes.take(udev("add", kFtdi2, "ttyUSB1")), (Changes{plugged("ttyUSB1", kFtdi2Id)}));
    EXPECT_EQ(changes.take(udev("add", kFtdi2, "ttyUSB1")), Changes{}) << "told once";
    EXPECT_EQ(changes.take(udev("change", kFtdi2, "ttyUSB1")), Changes{});
    EXPECT_EQ(changes.take(udev("remove", kFtdi, "ttyUSB0")), (Changes{unplugged("ttyUSB0")}));
    // A second remove finds the port already reported as gone, so no unplug is told twice.
    EXPECT_EQ(changes.take(udev("remove", kFtdi, "ttyUSB0")), Changes{});
    // An event from another subsystem yields nothing, even with a device path below the same root.
    EXPECT_EQ(changes.take({"add", "block", "/dev/sda", (root / "devices" / "sda").string()}), Changes{});
}

TEST_F(TtyChangesTest, OtherSerialPortsOnlyWithAll) {
    addUsbTty("ttyACM0", "cdc_acm", kAcm, true);
    TtyChanges offered(false, root, devRoot);
    EXPECT_EQ(offered.present(), Changes{});
    EXPECT_EQ(offered.take(udev("add", kAcm, "ttyACM0")), Changes{}) << "the port list does not offer it";

    TtyChanges all(true, root, devRoot);
    // The same tree as above: only the first constructor argument decides whether this port
    // counts. A device without a serial number keeps an empty one in its identity.
    EXPECT_EQ(all.present(), (Changes{plugged("ttyACM0", AdapterIdentity{"2341", "0043", "", "2-3"})}));
}

// Without a udev daemon the device folder only says that a tty node came or went: listed again.
TEST_F(TtyChangesTest, AnEventFromTheDeviceFolderListsThePortsAgain) {
    TtyChanges changes(false, root, devRoot);
    EXPECT_EQ(changes.present(), Changes{});
    addUsbTty("ttyUSB0", "ftdi_sio", kFtdi, false);
    // The last field, the device path, is empty, so the identity expected here can only come from
    // reading the tree again.
    EXPECT_EQ(changes.take({"add", "tty", "/dev/ttyUSB0", ""}), (Changes{plugged("ttyUSB0", kFtdiId)}));
    // The class entry has to go before the event is handed over, since a new listing would
    // otherwise still find the port.
    std::filesystem::remove(root / "class" / "tty" / "ttyUSB0");
    EXPECT_EQ(changes.take({"remove", "tty", "/dev/ttyUSB0", ""}), (Changes{unplugged("ttyUSB0")}));
}

}  // namespace
}  // namespace ardel
