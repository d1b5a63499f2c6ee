/*
 * Cuts the raw bytes from readOutput() into lines for the attendant, keeping the unfinished rest
 * between calls.
 */
#include "cli/servicebench/RunProcess.h"

namespace ardel::cli::bench {

bool RunProcess::readLine(std::string& line) {
    for (;;) {
        if (const size_t end = FPending.find('\n'); end != std::string::npos) {
            line = FPending.substr(0, end);
            FPending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (FEnded) {
            // Output that closes without a final newline still yields its rest as a last line; the
            // next call returns false.
            if (FPending.empty()) return false;
            line.swap(FPending);
            FPending.clear();
            return true;
        }
        char buffer[4096];
        const size_t n = readOutput(buffer, sizeof buffer);
        if (n > 0)
            FPending.append(buffer, n);
        else
            FEnded = true;
    }
}

}  // namespace ardel::cli::bench
