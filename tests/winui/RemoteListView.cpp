/*
 * Reads texts from a list view in another process. Windows doesn't carry the structures of
 * list-view messages across processes, so each request is written into memory allocated in the
 * target, the message is sent with that address, and the answer is copied back. One buffer serves
 * all cells of a call in turn, which works because SendMessage returns only when the answer is
 * there.
 */
#include "RemoteListView.h"

#include <commctrl.h>

namespace ardel::wintest {

namespace {
// Memory in the other process for a list-view request and the text it returns.
class RemoteBuffer {
public:
    RemoteBuffer(DWORD processId, size_t size)
        : FProcess(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)),
          FAddress(FProcess ? VirtualAllocEx(FProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE) : nullptr) {}
    ~RemoteBuffer() {
        // The memory is released through the process handle, so the handle is closed last.
        if (FAddress) VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE);
        if (FProcess) CloseHandle(FProcess);
    }
    char* address() const { return static_cast<char*>(FAddress); }
    void write(size_t offset, const void* data, size_t size) {
        WriteProcessMemory(FProcess, address() + offset, data, size, nullptr);
    }
    void read(size_t offset, void* data, size_t size) const {
        ReadProcessMemory(FProcess, address() + offset, data, size, nullptr);
    }

private:
    // Declared before FAddress because members are initialized in this order and the allocation
    // needs the open process.
    HANDLE FProcess;
    void* FAddress;
};

constexpr int kTextChars = 256;
// The buffer holds the request from 0 and the text from 512; with 256 characters of two bytes each
// it is 1024 bytes long.
constexpr size_t kTextOffset = 512;  // past the request structure

// Sends a request whose answer is a text (LVITEMW, LVCOLUMNW) through the other process's memory.
template <typename Request>
std::wstring askForText(HWND list, RemoteBuffer& buffer, UINT message, int index, Request request) {
    // This pointer is followed by the other process, so it must be an address there. The structure
    // is copied as laid out here, so both processes need the same pointer size.
    request.pszText = reinterpret_cast<wchar_t*>(buffer.address() + kTextOffset);
    request.cchTextMax = kTextChars;
    buffer.write(0, &request, sizeof request);
    SendMessageW(list, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.address()));
    wchar_t text[kTextChars] = {};
    // Leaves out the last character, so the zeroed array always ends the text, at 255 characters
    // at most.
    buffer.read(kTextOffset, text, sizeof text - sizeof(wchar_t));
    return text;
}
}  // namespace

std::vector<std::vector<std::wstring>> listViewRows(HWND list, DWORD processId, int columns) {
    std::vector<std::vector<std::wstring>> rows;
    RemoteBuffer buffer(processId, kTextOffset + kTextChars * sizeof(wchar_t));
    // Counted once; rows added during the reading are not seen.
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < columns; ++c) {
            LVITEMW item{};
            // The row travels in the message's wParam, and only the column is taken from the
            // structure.
            item.iSubItem = c;
            cells.push_back(askForText(list, buffer, LVM_GETITEMTEXTW, row, item));
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::wstring> listViewColumns(HWND list, DWORD processId, int columns) {
    std::vector<std::wstring> titles;
    RemoteBuffer buffer(processId, kTextOffset + kTextChars * sizeof(wchar_t));
    for (int c = 0; c < columns; ++c) {
        LVCOLUMNW column{};
        // For a column the mask says which fields to fill in; without it no title would come back.
        column.mask = LVCF_TEXT;
        titles.push_back(askForText(list, buffer, LVM_GETCOLUMNW, c, column));
    }
    return titles;
}

}  // namespace ardel::wintest
