// The four forms as they were designed, for the Qt and the Win32 window alike: captions, texts,
// fonts, and places and sizes in design pixels (pixels of the 120 pixels-per-inch screen the
// forms were laid out on); and the rule by which each window scales them to its screen.
#pragma once

#include <algorithm>

namespace ardel::form_design {

struct DesignPoint {
    int x;
    int y;
};

struct DesignRect {
    int left;
    int top;
    int width;
    int height;
};

// A window's outer rectangle (its frame included), in the pixels the window gives.
struct WindowRect {
    int left;
    int top;
    int width;
    int height;
};

// What every form has: a caption, and a font given by its face and character height.
struct FormFace {
    const char* caption;
    const char* fontFace;
    int fontPixels;
};

inline constexpr int kDesignDpi = 120;

// The scaling rule. Above 120 dpi both windows grow by dpi/120 (1.6 times at 192 dpi). Below it
// they differ, because their desktops mean different things by 96 dpi:
// - Windows hands a DPI-aware program the resolution its user chose and shrinks its own texts
//   with it: the Win32 window shrinks along, to 80 % at 96 dpi (355 pixels wide).
// - On Linux 96 dpi is the X server's default whatever the screen: the Qt window keeps its
//   design size there (444 pixels wide), the size at which the bundled bitmap "MS Sans Serif"
//   draws as designed.

// Win32 window: design pixels at `dpi`, rounded to the nearest pixel, halves away from zero (as
// MulDiv rounds).
constexpr int scaledToDpi(int designPixels, int dpi) {
    const long long product = static_cast<long long>(designPixels) * dpi;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : (product - half) / kDesignDpi);
}

// Qt window: device pixels per design pixel at `dpi`, never below design size.
constexpr double scaleAtLeastDesignSize(double dpi) { return std::max(1.0, dpi / kDesignDpi); }

// TfrmMain, client area 444 x (panel + status bar).
namespace main_window {
inline constexpr FormFace kFace{"ARDEL33 Firmware Update", "Microsoft Sans Serif", 14};
inline constexpr DesignRect kPanel1{0, 0, 444, 201};
// Bevel1: a line across the top of the panel.
inline constexpr DesignRect kBevel1{0, 0, kPanel1.width, 2};
inline constexpr DesignPoint kLabel1{16, 18};  // sized to its text
inline constexpr char kLabel1Text[] = "Comport:";
inline constexpr DesignRect kCbxPort{96, 14, 329, 0};  // its height follows the font
inline constexpr DesignRect kProgressBar1{16, 57, 409, 33};
inline constexpr DesignRect kBtnProg{50, 107, 141, 41};
inline constexpr char kBtnProgText[] = "Update";
inline constexpr DesignRect kBtnFile{126, 107, 65, 41};
inline constexpr char kBtnFileText[] = "File";
inline constexpr DesignRect kBtnClose{250, 107, 139, 41};
inline constexpr char kBtnCloseText[] = "Close";
inline constexpr DesignRect kBtnCancel{250, 107, 139, 41};  // in Close's place
inline constexpr char kBtnCancelText[] = "Cancel";
inline constexpr int kFileButtonGap = 8;                 // between "Update" and "File" (FileMode 2)
inline constexpr DesignPoint kChkReadInfoOnly{32, 168};  // sized to its text
inline constexpr char kChkReadInfoOnlyText[] = "Read info only";
inline constexpr char kMenInfoText[] = "Info";
inline constexpr char kMenInfoCaption[] = "Info v2021-05-04";  // set by FormCreate
inline constexpr char kMenInfoFirmwareText[] = "Firmware";
inline constexpr char kMenInfoFileText[] = "File version";
inline constexpr char kMenFileExitText[] = "Exit";
}  // namespace main_window

// The confirmation questions: their title and buttons, whatever the desktop's language.
namespace confirmation {
inline constexpr char kCaption[] = "Confirm";
inline constexpr char kYesText[] = "Yes";
inline constexpr char kNoText[] = "No";
}  // namespace confirmation

// TfrmProtocol, docked under the main window and as wide as it. It has no close button, and a
// close request (Alt+F4, the task bar) is refused: only the main window shows and hides it, so
// that the log of the next run is never lost.
namespace log_window {
inline constexpr FormFace kFace{"Report", "MS Sans Serif", 10};
inline constexpr int kClientWidth = 454;
inline constexpr int kClientHeight = 141;
}  // namespace log_window

// TfrmMessage, over the lower part of the main window.
namespace information_box {
inline constexpr FormFace kFace{"Information", "Tahoma", 13};
inline constexpr int kClientWidth = 435;
inline constexpr int kClientHeight = 101;
inline constexpr int kMemoMargin = 3;
inline constexpr int kPanelHeight = 45;
inline constexpr char kButton1Text[] = "OK";
inline constexpr int kButtonWidth = 93;
inline constexpr int kButtonHeight = 39;
inline constexpr int kButtonMargin = 3;
inline constexpr int kDistanceToMain = 10;  // between the box and the main window's edges

// The box over the lower part of the main window (`main`, where it is or will be once restored):
// `distance` (kDistanceToMain in the window's pixels) in from its left, right and bottom edges,
// as tall as the box is (`ownHeight`).
constexpr WindowRect placeOver(const WindowRect& main, int ownHeight, int distance) {
    return {main.left + distance, main.top + main.height - ownHeight - distance, main.width - 2 * distance, ownHeight};
}
}  // namespace information_box

// TfrmInfo, the firmware overview: as wide as its columns.
namespace overview {
inline constexpr FormFace kFace{"Overview", "MS Sans Serif", 10};
inline constexpr int kPanelHeight = 37;
inline constexpr DesignRect kButton1{13, 7, 98, 24};
inline constexpr char kButton1Text[] = "OK";
inline constexpr int kColumnExtra = 5;   // beyond the wider of header and contents
inline constexpr int kClientExtra = 30;  // beyond the columns' sum
}  // namespace overview

}  // namespace ardel::form_design
