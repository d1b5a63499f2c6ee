/*
 * Reads standard input on a background thread and counts a cancel signal when the text read starts
 * with "cancel".
 */
#include "StdinControl.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "CancelSignalCount.h"

namespace ardel::cli {

void takeCancelFromStdin() {
    // Detached because fgets can block as long as the input stays open, and the program must be
    // able to end without waiting for it.
    std::thread([] {
        char line[64];
        while (std::fgets(line, sizeof line, stdin))
            if (std::strncmp(line, "cancel", 6) == 0) countCancelSignal();
    }).detach();
}

}  // namespace ardel::cli
