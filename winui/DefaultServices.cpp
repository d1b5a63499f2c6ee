#include "winui/DefaultServices.h"

#include <windows.h>

#include <shellapi.h>

#include "engine/uARDEL33cCommThread.h"
#include "frontend/OwnProgramFile.h"
#include "frontend/uWinTools1V4.h"
#include "images/uFWVersions.h"
#include "link/uPortList.h"
#include "winui/Confirm.h"
#include "winui/ControlIds.h"
#include "winui/OpenDialog.h"
#include "winui/SaveDialog.h"
#include "winui/WideText.h"

namespace ardel::win {

namespace {

// The items after the program path, as UTF-8.
std::vector<std::string> commandLineItems() {
    std::vector<std::string> items;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return items;
    for (int i = 1; i < count; ++i) items.push_back(fromWide(argv[i]));
    LocalFree(argv);
    return items;
}

std::string programFolder() {
    const std::string path = ownProgramFile();
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The boxes are owned by the main window of this thread, which they close to input.
HWND mainWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM param) {
            wchar_t name[32] = {};
            GetClassNameW(w, name, ARRAYSIZE(name));
            if (lstrcmpW(name, kMainClass) != 0) return TRUE;
            *reinterpret_cast<HWND*>(param) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::string> presentPorts() {
    std::vector<std::string> list;
    listComPorts(list);
    return list;
}

}  // namespace

MainServices defaultServices() {
    MainServices s;
    s.WorkerClass = &TARDEL33cCommThread::create;
    s.arguments = commandLineItems();
    s.programFolder = programFolder();
    s.internMode = &isInternMode;
    s.listPorts = &presentPorts;
    s.ask = [](const std::string& question) { return askConfirm(mainWindow(), question); };
    s.chooseFile = [](const std::string& initialDir) {
        return fromWide(chooseUpdateFile(mainWindow(), toWide(initialDir)));
    };
    // Owned by the window that asks (the service records' table), which it closes to input.
    s.chooseSaveFile = [](const std::string& suggestedName) {
        const HWND active = GetActiveWindow();
        return fromWide(chooseCsvFile(active ? active : mainWindow(), toWide(suggestedName)));
    };
    // The active window belongs to this thread only while the program is the active one.
    s.applicationActive = [] { return GetActiveWindow() != nullptr; };
    s.store = &imageStore();
    return s;
}

}  // namespace ardel::win
