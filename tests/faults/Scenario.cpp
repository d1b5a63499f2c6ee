/*
 * Turns a seed into one scenario: simulator options, faults placed at numbered exchanges, perhaps
 * a cancel time, and the final notification to expect. makeScenario first draws how the logger
 * starts, then a number from 0 to 99 that selects the kind of scenario, and a helper or branch
 * fills in the rest. All draws share one generator, so adding, removing or reordering a draw
 * changes what existing seeds give from that point on. Mixed faults leave expectedFinal empty,
 * since their outcome is not predicted. The description is completed last, from the finished
 * options.
 */
#include "Scenario.h"

#include <random>
#include <sstream>

#include "engine/uExceptions1V0.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/uFlash.h"

namespace ardel::faults {

namespace {

using Kind = sim::Fault::Kind;
using Rng = std::mt19937_64;

// The last embedded line is not counted as a data line, so valid line indexes run from 0 to
// kDataLines - 1.
const int kDataLines = static_cast<int>(EmbeddedLineCount) - 1;
constexpr int kPersistentFaults = 5;    // as many as a retry loop has attempts
constexpr int kMaxTransientFaults = 3;  // fewer than five: no retry loop can run out
constexpr int kMaxMixedFaults = 6;
constexpr auto kMaxCancelAfter = std::chrono::milliseconds(900);  // about one whole run
constexpr int kEarlyLines = 200;                                  // half the line faults fall into the first lines

// Both bounds are included. The standard fixes the sequence of mt19937_64 but not how a
// distribution uses it, so a seed can give a different scenario with another standard library.
int pick(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
bool chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// Index of the vector-table line among the image's lines.
int vectorLineIndex() {
    for (int j = 0; j < kDataLines; ++j) {
        RecordBuffer rec;
        if (parseLine(EmbeddedLines[j], rec) && rec.address() == kVectorTableBlock) return j;
    }
    return -1;
}

// The image line that is the k-th data line the logger receives: the vector table comes last.
int imageIndexOfReceived(int k) {
    static const int vector = vectorLineIndex();
    if (k == kDataLines - 1) return vector;
    return k < vector ? k : k + 1;
}

// Exchange numbers of a run with no earlier fault; the simulator counts every item it receives.
struct Exchanges {
    explicit Exchanges(bool startsInBootloader) : info(startsInBootloader ? 3 : 5) {}
    static constexpr int kFirstIdentify = 2;
    int info;
    int updateInfo() const { return info + 1; }
    int start() const { return info + 2; }
    int dataLine(int k) const { return info + 3 + k; }
    int finish() const { return dataLine(kDataLines); }
    int lastIdentify() const { return finish() + 1; }
};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Drop: return "drop";
        case Kind::BadCrc: return "bad-crc";
        case Kind::Truncate: return "truncate";
        case Kind::Delay: return "delay";
        case Kind::Garbage: return "garbage";
        case Kind::ExceptionFlag: return "exception";
    }
    return "?";
}

int receivedLine(Rng& rng) { return chance(rng, 0.5) ? pick(rng, 0, kEarlyLines) : pick(rng, 0, kDataLines - 1); }

// One exchange holds one fault: a second draw for the same number replaces the first, so a
// scenario can have fewer faults than were drawn.
void addFault(Scenario& s, int exchange, sim::Fault f) { s.sim.faults[exchange] = f; }

// Faults that only cost an attempt; at most three of them can never exhaust a retry loop.
void transientFaults(Rng& rng, Scenario& s, const Exchanges& x) {
    static constexpr Kind kKinds[] = {Kind::Drop, Kind::BadCrc, Kind::Truncate, Kind::Delay};
    for (int n = pick(rng, 1, kMaxTransientFaults); n > 0; --n) {
        const Kind k = kKinds[pick(rng, 0, 3)];
        const int at = chance(rng, 0.5) ? pick(rng, 0, x.dataLine(kEarlyLines)) : pick(rng, 0, x.lastIdentify());
        addFault(s, at, sim::Fault(k, k == Kind::Delay ? pick(rng, 10, 150) : 0));  // within every time-out
    }
    s.expectedFinal = Notification{note::kDone, 0};
}

// Five failed attempts in a row at one answered item: the retry loop gives up.
void persistentFaults(Rng& rng, Scenario& s, const Exchanges& x) {
    static constexpr Kind kKinds[] = {Kind::Drop, Kind::BadCrc, Kind::Truncate};
    int at = 0;
    // The default for the items whose exhausted retries end in a repeat; the two info requests
    // below replace it with a failure of their own.
    Notification expected{note::kRepeat, 0};  // code 30
    switch (pick(rng, 0, 5)) {
        case 0: at = Exchanges::kFirstIdentify; break;
        case 1:
            at = x.info;
            expected = {note::kFailed, outcome::kInvalidInfoAnswer};
            break;
        case 2:
            at = x.updateInfo();
            expected = {note::kFailed, outcome::kInvalidInfoAnswer};
            break;
        case 3: at = x.start(); break;
        case 4: at = x.lastIdentify(); break;
        default: at = x.dataLine(receivedLine(rng)); break;
    }
    // Each retry is an exchange of its own, so five neighbouring numbers hit five attempts at the
    // same item: a fault on the info request at 5 occupies 5 to 9. The kinds may differ from
    // attempt to attempt.
    for (int n = 0; n < kPersistentFaults; ++n) addFault(s, at + n, sim::Fault(kKinds[pick(rng, 0, 2)]));
    s.expectedFinal = expected;
}

void identityScenario(Rng& rng, Scenario& s) {
    struct Case {
        const char* name;
        void (*apply)(sim::SimOptions&);
        int outcome;
    };
    static const Case kCases[] = {
        {"foreign class", [](sim::SimOptions& o) { o.appClass = 26134; }, outcome::kNotServed},
        {"bootloader generation 1", [](sim::SimOptions& o) { o.bootloaderGeneration = 1; }, outcome::kNoMatchingImage},
        {"other platform", [](sim::SimOptions& o) { o.platform = 14; }, outcome::kNoMatchingImage},
        {"platform not in catalogue", [](sim::SimOptions& o) { o.platform = 22; }, outcome::kNoMatchingImage},
        {"other print", [](sim::SimOptions& o) { o.print = 18; }, outcome::kNoMatchingImage},
        {"other update class", [](sim::SimOptions& o) { o.updateClass = 26134; }, outcome::kNoMatchingImage},
        {"other bootloader version", [](sim::SimOptions& o) { o.bootloaderVersion = 1; }, outcome::kNoMatchingImage},
        {"other class after restart", [](sim::SimOptions& o) { o.classAfterRestart = 26134; },
         outcome::kWrongClassAfterRestart},
    };
    // pick() includes its upper bound, hence the - 1.
    const Case& c = kCases[pick(rng, 0, std::size(kCases) - 1)];
    // Throws away the start mode and generation already drawn, so that the one option the case
    // changes is the only departure from the simulator's defaults and alone decides the outcome.
    s.sim = {};
    c.apply(s.sim);
    s.description += c.name;
    s.expectedFinal = Notification{note::kFailed, c.outcome};
}

// Anything at all, anywhere; only the invariants decide.
void mixedFaults(Rng& rng, Scenario& s, const Exchanges& x) {
    for (int n = pick(rng, 1, kMaxMixedFaults); n > 0; --n) {
        // Draws over the numeric range from Drop to ExceptionFlag, so each value in between must
        // be a kind. A kind added outside that range would never be drawn here.
        const auto k = static_cast<Kind>(pick(rng, Kind::Drop, Kind::ExceptionFlag));
        // Reaches two exchanges past the last identify of an undisturbed run, because retries make
        // a run longer. Delays go up to 700 ms here, against 150 ms among the transient faults.
        addFault(s, pick(rng, 0, x.lastIdentify() + 2), sim::Fault(k, k == Kind::Delay ? pick(rng, 10, 700) : 0));
    }
    if (chance(rng, 0.2)) s.sim.wrongEchoLine = receivedLine(rng);
    if (chance(rng, 0.2)) s.sim.hangUpAfterLine = receivedLine(rng);
}

std::string describeSim(const Scenario& s) {
    std::ostringstream out;
    out << " | generation " << s.sim.bootloaderGeneration << (s.sim.startInBootloader ? ", starts in bootloader" : "");
    for (const auto& [at, f] : s.sim.faults) {
        out << ", " << kindName(f.kind) << '@' << at;
        if (f.kind == Kind::Delay) out << ':' << f.delayMs << "ms";
    }
    if (s.sim.wrongEchoLine) out << ", wrong echo of data line " << *s.sim.wrongEchoLine;
    if (s.sim.hangUpAfterLine) out << ", hang-up after data line " << *s.sim.hangUpAfterLine;
    if (s.cancelAfter) out << ", cancel after " << s.cancelAfter->count() << "ms";
    if (s.updateFile) out << ", update file";
    return out.str();
}

}  // namespace

