// What the program shows, as the driver expects to read it.
#pragma once

namespace ardel::wintest::text {

// The caption while idle; during a run the title is the percentage instead, such as "30%".
inline constexpr wchar_t kTitle[] = L"ARDEL33 Firmware Update";
// Searched for within the box's collected texts, so the line break must match as well.
inline constexpr wchar_t kSaveQuestion[] =
    L"Do you save your measurements ?\r\nDo you really continue without saving ?";
inline constexpr wchar_t kClearsQuestion[] = L"This update clears all measurements!\r\nDo you really continue ?";
inline constexpr wchar_t kCloseQuestion[] = L"The update is not finished!\r\nDo you really close the program ?";
// Compared as a whole with both the information box and the status bar.
inline constexpr wchar_t kSuccess[] = L"Update ARDEL33 V3.80 succesfully completed.";
inline constexpr wchar_t kCancelled[] = L"Process cancelled!";
inline constexpr wchar_t kRepeat[] = L"Repeat update because communication error!";
inline constexpr wchar_t kReadInfoOnly[] = L"Only read update info!";
inline constexpr wchar_t kStart[] = L"Start at serial port \"COM5\"";
inline constexpr wchar_t kCheck[] = L"Check ARDEL33 V3.80, A10, BL3.0";

}  // namespace ardel::wintest::text
