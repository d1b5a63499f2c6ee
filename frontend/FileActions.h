// Update from a file as both windows offer it: "File" installs one, Info -> "File version" shows
// its header. During a run neither does anything, not even open the dialog: the image store
// belongs to the worker.
#pragma once

#include <functional>
#include <string>

namespace ardel {

class RunController;
struct MainServices;

// A chosen file's name as the system opens it, and as the user reads it.
struct ChosenFile {
    std::string fileName;
    std::string shownName;
};
// How a window names the file its open dialog returned (UTF-8); empty: both names as returned.
using FileNaming = std::function<ChosenFile(const std::string& chosen)>;

// "File": the open dialog, then a run of the chosen file (or why it cannot be used).
void fileClicked(RunController& controller, const MainServices& services, const FileNaming& naming = {});
// Info -> "File version": the open dialog, then the file's header as image 0. True when the
// overview is to show it.
bool fileVersionClicked(RunController& controller, const MainServices& services, const FileNaming& naming = {});

}  // namespace ardel
