/*
 * Turns a notification's code and value into a Reaction: texts with their channels, in the order
 * to apply them, and an effect for the front end to carry out. describe() chooses by code and
 * passes failures on to describeOutcome(), which takes the text, the channels and the restart from
 * the outcome table. Image names and versions come from the selected image's header, or, for an
 * image check, from the header whose index the notification carries. Nothing is shown or restarted
 * here; that is left to the caller.
 */
#include "uNotificationTexts.h"

#include <cstdarg>
#include <cstdio>

#include "images/uFWVersions.h"
#include "images/uVersion.h"
#include "OutcomeTable.h"

namespace ardel {

namespace {

// Sized to the text: a port name may be 1000 characters long.
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    // vsnprintf runs twice, first without a buffer to learn the length and then to write. The
    // first pass uses up args, so the second needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    // vsnprintf reports an error as a negative length, which gives an empty string here.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra one is for the terminating zero, which falls on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

uint16_t low16(int32_t value) { return static_cast<uint16_t>(value); }

TBl3FileHeader headerOf(const NotificationContext& ctx, int index) {
    return ctx.imageHeader ? ctx.imageHeader(index) : imageStore().getImageHeader(index);
}

constexpr Channel kLog = Channel::Log;
constexpr Channel kStatus = Channel::Status;
constexpr Channel kMessage = Channel::Message;

Reaction on(std::initializer_list<Channel> channels, const std::string& text, Effect effect = Effect::None) {
    Reaction r;
    for (Channel c : channels) r.texts.push_back({c, text});
    r.effect = effect;
    return r;
}

Reaction everywhere(const std::string& text) { return on({kLog, kStatus, kMessage}, text); }

// "Update"/"Check" line of an image: class name, version, print name, bootloader.
std::string describeImage(const char* verb, const TBl3FileHeader& h) {
    // Only the low part of the version is padded: 3 and 5 give V3.05, while bootloader 2 and 5
    // give BL2.5. The strings behind c_str() live until the end of this statement, long enough for
    // format to read them.
    return format("%s %s V%d.%.2d, %s, BL%d.%d", verb, classToText(h.ardel_class, h.ardel_print).c_str(), h.ardel_verH,
                  h.ardel_verL, printToText(h.ardel_print).c_str(), h.ardel_bl, h.ardel_bl_ver);
}

// The port's name in place of the "%s" of outcome 10's text.
std::string withPort(std::string text, const std::string& port) {
    // The port name is inserted as plain text, never used as a format, so a percent sign in it
    // does no harm. Only the first marker is replaced, and a text without one stays unchanged.
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, port);
    return text;
}

std::string outcomeText(const OutcomeRow& row, const NotificationContext& ctx) {
    if (row.fill == OutcomeRow::Fill::PortName) return withPort(row.text, ctx.portText);
    const TBl3FileHeader h = headerOf(ctx, ctx.selectedImage);
    // Here the row's text is itself the format: it may take a string and then two integers. A text
    // that takes none also passes through, since printf ignores surplus arguments, but a literal
    // percent sign in it must be doubled.
    return format(row.text, classToText(h.ardel_class, h.ardel_print).c_str(), h.ardel_verH, h.ardel_verL);
}

Reaction describeOutcome(int code, const NotificationContext& ctx) {
    const OutcomeRow* row = findOutcome(code);
    // A code without a row, or a row without text, still ends visibly: kFatalText goes to all
    // three channels and the front end goes idle without a restart.
    if (!row || !row->text) return on({kLog, kStatus, kMessage}, kFatalText, Effect::IdleAndBeepFirst);
    Reaction r;
    const std::string text = outcomeText(*row, ctx);
    if (row->channels.log) r.texts.push_back({kLog, text});
    if (row->channels.status) r.texts.push_back({kStatus, text});
    if (row->channels.message) r.texts.push_back({kMessage, text});
    // A restart cause in the row is what decides between a new run and staying idle.
    r.effect = row->restartCause ? Effect::RestartAfter : Effect::IdleAndBeepFirst;
    r.restartCommand = 0;  // a run that restarts after its outcome starts from the beginning
    return r;
}

}  // namespace

Reaction describe(const Notification& n, const NotificationContext& ctx) {
    const int32_t v = n.value;
    switch (n.code) {
        case note::kDone: {
            const TBl3FileHeader h = headerOf(ctx, ctx.selectedImage);
            Reaction r =
                everywhere(format("Update %s V%d.%.2d succesfully completed.",
                                  classToText(h.ardel_class, h.ardel_print).c_str(), h.ardel_verH, h.ardel_verL));
            r.effect = Effect::IdleFirst;
            return r;
        }
        case note::kProgress: return on({kLog}, format("Progress %d%%", v), Effect::ProgressAfter);
        case note::kFailed: return describeOutcome(v, ctx);
        case note::kProgrammingError:
            return on({kLog, kStatus}, format("Aborted because programming error at line %d !", v));
        case note::kConversionError: return on({kLog}, format("Aborted because conversion error at line  %d !", v));
        case note::kRepeat: {
            Reaction r = on({kStatus, kLog}, "Repeat update because communication error!", Effect::RestartAfterWait);
            // The notification's value is the command code the next run starts with, unlike a
            // restart after an outcome, which uses 0.
            r.restartCommand = v;
            return r;
        }
        // The number is shown in full but the name is looked up by the low 16 bits: 65537 would be
        // shown with the name of class 1.
        case note::kClass: return on({kLog}, format("Class %d [%s]", v, classToText(low16(v), kUnknownId).c_str()));
        case note::kVersion: return on({kLog}, "Version " + dottedVersion(low16(v)));
        case note::kPlatform: return on({kLog}, format("Platform %d [%s]", v, platformToText(low16(v)).c_str()));
        case note::kPrint: return on({kLog}, format("Print %d [%s]", v, printToText(low16(v)).c_str()));
        case note::kInfo: return on({kLog}, format("Info %d", v));
        case note::kUpdateClass:
            return on({kLog}, format("Update class %d [%s]", v, classToText(low16(v), kUnknownId).c_str()));
        case note::kUpdateStarts: return on({kLog, kStatus}, describeImage("Update", headerOf(ctx, ctx.selectedImage)));
        case note::kCheckImage: return on({kLog}, describeImage("Check", headerOf(ctx, v)));
        // Values other than 0 and 1 give an empty reaction, as unknown codes do.
        case note::kVectorTable:
            if (v == 0) return on({kLog}, "Vector table is saved.");
            if (v == 1) return on({kLog}, "Vector table is programmed.");
            return {};
        default: return {};
    }
}

std::string startText(const std::string& port) { return format("Start at serial port \"%s\"", port.c_str()); }

std::string gaveUpText(int restarts, int outcomeCode) {
    // The format itself adds the plural s to the cause, so restartCause has to give a singular
    // noun. One restart reads "1 restart"; 0 and 2 read "restarts".
    return format("Gave up after %d restart%s because of %ss!", restarts, restarts == 1 ? "" : "s",
                  restartCause(outcomeCode).c_str());
}

// The high byte comes before the dot and the low byte after it, without padding: 0x0305 gives
// "3.5", where describeImage would write 3.05 for the same numbers.
std::string dottedVersion(uint16_t version) {
    return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

}  // namespace ardel