Scenario makeScenario(uint64_t seed) {
    Rng rng(seed);
    Scenario s;
    s.seed = seed;
    s.sim.startInBootloader = chance(rng, 0.25);
    s.sim.bootloaderGeneration = pick(rng, 2, 3);
    const Exchanges x(s.sim.startInBootloader);

    // The limits below are running totals in percent: 8 clean, 18 transient, 14 persistent, 6
    // exception, 10 wrong echo, 10 hang-up, 12 cancel, 8 identity and 14 mixed. Moving one limit
    // changes the shares on both sides of it and the scenario of the seeds between.
    const int kind = pick(rng, 0, 99);
    if (kind < 8) {
        s.description = "clean run";
        s.expectedFinal = Notification{note::kDone, 0};
    } else if (kind < 26) {
        s.description = "transient faults";
        transientFaults(rng, s, x);
    } else if (kind < 40) {
        s.description = "persistent faults";
        persistentFaults(rng, s, x);
    } else if (kind < 46) {
        s.description = "exception flag";
        // Exchange 4 is the first identify in the bootloader, which exists only when the run
        // starts in the application. The short circuit skips a draw when starting in the
        // bootloader, so later draws depend on the start mode.
        const int at = s.sim.startInBootloader || chance(rng, 0.5) ? Exchanges::kFirstIdentify : 4;
        addFault(s, chance(rng, 0.25) ? x.lastIdentify() : at, sim::Fault(Kind::ExceptionFlag));
        s.expectedFinal = Notification{note::kFailed, outcome::kDeviceException};
    } else if (kind < 56) {
        s.description = "wrong echo";
        s.sim.wrongEchoLine = receivedLine(rng);
        // The simulator counts lines as received, while the expected error names the line's place
        // in the image; the two differ from the vector table's place onwards.
        s.expectedProgrammingError = imageIndexOfReceived(*s.sim.wrongEchoLine);
        s.expectedFinal = Notification{note::kFailed, outcome::kEchoDiffers};
    } else if (kind < 66) {
        s.description = "hang-up";
        s.sim.hangUpAfterLine = receivedLine(rng);
        s.expectedFinal = Notification{note::kFailed, outcome::kSerialCall};
    } else if (kind < 78) {
        s.description = "cancel";
        s.cancelAfter = std::chrono::milliseconds(pick(rng, 0, static_cast<int>(kMaxCancelAfter.count())));
        s.expectedFinal = Notification{note::kFailed, outcome::kCancelled};
        // The cancel time is drawn from 0 to 900 ms, so it may fall after the run has already
        // completed.
        s.doneAllowed = true;
    } else if (kind < 86) {
        s.description = "identity: ";
        identityScenario(rng, s);
    } else {
        s.description = "mixed faults";
        mixedFaults(rng, s, x);
    }
    // Drawn last, so that a seed still gives its earlier scenarios' faults.
    s.updateFile = chance(rng, 0.25);
    s.description += describeSim(s);
    return s;
}

}  // namespace ardel::faults
