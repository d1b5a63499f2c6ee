// adapterIdentityOfPort against device entries made in the registry of the tests' Wine prefix:
// an FTDI adapter below its USB device, modems of the USB class with and without a serial number.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/RegistryValue_win32.h"
#include "link/AdapterIdentity.h"

namespace ardel {

// Stands outside the unnamed namespace, beside AdapterIdentity, because GoogleTest finds PrintTo
// by argument-dependent lookup.
void PrintTo(const AdapterIdentity& a, std::ostream* os) {
    *os << a.vid << ':' << a.pid << " serial \"" << a.serial << "\" at \"" << a.location << '"';
}

namespace {

// Below HKEY_LOCAL_MACHINE; ends in a backslash so that an entry's key can be appended directly.
constexpr const char* kEnum = "SYSTEM\\CurrentControlSet\\Enum\\";

// One device's entry: its key under Enum, the port name its driver gave it, where it is plugged in.
struct Entry {
    std::string key;  // <bus>\<device>\<instance>
    // If absent, no "Device Parameters" key is made at all.
    std::optional<std::string> portName;
    std::optional<std::string> location;
};

// The FTDI adapter takes two entries: the port name is below FTDIBUS, the location below USB. What
// joins them is the vendor, the product and the serial number, which has one more letter under
// FTDIBUS: A10K3Z7QA against A10K3Z7Q.
const std::vector<Entry> kEntries = {
    {"FTDIBUS\\VID_0403+PID_6001+A10K3Z7QA\\0000", "COM7", std::nullopt},
    {"USB\\VID_0403&PID_6001\\A10K3Z7Q", std::nullopt, "Port_#0004.Hub_#0001"},
    {"USB\\VID_2341&PID_0043\\85734323430351F0A1E0", "COM12", "Port_#0002.Hub_#0003"},
    {"USB\\VID_1A86&PID_7523\\5&2c8a1b7&0&2", "COM4", "Port_#0001.Hub_#0002"},
};
// The device keys the test makes, removed whole afterwards.
const std::vector<std::string> kDeviceKeys = {"FTDIBUS", "USB\\VID_0403&PID_6001", "USB\\VID_2341&PID_0043",
                                              "USB\\VID_1A86&PID_7523"};

class DeviceEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an aborted run may have left, so that only kEntries can answer.
        removeKeys();
        for (const Entry& e : kEntries) enter(e);
    }
    void TearDown() override { removeKeys(); }

private:
    static void removeKeys() {
        // Has to succeed for absent keys too, as SetUp calls it when there may be nothing to
        // remove.
        for (const std::string& key : kDeviceKeys)
            ASSERT_TRUE(wintest::deleteRegistryTree(HKEY_LOCAL_MACHINE, kEnum + key));
    }
    static void setString(HKEY key, const char* name, const std::string& value) {
        // The size of a REG_SZ value includes the terminating NUL, hence the + 1.
        EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
    }
    static HKEY create(const std::string& path) {
        HKEY key = nullptr;
        // Makes the missing keys along the path as well, so one call is enough. The caller closes
        // the handle.
        EXPECT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
    static void enter(const Entry& e) {
        HKEY instance = create(kEnum + e.key);
        if (e.location) setString(instance, "LocationInformation", *e.location);
        RegCloseKey(instance);
        if (!e.portName) return;
        HKEY parameters = create(kEnum + e.key + "\\Device Parameters");
        setString(parameters, "PortName", *e.portName);
        RegCloseKey(parameters);
    }
};

TEST_F(DeviceEntries, TheUsbDeviceOfEachPort) {
    // Put together from both FTDI entries: the port leads to the FTDIBUS one, the location comes
    // from the USB one.
    const AdapterIdentity ftdi{"0403", "6001", "A10K3Z7Q", "Port_#0004.Hub_#0001"};
    EXPECT_EQ(adapterIdentityOfPort("COM7"), ftdi) << "serial without the channel letter, location of the USB device";
    EXPECT_EQ(adapterIdentityOfPort("com7"), ftdi) << "port names are not case sensitive";
    EXPECT_EQ(adapterIdentityOfPort("\\\\.\\COM7"), ftdi) << "the device path of the port";
    EXPECT_EQ(adapterIdentityOfPort("COM12"),
              (AdapterIdentity{"2341", "0043", "85734323430351F0A1E0", "Port_#0002.Hub_#0003"}));
    // The key says VID_1A86 but 1a86 is expected: hex letters come out in lower case. The instance
    // 5&2c8a1b7&0&2 has to give an empty serial, not its own text.
    EXPECT_EQ(adapterIdentityOfPort("COM4"), (AdapterIdentity{"1a86", "7523", "", "Port_#0001.Hub_#0002"}))
        << "an instance Windows made up is no serial number";
}

TEST_F(DeviceEntries, NoneForPortsWithoutAUsbDevice) {
    EXPECT_EQ(adapterIdentityOfPort("COM1"), std::nullopt);
    // "COM" is the beginning of every port name entered, so this fails if names are compared by
    // prefix.
    EXPECT_EQ(adapterIdentityOfPort("COM"), std::nullopt);
    EXPECT_EQ(adapterIdentityOfPort(""), std::nullopt);
}

}  // namespace
}  // namespace ardel
