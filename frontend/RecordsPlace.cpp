/*
 * Picks the records file, the setting's before the default, and asks for its folder to be made
 * only for the default.
 */
#include "frontend/RecordsPlace.h"

namespace ardel {

RecordsSetup standardRecords(const std::string& program, const std::string& note) {
    RecordsSetup setup;
    setup.program = program;
    setup.note = note;
    setup.file = recordsFileSetting();
    if (setup.file.empty()) {
        setup.file = defaultRecordsFile();
        setup.makeFolder = true;
    }
    return setup;
}

}  // namespace ardel
