// Serial port over the Win32 comm API. The driver enforces the time-outs of link/LineTiming.h.
#include "link/uRS232.h"

#include <windows.h>

#include "link/SystemErrorText_win32.h"
#include "link/Utf16_win32.h"

namespace ardel {
namespace {

constexpr DWORD kQueueSize = 1000;
constexpr char kSpaceChar = 0x20;

constexpr COMMTIMEOUTS kTimeouts = {
    0,                                // ReadIntervalTimeout: off
    line_timing::kReadMsPerByte,      // ReadTotalTimeoutMultiplier; with the constant: readTimeoutMs(count)
    line_timing::kReadSlackMs,        // ReadTotalTimeoutConstant
    line_timing::kWriteMsPerByte,     // WriteTotalTimeoutMultiplier
    line_timing::kWin32WriteSlackMs,  // WriteTotalTimeoutConstant
};

class Win32SerialPort final : public SerialPort {
public:
    explicit Win32SerialPort(HANDLE h) : h_(h) {}
    ~Win32SerialPort() override { CloseHandle(h_); }
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    bool clearError() override {
        DWORD errors = 0;
        COMSTAT status{};
        return ClearCommError(h_, &errors, &status) != 0;
    }

    // Input only, as on POSIX: clearing the transmit queue would drop bytes written but not yet
    // sent, such as the enter-bootloader frame 1 ms before the next identify's purge (Wine maps
    // PURGE_TXCLEAR to tcflush(TCOFLUSH), which discards what the other end has not read yet).
    bool purge() override { return PurgeComm(h_, PURGE_RXCLEAR) != 0; }

    bool write(const uint8_t* data, size_t count, size_t& written) override {
        DWORD n = 0;
        const BOOL ok = WriteFile(h_, data, static_cast<DWORD>(count), &n, nullptr);
        written = n;
        return ok != 0;
    }

    bool read(uint8_t* data, size_t count, size_t& received) override {
        DWORD n = 0;
        const BOOL ok = ReadFile(h_, data, static_cast<DWORD>(count), &n, nullptr);
        received = n;
        return ok != 0;
    }

private:
    HANDLE h_;
};

bool setLineState(HANDLE h, int baudRate) {
    DCB dcb{};  // every flag off: no parity check, no flow control, DTR/RTS control disabled
    dcb.DCBlength = sizeof(dcb);
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.fBinary = TRUE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonLim = 0;
    dcb.XoffLim = 0;
    dcb.XonChar = kSpaceChar;
    dcb.XoffChar = kSpaceChar;
    dcb.ErrorChar = kSpaceChar;
    dcb.EofChar = kSpaceChar;
    dcb.EvtChar = kSpaceChar;
    return SetCommState(h, &dcb) != 0;
}

// A port without modem lines (Wine on a pty) refuses with ERROR_NOT_SUPPORTED; that is no failure.
bool raiseDtr(HANDLE h) { return EscapeCommFunction(h, SETDTR) != 0 || GetLastError() == ERROR_NOT_SUPPORTED; }

bool configure(HANDLE h, int baudRate) {
    COMMTIMEOUTS timeouts = kTimeouts;
    return setLineState(h, baudRate) && SetupComm(h, kQueueSize, kQueueSize) != 0 &&
           SetCommTimeouts(h, &timeouts) != 0 && raiseDtr(h);
}

PortOpenFailure reasonFor(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DEV_NOT_EXIST: return PortOpenFailure::NoSuchPort;
        case ERROR_ACCESS_DENIED:  // what Windows answers when another program has the port open
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY: return PortOpenFailure::InUse;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_HANDLE: return PortOpenFailure::NotASerialPort;  // the device takes no line settings
        default: return PortOpenFailure::Other;
    }
}

PortOpenResult failedWith(DWORD err) { return {nullptr, {reasonFor(err), static_cast<int>(err), systemErrorText(err)}}; }

}  // namespace

PortOpenResult tryOpenComPort(const std::string& name, int baudRate) {
    const std::wstring path = L"\\\\.\\" + utf8ToUtf16(name);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failedWith(GetLastError());
    auto port = std::make_unique<Win32SerialPort>(h);  // closes the handle on every path
    // The error is read before the port's destructor can change it.
    if (!configure(h, baudRate)) return failedWith(GetLastError());
    return {std::move(port), {}};
}

PortHandle openComPort(const std::string& name, int baudRate) { return tryOpenComPort(name, baudRate).port; }

void closeComPort(PortHandle& handle) { handle.reset(); }

}  // namespace ardel
