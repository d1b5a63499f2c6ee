/*
 * Turns the command line into SimOptions with two tables: one maps an option that takes a value to
 * a setter that checks and stores it, the other maps a switch to the bool it turns on.
 * parseSimArgs() walks the arguments once, looks each up by its whole text and stops at the first
 * error. The setters return false for a value they refuse, and the message is put together in
 * parseSimArgs(), so they need not know their option's name. A new option needs a table entry and
 * a line in the usage text, which is written by hand.
 */
#include "sim/SimArgs.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>

namespace ardel::sim {

namespace {

using Setter = std::function<bool(SimOptions&, const std::string&)>;

constexpr int kMostAdapterLatencyMs = 255;  // what the adapters' latency timer can be set to

// Decimal, or hexadecimal with 0x.
template <typename T>
bool number(const std::string& text, T& out, long long min = 0, long long max = std::numeric_limits<T>::max()) {
    // "0x1F" is read from "1F" in base 16 and gives 31. A bare "0x" is too short to count as
    // hexadecimal, is read as decimal, and fails at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    long long value = 0;
    auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be used up, so "12ms" fails, as does an empty text. The range is checked
    // before the cast: for a uint16_t, 70000 is refused instead of wrapping to 4464. On failure
    // `out` keeps its old value, so a default survives.
    if (ec != std::errc() || end != last || first == last || value < min || value > max) return false;
    out = static_cast<T>(value);
    return true;
}

// T is deduced from the member, so the upper limit follows the field's own type; the lower one is
// 0, so negative numbers are refused.
template <typename T>
Setter field(T SimOptions::*member) {
    return [member](SimOptions& o, const std::string& v) { return number(v, o.*member); };
}

// The number goes into a plain value first, so the optional stays empty unless a good value was
// given; code such as LoggerModel::restart() tells "not given" from a given 0 that way.
template <typename T>
Setter optionalField(std::optional<T> SimOptions::*member) {
    return [member](SimOptions& o, const std::string& v) {
        T value{};
        if (!number(v, value)) return false;
        o.*member = value;
        return true;
    };
}

// Each use adds an entry, so "--drop 3 --drop 7" drops two answers. An exchange holds one fault
// and the last option wins: "--drop 3 --bad-crc 3" leaves BadCrc.
Setter fault(Fault::Kind kind) {
    return [kind](SimOptions& o, const std::string& v) {
        int n = 0;
        if (!number(v, n)) return false;
        o.faults[n] = Fault(kind);
        return true;
    };
}

// --delay N:MS
bool delayFault(SimOptions& o, const std::string& v) {
    // Split at the first colon: "4:250" delays the answer to exchange 4 by 250 ms. "4:" fails on
    // the empty number and "4:1:2" on the second colon, which number() does not accept.
    auto colon = v.find(':');
    int n = 0, ms = 0;
    if (colon == std::string::npos || !number(v.substr(0, colon), n) || !number(v.substr(colon + 1), ms)) return false;
    o.faults[n] = Fault(Fault::Delay, ms);
    return true;
}

// The table is built on the first call and shared by later ones. Most entries use the helpers
// above; the lambdas are for a narrower range or for text. The generation is held to 1 to 3 here
// because LoggerModel would give any other number the class of generation 3.
const std::map<std::string, Setter>& valueOptions() {
    static const std::map<std::string, Setter> options = {
        {"--class", field(&SimOptions::appClass)},
        {"--app-version", field(&SimOptions::appVersion)},
        {"--generation", [](SimOptions& o, const std::string& v) { return number(v, o.bootloaderGeneration, 1, 3); }},
        {"--bootloader-version", field(&SimOptions::bootloaderVersion)},
        {"--platform", field(&SimOptions::platform)},
        {"--print", field(&SimOptions::print)},
        {"--info", field(&SimOptions::info)},
        {"--update-class", field(&SimOptions::updateClass)},
        {"--image-class", field(&SimOptions::imageClass)},
        {"--image-version", optionalField(&SimOptions::imageVersion)},
        {"--class-after-restart", optionalField(&SimOptions::classAfterRestart)},
        {"--restart-time", field(&SimOptions::restartMs)},
        {"--drop", fault(Fault::Drop)},
        {"--bad-crc", fault(Fault::BadCrc)},
        {"--truncate", fault(Fault::Truncate)},
        {"--garbage", fault(Fault::Garbage)},
        {"--exception", fault(Fault::ExceptionFlag)},
        {"--delay", delayFault},
        {"--wrong-echo", optionalField(&SimOptions::wrongEchoLine)},
        {"--hang-up-after", optionalField(&SimOptions::hangUpAfterLine)},
        {"--program-delay", field(&SimOptions::programDelayMs)},
        {"--adapter-latency",
         [](SimOptions& o, const std::string& v) { return number(v, o.adapterLatencyMs, 1, kMostAdapterLatencyMs); }},
        {"--packet-log",
         [](SimOptions& o, const std::string& v) {
             // An empty path is refused here, as for the other files below, because PacketLog and
             // AnswerLog take an empty path to mean that no file is wanted and the option would
             // have no visible effect.
             o.packetLogPath = v;
             return !v.empty();
         }},
        {"--answer-log",
         [](SimOptions& o, const std::string& v) {
             o.answerLogPath = v;
             return !v.empty();
         }},
        {"--transcript",
         [](SimOptions& o, const std::string& v) {
             o.transcriptPath = v;
             return !v.empty();
         }},
        {"--timed-transcript",
         [](SimOptions& o, const std::string& v) {
             o.timedTranscriptPath = v;
             return !v.empty();
         }},
        {"--link",
         [](SimOptions& o, const std::string& v) {
             o.linkPath = v;
             return !v.empty();
         }},
    };
    return options;
}

// Switches take no value and can only turn something on. The two that refine a wrong echo do
// nothing without --wrong-echo, which picks the line.
const std::map<std::string, bool SimOptions::*>& switches() {
    static const std::map<std::string, bool SimOptions::*> options = {
        {"--start-in-bootloader", &SimOptions::startInBootloader},
        {"--silent", &SimOptions::silent},
        {"--wrong-echo-always", &SimOptions::wrongEchoAlways},
        {"--wrong-echo-address", &SimOptions::wrongEchoNamesOtherBlock},
        {"--paced", &SimOptions::paced},
    };
    return options;
}

}  // namespace

// Later arguments are still checked after --help or --version, so "--help --bogus" ends in an
// error. An error returns at once, with the options set up to that point.
SimCommand parseSimArgs(const std::vector<std::string>& args) {
    SimCommand cmd;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cmd.help = true;
        } else if (a == "--version" || a == "-V") {
            cmd.version = true;
        } else if (auto s = switches().find(a); s != switches().end()) {
            cmd.options.*(s->second) = true;
        } else if (auto v = valueOptions().find(a); v != valueOptions().end()) {
            // The next argument is taken as the value whatever it looks like: "--link --paced"
            // makes "--paced" the path, while "--drop --paced" fails as a bad number. The form
            // "--drop=3" is not split and counts as an unknown option.
            if (i + 1 == args.size()) return {cmd.options, false, a + " needs a value"};
            // The index moves on inside the condition, so args[i] in the message is already the
            // value, not the option.
            if (!v->second(cmd.options, args[++i])) return {cmd.options, false, "bad value for " + a + ": " + args[i]};
        } else {
            return {cmd.options, false, "unknown option " + a};
        }
    }
    return cmd;
}

