// A report-style list view in another process, read through that process's memory (the
// list-view requests carry pointers, which Windows does not carry across processes).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ardel::wintest {

std::vector<std::vector<std::wstring>> listViewRows(HWND list, DWORD processId, int columns);
std::vector<std::wstring> listViewColumns(HWND list, DWORD processId, int columns);

}  // namespace ardel::wintest
