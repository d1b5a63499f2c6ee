// What the user is told about a port that would not open: the reason and the way out.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/PortOpenError.h"

namespace ardel {
namespace {

// Holds fragments and not whole sentences, so the wording around them can change without touching
// the test.
struct AdviceCase {
    PortOpenError error;
    std::vector<std::string> mustSay;
};

// Prints the reason alone, so the two cases with Other look the same in the output; the message of
// a failed check shows the full text.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << portOpenFailureName(c.error.reason); }

class PortOpenAdvice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(PortOpenAdvice, NamesThePortAndWhatToDo) {
    // No error below contains "ttyUSB7", so finding it proves that the port argument was put into
    // the text.
    const std::string text = portOpenAdvice(GetParam().error, "ttyUSB7");
    EXPECT_NE(text.find("\"ttyUSB7\""), std::string::npos) << text;
    for (const std::string& phrase : GetParam().mustSay) EXPECT_NE(text.find(phrase), std::string::npos) << text;
    // A brace left in the text means that a place holder was not replaced.
    EXPECT_EQ(text.find('{'), std::string::npos) << "unfilled place holder: " << text;
}

// For Other the advice has to carry the system's own message and number, as in "Input/output error
// (error 5)". With number 0 and an empty message there is nothing to quote, and "unknown error"
// must stand in for it.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PortOpenAdvice,
    ::testing::Values(
        AdviceCase{{PortOpenFailure::NoSuchPort, 2, "No such file or directory"}, {"no serial port", "--list-ports"}},
        AdviceCase{{PortOpenFailure::PermissionDenied, 13, "Permission denied"},
                   {"permission", "\"dialout\" group", "log in again", "udev rule", "60-ardel33.rules"}},
        AdviceCase{{PortOpenFailure::InUse, 11, "Resource temporarily unavailable"}, {"in use by another program"}},
        AdviceCase{{PortOpenFailure::NotASerialPort, 25, "Inappropriate ioctl for device"},
                   {"not a serial port", "--list-ports"}},
        AdviceCase{{PortOpenFailure::Other, 5, "Input/output error"},
                   {"cannot be opened", "Input/output error (error 5)"}},
        AdviceCase{{PortOpenFailure::Other, 0, ""}, {"cannot be opened", "unknown error"}}));

TEST(PortOpenAdvice, EveryReasonHasItsOwnName) {
    // An enum cannot be walked through, so a new reason has to be added to this list by hand to be
    // checked.
    const std::vector<PortOpenFailure> reasons = {
        PortOpenFailure::None,  PortOpenFailure::NoSuchPort,     PortOpenFailure::PermissionDenied,
        PortOpenFailure::InUse, PortOpenFailure::NotASerialPort, PortOpenFailure::Other};
    std::vector<std::string> names;
    for (PortOpenFailure r : reasons) {
        const std::string name = portOpenFailureName(r);
        // Each name is looked up before it is stored, so a count above 0 means that an earlier
        // reason has the same name.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

}  // namespace
}  // namespace ardel
