// The single catalogue of what each notification shows and does; shared by the window and the CLI.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Notification.h"
#include "images/TBl3FileHeader.h"

namespace ardel {

enum class Channel { Log, Status, Message };

struct ChannelText {
    Channel channel;
    std::string text;
};

enum class Effect {
    None,
    IdleFirst,         // done: progress bar to 100 and idle, before the text
    IdleAndBeepFirst,  // failed: idle and a beep, before the text
    ProgressAfter,     // progress bar and title to the value, after the text
    RestartAfterWait,  // 13: remember cancel, wait timing::kRestartWait, new run with the value, restore cancel
    RestartAfter,      // outcome 44: idle and a beep first (as IdleAndBeepFirst), then after the
                       // text a new run with command code 0, cancel cleared
};

struct NotificationContext {
    std::string portText;                            // the port box's current text
    int selectedImage = -1;                          // SelectedImage when the notification is handled
    std::function<TBl3FileHeader(int)> imageHeader;  // getImageHeader; empty: that of imageStore()
};

struct Reaction {
    std::vector<ChannelText> texts;  // in the order to apply them
    Effect effect = Effect::None;
    int restartCommand = 0;  // for the restart effects
};

Reaction describe(const Notification& n, const NotificationContext& ctx);

// What a front end logs (and shows as status) when it starts a run on `port`.
std::string startText(const std::string& port);

// The last line of a run that reached the command line's restart bound; the outcome (30 or 44)
// is the one that would have restarted it.
std::string gaveUpText(int restarts, int outcomeCode);

// A version word as the log's "Version" line shows it: "3.80" for 0x0350.
std::string dottedVersion(uint16_t version);

}  // namespace ardel
