// The information box at its design size (120 ppi), shared by the Qt and the Win32 window.
#pragma once

namespace ardel::message_design {

constexpr int kDesignWidth = 435;
constexpr int kDesignHeight = 101;
constexpr int kFontPixels = 13;
constexpr int kMemoMargin = 3;
constexpr int kPanelHeight = 45;
constexpr int kButtonWidth = 93;
constexpr int kButtonHeight = 39;
constexpr int kButtonMargin = 3;
// Gap between the box and the main window's lower edge.
constexpr int kDistanceToMain = 10;

}  // namespace ardel::message_design
