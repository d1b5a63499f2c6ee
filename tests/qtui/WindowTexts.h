// What the window tests expect to read and how long they wait, shared by the Qt window's tests.
#pragma once

#include <QString>

namespace ardel::test::window_texts {

inline constexpr int kSettleMs = 10000;   // only catches a window that never gets where it belongs
inline constexpr int kRunEndMs = 120000;  // only catches a hang

inline const QString kTitle = "ARDEL33 Firmware Update";
inline const QString kDone = "Update ARDEL33 V3.80 succesfully completed.";
inline const QString kCancelled = "Process cancelled!";
inline const QString kRepeat = "Repeat update because communication error!";
inline const QString kSaveQuestion = "Do you save your measurements ?\r\nDo you really continue without saving ?";
inline const QString kClearsQuestion = "This update clears all measurements!\r\nDo you really continue ?";
inline const QString kCloseQuestion = "The update is not finished!\r\nDo you really close the program ?";

}  // namespace ardel::test::window_texts
