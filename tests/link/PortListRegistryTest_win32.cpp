// listComPorts against the real serial device map of the Wine prefix the tests run in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/RegistryValue_win32.h"
#include "link/uPortList.h"

namespace ardel {
namespace {

using Names = std::vector<std::string>;
constexpr const char* kSerialComm = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The map only exists while the system runs; entries written here must not outlive it either.
class SerialCommMap : public ::testing::Test {
protected:
    wintest::ScopedRegistryKey map{HKEY_LOCAL_MACHINE, kSerialComm, REG_OPTION_VOLATILE};
};

TEST_F(SerialCommMap, BuiltInPortsOfTheSystemAreNotOffered) {
    // Wine enters its own \Device\Serial0 = COM1 for /dev/ttyS0; any leftover list content goes.
    Names list{"stale entry"};
    listComPorts(list);
    EXPECT_EQ(list, Names{});
}

TEST_F(SerialCommMap, OffersTheDataOfVcpValuesInEnumerationOrder) {
    // Names chosen so that insertion order (Windows) and sorted order (Wine) agree.
    ASSERT_TRUE(map.setString("\\Device\\Serial9", "COM9"));
    ASSERT_TRUE(map.setString("\\Device\\VCP0", "COM7"));
    ASSERT_TRUE(map.setString("\\Device\\USBSER000", "COM4"));  // another USB serial class
    ASSERT_TRUE(map.setString("\\Device\\VCP1", "COM12"));
    ASSERT_TRUE(map.setString("\\DEVICE\\vcp7", "COM3"));  // case of the name does not matter
    Names list{"stale entry"};
    listComPorts(list);
    EXPECT_EQ(list, (Names{"COM7", "COM12", "COM3"}));
}

// Every port of the map, in natural order, with the driver's device name and the window's mark.
TEST_F(SerialCommMap, AllPortsAreDescribedAndTheOfferedOnesMarked) {
    ASSERT_TRUE(map.setString("\\Device\\VCP1", "COM12"));
    ASSERT_TRUE(map.setString("\\Device\\USBSER000", "COM44"));
    ASSERT_TRUE(map.setString("\\Device\\VCP0", "COM7"));
    std::vector<std::pair<std::string, bool>> seen;
    for (const PortDescription& p : listAllPorts()) {
        if (p.driver.rfind("\\Device\\Serial", 0) == 0) continue;  // Wine's own, one per /dev/ttyS*
        seen.emplace_back(p.driver + "=" + p.name, p.offered);
    }
    const std::vector<std::pair<std::string, bool>> expected{
        {"\\Device\\VCP0=COM7", true}, {"\\Device\\VCP1=COM12", true}, {"\\Device\\USBSER000=COM44", false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SerialCommMap, DataWithoutItsTerminatingZeroIsReadWhole) {
    const char data[] = {'C', 'O', 'M', '1', '1'};
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, kSerialComm, "\\Device\\VCP2", REG_SZ, data, sizeof data),
              ERROR_SUCCESS);
    Names list;
    listComPorts(list);
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kSerialComm, "\\Device\\VCP2");
    EXPECT_EQ(list, Names{"COM11"});
}

}  // namespace
}  // namespace ardel
