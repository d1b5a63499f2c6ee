#include "cli/servicebench/RunProcess.h"

#include <windows.h>

#include <optional>
#include <stdexcept>

#include "cli/servicebench/CommandLine_win32.h"
#include "link/SystemErrorText_win32.h"
#include "link/Utf16_win32.h"

namespace ardel::cli::bench {

namespace {

void closeHandle(HANDLE& h) {
    if (h) CloseHandle(h);
    h = nullptr;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + systemErrorText(GetLastError()));
}

// Both ends of a pipe; only the child's end can be inherited.
struct Pipe {
    HANDLE read = nullptr, write = nullptr;
};

Pipe makePipe(bool childReads) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Pipe p;
    if (!CreatePipe(&p.read, &p.write, &inheritable, 0)) fail("cannot make a pipe");
    SetHandleInformation(childReads ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
    return p;
}

// Only the handles listed go to the child, even while another attendant starts a process with
// pipes of its own at the same time.
class InheritedHandles {
public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : FHandles(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        FBuffer.resize(size);
        FList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FBuffer.data());
        if (!InitializeProcThreadAttributeList(FList, 1, 0, &size)) fail("cannot list the inherited handles");
        if (!UpdateProcThreadAttribute(FList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, FHandles.data(),
                                       FHandles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(FList);
            fail("cannot list the inherited handles");
        }
    }
    ~InheritedHandles() { DeleteProcThreadAttributeList(FList); }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return FList; }

private:
    std::vector<HANDLE> FHandles;
    std::vector<char> FBuffer;
    LPPROC_THREAD_ATTRIBUTE_LIST FList = nullptr;
};

}  // namespace

struct RunProcess::Handles {
    HANDLE process = nullptr;
    HANDLE input = nullptr;   // the process's stdin
    HANDLE output = nullptr;  // its stdout and stderr
    std::optional<int> status;
};

// A process group of its own gets no Ctrl+C from the console, and without a console of its own
// (DETACHED_PROCESS) it gets no close event either: an update ends only when the bench cancels
// it, and it reads that cancel from its input even when the bench has gone.
RunProcess::RunProcess(const std::string& program, const std::vector<std::string>& arguments)
    : FHandles(std::make_unique<Handles>()) {
    Pipe in = makePipe(true), out = makePipe(false);
    FHandles->input = in.write;
    FHandles->output = out.read;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in.read;
    startup.StartupInfo.hStdOutput = out.write;
    startup.StartupInfo.hStdError = out.write;
    PROCESS_INFORMATION started{};
    BOOL ok = FALSE;
    DWORD err = 0;
    try {
        const InheritedHandles inherited({in.read, out.write});
        startup.lpAttributeList = inherited.list();
        std::wstring line = commandLineOf(program, arguments);
        ok = CreateProcessW(
            utf8ToUtf16(program).c_str(), line.data(), nullptr, nullptr, TRUE,
            CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
            nullptr, nullptr, &startup.StartupInfo, &started);
        err = GetLastError();
    } catch (...) {
        closeHandle(in.read);
        closeHandle(out.write);
        throw;
    }
    closeHandle(in.read);
    closeHandle(out.write);
    if (!ok) {
        SetLastError(err);
        fail("cannot start " + program);
    }
    CloseHandle(started.hThread);
    FHandles->process = started.hProcess;
}

RunProcess::~RunProcess() {
    if (FHandles->process && !FHandles->status) {
        closeHandle(FHandles->output);
        wait();
    }
    closeHandle(FHandles->input);
    closeHandle(FHandles->output);
    closeHandle(FHandles->process);
}

// The pipe breaks once the process and everything it started have closed their ends.
size_t RunProcess::readOutput(char* buffer, size_t size) {
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(FHandles->output, buffer, static_cast<DWORD>(size), &n, nullptr)) return 0;
        if (n > 0) return n;  // none: a write of nothing
    }
}

// The process may have ended already: the write to its closed input then fails, which is fine.
void RunProcess::cancel() {
    static constexpr char kCancel[] = "cancel\n";
    DWORD written = 0;
    WriteFile(FHandles->input, kCancel, sizeof kCancel - 1, &written, nullptr);
}

int RunProcess::wait() {
    if (FHandles->status) return *FHandles->status;
    WaitForSingleObject(FHandles->process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(FHandles->process, &code);
    FHandles->status = static_cast<int>(code);
    return *FHandles->status;
}

}  // namespace ardel::cli::bench
