// Which ports are offered, and which device changes concern them.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link/uPortList_linux.h"
#include "tests/link/FakeSysfs.h"

namespace ardel {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The values are pairs of value name and data, as the serial device map holds them. The name
// decides whether a pair is kept, and the data is what comes out.
struct FilterCase {
    const char* what;
    Values values;
    Names expected;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class FilterVcpPorts : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterVcpPorts, KeepsTheDataOfVcpValuesInOrder) {
    EXPECT_EQ(filterVcpPorts(GetParam().values), GetParam().expected) << GetParam().what;
}

// The mixed case shows that nothing is sorted: COM9 of VCP1 stays ahead of COM5 of VCP0 because it
// was enumerated first. The last case has names too short to hold the prefix, one of them empty,
// which must be dropped like any other mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterVcpPorts,
    ::testing::Values(FilterCase{"vcp value kept", {{"\\Device\\VCP0", "COM7"}}, {"COM7"}},
                      FilterCase{"built-in port dropped", {{"\\Device\\Serial0", "COM1"}}, {}},
                      FilterCase{"case does not matter",
                                 {{"\\DEVICE\\vcp3", "COM12"}, {"\\device\\Vcp4", "COM13"}},
                                 {"COM12", "COM13"}},
                      FilterCase{"empty map", {}, {}},
                      FilterCase{"mixed, enumeration order kept",
                                 {{"\\Device\\VCP1", "COM9"},
                                  {"\\Device\\Serial0", "COM1"},
                                  {"\\Device\\USBSER000", "COM4"},
                                  {"\\Device\\VCP0", "COM5"}},
                                 {"COM9", "COM5"}},
                      FilterCase{"prefix only at the start", {{"x\\Device\\VCP0", "COM2"}}, {}},
                      FilterCase{"shorter than the prefix", {{"\\Device\\VC", "COM2"}, {"", "COM3"}}, {}}));

using test::FakeSysfs;

// ttyUSB10 is added first and expected last; a plain string sort would put it before ttyUSB2. The
// driver name has to match as a whole, so ftdi_sio_clone is left out.
TEST_F(FakeSysfs, OffersOnlyTtysOfTheVcpDriverInNaturalOrder) {
    addTty("ttyUSB10", "ftdi_sio");
    addTty("ttyUSB0", "ftdi_sio");
    addTty("ttyUSB1", "cp210x");
    addTty("ttyACM0", "cdc_acm");
    addTty("ttyUSB4", "ftdi_sio_clone");
    addLinkedTty("ttyUSB2", "ftdi_sio");
    // These two entries lack one link each of the chain from tty to device to driver. Either gap
    // means that the port is not offered, and it must not end the search for the others.
    std::filesystem::create_directories(root / "class" / "tty" / "ttyS0");            // no device at all
    std::filesystem::create_directories(root / "class" / "tty" / "tty1" / "device");  // device, no driver
    EXPECT_EQ(listComPortsUnder(root.string()), (Names{"ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

// A tree without a matching driver and a tree that does not exist give the same answer, an empty
// list and no exception.
TEST_F(FakeSysfs, NothingQualifiesGivesAnEmptyList) {
    addTty("ttyUSB1", "cp210x");
    EXPECT_TRUE(listComPortsUnder(root.string()).empty());
    EXPECT_TRUE(listComPortsUnder((root / "missing").string()).empty());
}

// Runs on the real /sys, so the expected list is whatever this machine has, often nothing. The
// stale entry cannot be the name of a port, so the comparison fails if listComPorts appends
// instead of replacing.
TEST(ListComPorts, ReplacesWhatTheListHeld) {
    Names list{"stale entry that is no port"};
    listComPorts(list);
    EXPECT_EQ(list, listComPortsUnder("/sys"));
}

struct ChangeCase {
    unsigned event;
    unsigned deviceType;
    bool expected;
};

// std::hex stays in force on the stream, hence the switch back to decimal before the type.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << "event 0x" << std::hex << c.event << " type " << std::dec << c.deviceType;
}

class PortChangeMessage : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PortChangeMessage, OnlyArrivalOrRemovalOfAPort) {
    const auto& c = GetParam();
    EXPECT_EQ(isPortChange(c.event, c.deviceType), c.expected) << std::hex << c.event << " type " << c.deviceType;
}

// Only 0x8000 (arrival) and 0x8004 (removal) together with type 3 (port) count. Each rejected row
// differs from an accepted one in a single value, so a check that ignores either the event or the
// type fails here.
INSTANTIATE_TEST_SUITE_P(Cases, PortChangeMessage,
                         ::testing::Values(ChangeCase{0x8000, 3, true}, ChangeCase{0x8004, 3, true},
                                           ChangeCase{0x8000, 5, false},  // device interface
                                           ChangeCase{0x8004, 2, false},  // volume
                                           ChangeCase{0x8001, 3, false},  // query remove
                                           ChangeCase{0x8003, 3, false},  // remove pending
                                           ChangeCase{0x0007, 3, false},  // devnodes changed
                                           ChangeCase{0x8000, 0, false}));

struct UdevCase {
    const char* action;
    const char* subsystem;
    bool expected;
};

// The quotes keep the case with two empty strings readable in the test output.
void PrintTo(const UdevCase& c, std::ostream* os) { *os << '"' << c.action << "\" on \"" << c.subsystem << '"'; }

class PortChangeUdev : public ::testing::TestWithParam<UdevCase> {};

TEST_P(PortChangeUdev, OnlyAddOrRemoveOfATty) {
    const auto& c = GetParam();
    // Two strings select the overload for udev events; the two numbers in the test above select
    // the one for Windows messages.
    EXPECT_EQ(isPortChange(std::string(c.action), std::string(c.subsystem)), c.expected)
        << c.action << " " << c.subsystem;
}

// Action and subsystem must both match exactly. Unlike the value names of the Windows device map,
// case matters here: "ADD" is refused.
INSTANTIATE_TEST_SUITE_P(Cases, PortChangeUdev,
                         ::testing::Values(UdevCase{"add", "tty", true}, UdevCase{"remove", "tty", true},
                                           UdevCase{"change", "tty", false}, UdevCase{"bind", "tty", false},
                                           UdevCase{"add", "usb", false}, UdevCase{"remove", "block", false},
                                           UdevCase{"", "", false}, UdevCase{"ADD", "tty", false}));

}  // namespace
}  // namespace ardel
