// The texts for a port that would not open: one row per reason, with what to do.
#include "link/PortOpenError.h"

#include <string_view>

namespace ardel {
namespace {

struct ReasonText {
    PortOpenFailure reason;
    const char* name;
    const char* advice;  // {port} and {system} are filled in
};

// The row for Other must stay last, because rowFor() falls back to the last row. It is also the
// one row with {system}, so the system's text shows up in no other advice.
constexpr ReasonText kReasonTexts[] = {
    {PortOpenFailure::None, "none", "Serial port \"{port}\" is open."},
    {PortOpenFailure::NoSuchPort, "no-such-port",
     "There is no serial port \"{port}\": check that the cable is plugged in and the name is right; "
     "\"ardel33-cli --list-ports --all\" lists the serial ports."},
    {PortOpenFailure::PermissionDenied, "permission-denied",
     "No permission to open serial port \"{port}\": add the user to the \"dialout\" group "
     "(sudo usermod -aG dialout USER) and log in again, or install the udev rule that comes "
     "with the package (60-ardel33.rules)."},
    {PortOpenFailure::InUse, "in-use",
     "Serial port \"{port}\" is in use by another program: close that program and try again."},
    {PortOpenFailure::NotASerialPort, "not-a-serial-port",
     "\"{port}\" is not a serial port: choose the port of the logger's cable; "
     "\"ardel33-cli --list-ports --all\" lists the serial ports."},
    {PortOpenFailure::Other, "other", "Serial port \"{port}\" cannot be opened: {system}."},
};

// A reason without a row gets the last one, so callers need no null check. The reference points
// into the constant table and stays valid.
const ReasonText& rowFor(PortOpenFailure reason) {
    for (const ReasonText& row : kReasonTexts)
        if (row.reason == reason) return row;
    return kReasonTexts[std::size(kReasonTexts) - 1];
}

// The search goes on behind the inserted value, so a value that contains the key itself, such as a
// port named "{port}", is not expanded again and cannot loop forever.
void replaceAll(std::string& text, std::string_view key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

}  // namespace

std::string portOpenAdvice(const PortOpenError& error, const std::string& port) {
    std::string text = rowFor(error.reason).advice;
    // With no system text and code 5 this becomes "unknown error (error 5)".
    std::string system = error.systemText.empty() ? "unknown error" : error.systemText;
    system += " (error " + std::to_string(error.systemCode) + ")";
    // {system} goes before {port}, so a port name that happens to contain "{system}" is left as
    // typed.
    replaceAll(text, "{system}", system);
    replaceAll(text, "{port}", port);
    return text;
}

const char* portOpenFailureName(PortOpenFailure reason) { return rowFor(reason).name; }

}  // namespace ardel
