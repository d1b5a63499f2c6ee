// adapterLatencyTimerMs against FTDI driver entries made in the registry of the tests' Wine
// prefix: the LatencyTimer of the device whose PortName is the port.
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/RegistryValue_win32.h"
#include "link/AdapterLatency.h"

namespace ardel {
namespace {

// Below HKEY_LOCAL_MACHINE. The fixture deletes this whole key before and after each test, so
// nothing else in the prefix can keep entries here.
constexpr const char* kFtdiBus = "SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";

// One adapter as the driver enters it: device and instance keys, and its parameters.
struct Adapter {
    std::string device;  // VID_0403+PID_6001+<serial number>
    std::string instance;
    std::optional<std::string> portName;
    // If absent, the LatencyTimer value isn't written, though the key still is.
    std::optional<DWORD> latencyTimer;
};

class FtdiDevices : public ::testing::Test {
protected:
    // The tree has to be gone before a test begins, as one of them asks while there is no FTDIBUS
    // key. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(wintest::deleteRegistryTree(HKEY_LOCAL_MACHINE, kFtdiBus)); }
    void TearDown() override { wintest::deleteRegistryTree(HKEY_LOCAL_MACHINE, kFtdiBus); }

    // The whole FTDIBUS tree goes in TearDown.
    void enter(const Adapter& a) {
        const std::string path = std::string(kFtdiBus) + "\\" + a.device + "\\" + a.instance + "\\Device Parameters";
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (a.portName) {
            EXPECT_EQ(RegSetValueExA(key, "PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(a.portName->c_str()),
                                     static_cast<DWORD>(a.portName->size() + 1)),
                      ERROR_SUCCESS);
        }
        if (a.latencyTimer) {
            // REG_DWORD takes the number's four raw bytes, so the address is that of the DWORD
            // inside the optional, valid only after the check above.
            EXPECT_EQ(RegSetValueExA(key, "LatencyTimer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*a.latencyTimer),
                                     sizeof(DWORD)),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
};

TEST_F(FtdiDevices, TheTimerOfTheDeviceWithThePortsName) {
    // Three different timers, so that an answer from the wrong device shows.
    enter({"VID_0403+PID_6001+A1000001A", "0000", "COM7", 16});
    enter({"VID_0403+PID_6015+DK0AB123A", "0000", "COM12", 1});
    enter({"VID_0403+PID_6001+A2000002A", "0000", "COM3", 4});
    EXPECT_EQ(adapterLatencyTimerMs("COM7"), 16);
    EXPECT_EQ(adapterLatencyTimerMs("COM12"), 1);
    EXPECT_EQ(adapterLatencyTimerMs("COM3"), 4);
    EXPECT_EQ(adapterLatencyTimerMs("com7"), 16) << "port names are not case sensitive";
    // COM1 is also the beginning of COM12: a comparison by prefix would give 1 here.
    EXPECT_EQ(adapterLatencyTimerMs("COM1"), std::nullopt) << "not an FTDI adapter";
    EXPECT_EQ(adapterLatencyTimerMs("COM"), std::nullopt);
}

TEST_F(FtdiDevices, NothingToTellWithoutTheTimerOrWithoutTheDriver) {
    // Has to come before the first enter(), which creates the FTDIBUS key.
    EXPECT_EQ(adapterLatencyTimerMs("COM7"), std::nullopt) << "no FTDIBUS key at all";
    enter({"VID_0403+PID_6001+A1000001A", "0000", "COM7", std::nullopt});
    // A timer without a port name: its 16 mustn't be given for COM7, whose own entry has no timer.
    enter({"VID_0403+PID_6001+A3000003A", "0000", std::nullopt, 16});
    EXPECT_EQ(adapterLatencyTimerMs("COM7"), std::nullopt);
}

}  // namespace
}  // namespace ardel