// The defaults in parentheses are plain text, not taken from SimOptions, so a changed default or
// limit must be changed here as well.
std::string simUsage() {
    return R"(Usage: ardel33-sim [options]
A simulated ARDEL logger on a pseudo-terminal; prints the port's path and runs until
interrupted. Numbers are decimal or 0x hexadecimal.

Identity:
  --class N               application class (26133)
  --app-version N         application version (0x0350)
  --generation N          bootloader generation 1, 2 or 3 (3)
  --bootloader-version N  (0)
  --platform N            (15)
  --print N               (19)
  --info N                (0)
  --update-class N        installed update class (26133)
  --start-in-bootloader   no valid application: the bootloader runs
  --image-class N         class of the application after programming (26133)
  --image-version N       version of the application after programming (--app-version)
  --class-after-restart N run this class after programming instead
  --restart-time MS       deaf and silent this long after the finish request (0)

Faults (exchange N = the N-th item received, from 0, wake-up frames included):
  --silent                never answer
  --drop N                no answer
  --bad-crc N             wrong CRC / checksum
  --truncate N            only half of the answer
  --garbage N             junk bytes before the answer
  --exception N           exception flag in the frame answer
  --delay N:MS            the answer MS milliseconds late
  --wrong-echo J          echo data line J (from 0, as received) wrongly, once
  --wrong-echo-always     ... and that block every time it comes again
  --wrong-echo-address    ... with the right data under another address
  --hang-up-after J       close the line after echoing data line J

Timing and output:
  --paced                 9600 baud timing both ways (1.0417 ms per character)
  --program-delay MS      time to program one data line (0)
  --adapter-latency MS    hand the answers to the port in packets, as a USB-serial adapter
                          does: one when 62 bytes are waiting, else when its latency timer
                          runs out, MS (1-255) milliseconds after the last packet
  --packet-log FILE       write the time (ms since the start) and size of each packet to FILE
  --answer-log FILE       write when each answer's last byte reached the port, and when it
                          was due, to FILE (nanoseconds of the monotonic clock)
  --transcript FILE       write every received item to FILE
  --timed-transcript FILE the same, each after when it was complete (nanoseconds of the
                          monotonic clock)
  --link PATH             symlink PATH to the port (removed at exit)
  -h, --help              this text
  -V, --version           the program version
)";
}

}  // namespace ardel::sim
