/*
 * Prints serial ports to one stream and hints to another, so that a script reading the list gets
 * port lines only. printPorts writes bare names, printAllPorts a line from describePort for each
 * port; both return the completed status even for an empty list.
 */
#include "PortListing.h"

#include "ExitStatus.h"

namespace ardel::cli {

namespace {

// Drops empty parts and puts a comma only between two present ones, so a port with few known
// details leaves no stray separators.
void add(std::string& text, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
}

}  // namespace

std::string describePort(const PortDescription& port) {
    std::string about;
    std::string name = port.manufacturer;
    if (!port.product.empty()) name += (name.empty() ? "" : " ") + port.product;
    add(about, name);
    if (!port.vendorId.empty()) add(about, "USB " + port.vendorId + ":" + port.productId);
    if (!port.serialNumber.empty()) add(about, "serial number " + port.serialNumber);
    if (!port.byIdName.empty()) add(about, "/dev/serial/by-id/" + port.byIdName);
    if (!port.driver.empty()) add(about, "driver " + port.driver);
    // A port that is not offered gets two spaces, which keeps its name aligned with those marked
    // by a star.
    std::string line = (port.offered ? "* " : "  ") + port.name;
    if (!about.empty()) line += "  " + about;
    return line;
}

int printPorts(const std::vector<std::string>& offered, std::FILE* out, std::FILE* err) {
    for (const std::string& port : offered) std::fprintf(out, "%s\n", port.c_str());
    if (offered.empty())
        std::fprintf(err,
                     "ardel33-cli: no port to offer; offered are %s.\n"
                     "'ardel33-cli --list-ports --all' lists every serial port.\n",
                     offeredPortsText());
    return kExitCompleted;
}

int printAllPorts(const std::vector<PortDescription>& ports, std::FILE* out, std::FILE* err) {
    for (const PortDescription& port : ports) std::fprintf(out, "%s\n", describePort(port).c_str());
    if (ports.empty())
        std::fprintf(err, "ardel33-cli: no serial port found.\n");
    else
        std::fprintf(err, "* marks the ports the window offers: %s.\n", offeredPortsText());
    return kExitCompleted;
}

}  // namespace ardel::cli
