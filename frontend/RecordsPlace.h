// Where a program keeps its service records, and what goes into each besides the run: unless
// told otherwise, the records file the setting "records" beside the internal-mode setting names,
// else the default place of this computer's user.
#pragma once

#include <string>

namespace ardel {

struct RecordsSetup {
    std::string file;         // the records file (UTF-8); empty: no records are kept
    bool makeFolder = false;  // its folder is made when missing (the default place)
    std::string program = "ardel33-update";
    std::string note;  // free text for every record of this program run
};

// Linux: $XDG_DATA_HOME/ardel33-update/records.jsonl, else ~/.local/share/...; Windows:
// %LOCALAPPDATA%\ardel33-update\records.jsonl. Empty when the system names no such folder.
std::string defaultRecordsFile();

// The setting "records" of "Tavenor"/"Ardel" (the settings file on Linux, the current user's
// registry on Windows); empty when it is not set.
std::string recordsFileSetting();

// The setting's file, else the default place.
RecordsSetup standardRecords(const std::string& program, const std::string& note);

}  // namespace ardel
