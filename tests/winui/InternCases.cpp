// Internal mode: the log window, "Read info only", the overview and the update file; and the
// restart after a silent logger, followed in the log.
#include <algorithm>
#include <chrono>

#include "Cases.h"
#include "Geometry.h"
#include "Keyboard.h"
#include "RemoteListView.h"
#include "Session.h"
#include "Texts.h"
#include "link/Utf16_win32.h"
#include "winui/ControlIds.h"

namespace ardel::wintest {

namespace id = ardel::win::id;

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kRestartWait = 1500ms;
constexpr auto kPollSlack = 100ms;  // both ends of the wait are seen by polling
constexpr int kOverviewColumns = 6;
constexpr int kRecordsColumns = 9;
constexpr DWORD kDesignDpi = 120;

long countOf(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return static_cast<long>(std::count(lines.begin(), lines.end(), line));
}

// Info -> "Firmware" or "File version" opened the overview: its rows, then "OK". `width`
// receives the overview's outer width.
std::vector<std::vector<std::wstring>> readOverview(Updater& app, const std::string& stage, long* width = nullptr) {
    HWND overview = nullptr;
    if (!waitFor([&] { return (overview = app.window(win::kInfoClass)) != nullptr; }, 10s, "the overview")) return {};
    if (width) {
        RECT r{};
        GetWindowRect(overview, &r);
        *width = r.right - r.left;
    }
    checkEqual(textOf(overview), L"Overview", "overview caption");
    const HWND list = findControl(overview, id::ListView1);
    const std::vector<std::wstring> titles = listViewColumns(list, app.processId(), kOverviewColumns);
    check(titles == std::vector<std::wstring>{L"Firmware", L"Version", L"Platform", L"Print", L"Date", L"BL"},
          "overview column titles");
    auto rows = listViewRows(list, app.processId(), kOverviewColumns);
    screenshot(stage);
    click(findControl(overview, id::Button1));
    waitFor([&] { return app.window(win::kInfoClass) == nullptr; }, 10s, "the overview to close");
    return rows;
}

// The main window moved by someone else: the log window follows, docked under it.
void checkLogFollows(Updater& app) {
    RECT main{};
    GetWindowRect(app.main(), &main);
    const POINT moved{main.left - 40, main.top - 60};
    SetWindowPos(app.main(), nullptr, moved.x, moved.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT now{}, below{};
    if (!waitFor(
            [&] {
                GetWindowRect(app.main(), &now);
                GetWindowRect(app.window(win::kProtocolClass), &below);
                return now.left == moved.x && below.left == moved.x;
            },
            5s, "the log window to follow the main window"))
        note("main window from " + std::to_string(main.left) + "," + std::to_string(main.top) + " to " +
             std::to_string(moved.x) + "," + std::to_string(moved.y) + ": at " + std::to_string(now.left) + "," +
             std::to_string(now.top) + ", log window at " + std::to_string(below.left) + "," +
             std::to_string(below.top));
    checkLogDocked(app);
}

const std::vector<std::wstring> kEmbeddedRow{L"ARDEL33", L"3.80", L"F5438 WD", L"A10", L"04.05.2021 12:52:20", L"3.0"};

// The open dialog: the file's name typed in, then "Open".
void chooseFile(Updater& app, const std::wstring& file, const std::string& stage) {
    HWND dialog = nullptr;
    if (!waitFor([&] { return (dialog = findTopWindow(app.processId(), L"#32770")) != nullptr; }, 10s,
                 "the open dialog"))
        return;
    constexpr int kFileNameCombo = 0x47c, kFileNameEdit = 0x480;
    HWND name = findControl(dialog, kFileNameCombo);
    if (!name) name = findControl(dialog, kFileNameEdit);
    if (!name) return fail("no file name field in the open dialog");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
    screenshot(stage);
    click(GetDlgItem(dialog, IDOK));  // the dialog's own button: controls inside it use ID 1 too
    waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10s, "the open dialog to close");
}
constexpr auto kRunLimit = 120s;  // only catches a hang

// The bytes of a file named by its wide name; empty when there is none.
std::string contentOf(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(h);
    return bytes;
}

// The window's service record of the update: one line at the default place, which is under the
// folder named outside the ANSI code page, with the program, the outcome, the file and the note.
void checkRecord(const std::wstring& records, const std::wstring& file, const std::wstring& note) {
    const std::string content = contentOf(records);
    checkEqual(static_cast<long>(std::count(content.begin(), content.end(), '\n')), 1,
               "records in " + utf16ToUtf8(records));
    std::string path = utf16ToUtf8(file);
    for (size_t at = 0; (at = path.find('\\', at)) != std::string::npos; at += 2) path.insert(at, 1, '\\');
    for (const std::string& part : {std::string("\"program\":{\"name\":\"ardel33-update\",\"platform\":\"windows\"}"),
                                    std::string("\"outcome\":{\"code\":0,"), std::string("\"source\":\"file\""),
                                    "\"path\":\"" + path + "\"", "\"note\":\"" + utf16ToUtf8(note) + "\""})
        check(content.find(part) != std::string::npos, "the record holds " + part + ": " + content);
}

// Info -> "Service records" with the one record of the update: its row as the table shows it,
// then Esc pressed as a person does.
void checkRecordsTable(Updater& app, const std::wstring& note) {
    command(app.main(), id::menInfoRecords);
    HWND table = nullptr;
    if (!waitFor([&] { return (table = app.window(win::kRecordsClass)) != nullptr; }, 10s, "the records table")) return;
    checkEqual(textOf(table), L"Service records", "records table caption");
    const auto rows = listViewRows(findControl(table, id::ListView1), app.processId(), kRecordsColumns);
    check(rows.size() == 1, "the records table shows the update's record");
    if (rows.size() == 1) {
        checkEqual(rows[0][1], L"COM5", "the record's port");
        checkEqual(rows[0][4], L"3.80 (file)", "the record's image");
        checkEqual(rows[0][6], std::wstring(L"0: ") + text::kSuccess, "the record's outcome");
        checkEqual(rows[0][8], note, "the record's note");
    }
    screenshot("records-table");
    bringForward(table);
    pressKeys({VK_ESCAPE});
    waitFor([&] { return app.window(win::kRecordsClass) == nullptr; }, 10s, "Esc to close the records table");
}
}  // namespace

