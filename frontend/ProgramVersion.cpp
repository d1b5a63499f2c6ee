#include "frontend/ProgramVersion.h"

#include "frontend/VersionNumber.h"
#include "images/ImageOverview.h"
#include "images/uFWVersions.h"

namespace ardel {

namespace {

// Same names and number formats as the firmware overview, with the raw IDs a technician
// compares with the logger's answers.
std::string firmwareLine(const TBl3FileHeader& h) {
    const auto row = overviewRow(h);
    return "Firmware carried: " + row[0] + " " + row[1] + " for platform " + row[2] + " (" +
           std::to_string(h.ardel_platform) + "), print " + row[3] + " (" + std::to_string(h.ardel_print) +
           "), bootloader " + row[5] + ", dated " + row[4] + "\n";
}

}  // namespace

std::string_view programVersion() { return ARDEL_PROGRAM_VERSION; }

std::string versionText(std::string_view program) {
    return std::string(program) + " " + std::string(programVersion()) + "\n";
}

std::string updaterVersionText(std::string_view program) {
    std::string text = versionText(program);
    for (int i = 1; i <= ImageStore::imageCount(); ++i) text += firmwareLine(imageStore().getImageHeader(i));
    return text;
}

}  // namespace ardel
