/*
 * Asks the system for the computer, user and system names, keeping no state between calls. A
 * failed query gives an empty string, except that userName first tries the environment.
 */
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "frontend/ComputerIdentity.h"

namespace ardel {

namespace {
constexpr size_t kHostNameLimit = 256;
constexpr size_t kPasswdBuffer = 16384;
}  // namespace

std::string hostName() {
    // The extra zeroed byte keeps the name terminated even if a cut name fills all 256 bytes.
    char name[kHostNameLimit + 1] = {};
    if (gethostname(name, kHostNameLimit) != 0) return {};
    return name;
}

// The account's name; the environment's only where the account database has no entry.
std::string userName() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(kPasswdBuffer);
    // A missing entry also returns 0, with found left null, so both are tested. pw_name points
    // into buffer and is copied into the result before buffer goes away.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    const char* name = std::getenv("USER");
    return name ? name : "";
}

std::string platformName() {
    utsname system{};
    if (uname(&system) != 0) return {};
    std::string name = system.sysname;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace ardel