// "File" with an update file in a folder named as user folders are, after people: the open
// dialog's wide name reaches the file unchanged, and the file is installed; the service record
// of the update lands in such a folder too, naming the file and the note: item, and Info ->
// "Service records" shows it.
void unicodeFileCase(const CaseSetup& setup) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"\u0141ukasz \u6e2c\u8a66";
    const std::wstring file = folder + L"\\fw.upd";
    CreateDirectoryW(folder.c_str(), nullptr);
    if (!CopyFileW(setup.firmware.c_str(), file.c_str(), FALSE)) return fail("cannot copy the update file");
    // The program's records go to the default place under %LOCALAPPDATA%, here the same folder.
    const std::wstring note = L"\u0141\u6e2c-4711";
    const std::wstring records = folder + L"\\ardel33-update\\records.jsonl";
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());  // the program inherits it
    {
        Session s(setup, true, L"f:+ note:" + note);
        Updater& app = s.app();
        if (app.started()) {
            click(app.control(id::btnFile));
            chooseFile(app, file, "open-dialog");
            checkEqual(app.waitForInfo(kRunLimit), text::kSuccess, "information box at the end");
            checkEqual(countOf(app.log(), text::kCheck), 1, "the file's image was compared");
            screenshot("success");
            app.closeInfo();
            command(app.main(), id::menInfoFile);
            chooseFile(app, file, "open-dialog-file-version");
            check(readOverview(app, "overview") == std::vector<std::vector<std::wstring>>{kEmbeddedRow, kEmbeddedRow},
                  "overview after \"File version\": the file's row, then the embedded image");
            checkRecordsTable(app, note);
            s.checkIdle("after the update");
            s.closeIdle();
            checkRecord(records, file, note);
        }
    }
    DeleteFileW(records.c_str());
    RemoveDirectoryW((folder + L"\\ardel33-update").c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// A silent logger, in internal mode: notification 13, the run restarted after its wait, and
// Cancel during a later wait ends the next run at once. First the log window, which follows the
// main window (moved here at Wine's own resolution: Wine maps another process's coordinates
// inconsistently between resolutions).
void restartCase(const CaseSetup& setup) {
    Session s(setup, true);
    Updater& app = s.app();
    if (!app.started()) return;
    waitFor([&] { return app.window(win::kProtocolClass) != nullptr; }, 10s, "the log window");
    checkLogDocked(app);
    checkLogFollows(app);
    click(app.control(id::btnProg));  // internal mode asks nothing
    if (!s.waitForRunning()) return;

    if (!waitFor([&] { return app.status() == text::kRepeat; }, 30s, "the first repeat")) return;
    const auto repeatSeen = Clock::now();
    check(isShown(app.control(id::btnCancel)), "Cancel stays offered during the wait");
    screenshot("wait");
    if (!waitFor([&] { return app.status() == s.startText(); }, 10s, "the restarted run")) return;
    const auto waited = Clock::now() - repeatSeen;
    check(waited >= kRestartWait - kPollSlack,
          "the restart waited " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()) + " ms");
    std::vector<std::wstring> log = app.log();
    check(log.size() >= 3 && log[0] == s.startText() && log[1] == text::kRepeat && log[2] == s.startText(),
          "log: start, repeat, start");

    if (!waitFor([&] { return app.status() == text::kRepeat; }, 30s, "the second repeat")) return;
    click(app.control(id::btnCancel));
    checkEqual(app.waitForInfo(30s), text::kCancelled, "information box after Cancel during the wait");
    log = app.log();
    check(log.size() >= 2 && log[log.size() - 2] == s.startText() && log.back() == text::kCancelled,
          "log ends with the new run, cancelled");
    checkEqual(countOf(log, text::kRepeat), 2, "repeats in the log");
    screenshot("cancelled");
    app.closeInfo();
    s.checkIdle("after the cancelled restart");
    s.closeIdle();
}

// Service staff with f:+, at the resolution the layout was made for: log window docked under
// the main window, a read-info-only run, the overview of the embedded image and, after "File
// version", of the file too.
void internCase(const CaseSetup& setup) {
    Session s(setup, true, L"f:+", kDesignDpi);
    Updater& app = s.app();
    if (!app.started()) return;
    checkMainGeometry(app, true, kDesignDpi);
    check(isShown(app.control(id::btnFile)), "\"File\" is offered with f:+");
    const HWND readInfo = app.control(id::chkReadInfoOnly);
    check(isShown(readInfo), "\"Read info only\" is offered in internal mode");
    check(SendMessageW(readInfo, BM_GETCHECK, 0, 0) == BST_UNCHECKED, "\"Read info only\" starts unchecked");
    waitFor([&] { return app.window(win::kProtocolClass) != nullptr; }, 10s, "the log window");
    checkLogDocked(app);
    screenshot("idle");

    click(readInfo);
    waitFor([&] { return SendMessageW(readInfo, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s, "the check mark");
    click(app.control(id::btnProg));
    checkEqual(app.waitForInfo(60s), text::kReadInfoOnly, "information box after reading the info");
    const std::vector<std::wstring> log = app.log();
    checkEqual(countOf(log, text::kCheck), 1, "the embedded image was compared");
    check(std::none_of(log.begin(), log.end(),
                       [](const std::wstring& l) { return l.rfind(L"Update ARDEL33 V", 0) == 0; }),
          "no update was announced");
    screenshot("read-info");
    app.closeInfo();

    command(app.main(), id::menInfoFirmware);
    long firstWidth = 0;
    const auto embedded = readOverview(app, "overview", &firstWidth);
    check(embedded == std::vector<std::vector<std::wstring>>{kEmbeddedRow}, "overview: the embedded image only");
    for (int again = 2; again <= 3; ++again) {
        command(app.main(), id::menInfoFirmware);
        long width = 0;
        readOverview(app, "overview-" + std::to_string(again), &width);
        checkEqual(width, firstWidth, "the overview's width when opened again (" + std::to_string(again) + ")");
    }

    command(app.main(), id::menInfoFile);
    chooseFile(app, setup.firmware, "open-dialog");
    const auto withFile = readOverview(app, "overview-with-file");
    // The update file is the embedded image's own source, so both rows read the same.
    check(withFile == std::vector<std::vector<std::wstring>>{kEmbeddedRow, kEmbeddedRow},
          "overview: the file's row, then the embedded image");

    // "File": a run of the chosen file at once, without a question ("Read info only" still set).
    click(app.control(id::btnFile));
    chooseFile(app, setup.firmware, "open-dialog-file");
    checkEqual(app.waitForInfo(60s), text::kReadInfoOnly, "information box after reading the info for the file");
    const std::vector<std::wstring> fileLog = app.log();
    check(!fileLog.empty() && fileLog.front() == s.startText() && countOf(fileLog, text::kCheck) == 1,
          "log of the file's run: a fresh log, the file's image compared");
    app.closeInfo();
    s.checkIdle("after the overview");
    s.closeIdle();
}

}  // namespace ardel::wintest
