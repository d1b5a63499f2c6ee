/*
 * Plays the logger on the master side of a pseudo-terminal from one serving thread: bytes read
 * become items, the model answers each item, faults change the answer, and an outbox sends it when
 * it is due. While the thread runs, it alone touches the framer and the outbox; what callers can
 * query sits behind one mutex, and the getters return copies. A hang-up closes the master but
 * leaves the thread waiting, so reconnect() can join it, put in a new terminal and start it again.
 */
#include "sim/SimLogger.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "sim/AnswerFaults.h"
#include "sim/AnswerLog.h"
#include "sim/ItemFramer.h"
#include "sim/LoggerModel.h"
#include "sim/Outbox.h"
#include "sim/Pty.h"
#include "sim/SimLink.h"
#include "sim/Transcript.h"

namespace ardel::sim {

namespace {
constexpr size_t kReadChunk = 512;

std::optional<AdapterPackets> adapterFor(const SimOptions& opt, TimePoint start) {
    if (opt.adapterLatencyMs <= 0) return std::nullopt;
    return AdapterPackets(std::chrono::milliseconds(opt.adapterLatencyMs), start);
}
}  // namespace

struct SimLogger::Impl {
    explicit Impl(SimOptions options);
    ~Impl();

    void start();
    void stop();
    void reconnect();
    void run();
    void waitForWork(TimePoint now);
    void readMaster(TimePoint now);
    void answer(const std::string& item, TimePoint now);
    void writeAnswers(TimePoint now);
    void hangUp();

    // First because members are initialised in declaration order: the initialisers of the faults,
    // model and logs read opt, and those of packetLog and outbox read started.
    const SimOptions opt;
    const TimePoint started = Clock::now();  // the adapter's first beat and the packet log's zero
    const std::map<int, Fault> faults;
    mutable std::mutex m;  // guards what the observers read: model, transcript, logs, pty, hungUp
    LoggerModel model;
    Transcript transcript;
    PacketLog packetLog;
    AnswerLog answerLog;
    std::unique_ptr<Pty> pty;
    bool hungUp = false;
    SimLink link;

    // Used by the serving thread only.
    ItemFramer framer;
    Outbox outbox;
    int exchange = 0;
    TimePoint restartedAt{};  // end of the restart after the last finish request

    int wakeFd = -1;
    std::atomic<bool> stopping{false};
    std::atomic<bool> offCable{false};
    std::thread thread;
};

SimLogger::Impl::Impl(SimOptions options)
    : opt(std::move(options)),
      faults(collectFaults(opt)),
      model(opt),
      transcript(opt.transcriptPath, opt.timedTranscriptPath),
      packetLog(opt.packetLogPath, started),
      answerLog(opt.answerLogPath),
      pty(std::make_unique<Pty>()),
      link(opt.linkPath),
      framer(opt.paced),
      outbox(opt.paced, adapterFor(opt, started)) {
    link.pointTo(pty->slavePath());
    // Both callbacks lock m, which is not recursive, so a call that can run them must be made
    // without m held, as writeAnswers() does.
    outbox.onPacket([this](TimePoint at, size_t size) {
        std::lock_guard lock(m);
        packetLog.add(at, size);
    });
    outbox.onAnswerOut([this](TimePoint due, TimePoint written, size_t size) {
        std::lock_guard lock(m);
        answerLog.add(due, written, size);
    });
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    start();
}

SimLogger::Impl::~Impl() {
    stop();
    ::close(wakeFd);
}

void SimLogger::Impl::start() {
    stopping = false;
    thread = std::thread([this] { run(); });
}

void SimLogger::Impl::stop() {
    if (!thread.joinable()) return;
    // The flag is set before the write, so a woken thread sees it. The eventfd stays readable
    // until drained, so a thread just about to call ppoll does not sleep through the stop;
    // draining after the join keeps the next thread from waking on an old count.
    stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    thread.join();
    uint64_t drained;
    n = ::read(wakeFd, &drained, sizeof drained);
}

void SimLogger::Impl::reconnect() {
    stop();
    auto fresh = std::make_unique<Pty>();
    {
        std::lock_guard lock(m);
        pty = std::move(fresh);
        hungUp = false;
    }
    // The serving thread is joined by now, so its own members may be touched here. A half-received
    // item or a queued answer must not pass to the new line. exchange goes on counting, so fault
    // numbers do not start over.
    framer.clear();
    outbox.clear();
    link.pointTo(pty->slavePath());
    start();
}

void SimLogger::Impl::run() {
    while (!stopping) {
        TimePoint now = Clock::now();
        // Paced answers start when the request was complete, not when this thread woke.
        for (const auto& item : framer.takeTimed(now)) answer(item.text, item.complete);
        // Needs no lock: pty changes in hangUp(), on this thread, and in reconnect(), while this
        // thread is joined.
        if (pty->isOpen()) writeAnswers(now);
        waitForWork(now);
    }
}

// Sleeps until a byte comes, an answer byte or a resync is due, or stop() is called.
void SimLogger::Impl::waitForWork(TimePoint now) {
    std::optional<TimePoint> deadline = framer.nextDeadline();
    if (auto out = outbox.nextDeadline(); out && (!deadline || *out < *deadline)) deadline = out;
    // Zero unless a deadline lies ahead, so one already due makes ppoll return at once.
    // 1'500'000'000 ns becomes 1 s and 500'000'000 ns. Without a deadline the null timeout waits
    // without limit.
    timespec timeout{};
    if (deadline && *deadline > now) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now).count();
        timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {pty->master(), POLLIN, 0}};
    // Asked for only while output is stuck: a writable master would otherwise end each wait at
    // once and the loop would spin.
    if (outbox.blocked()) fds[1].events |= POLLOUT;
    const nfds_t count = pty->isOpen() ? 2 : 1;
    if (ppoll(fds, count, deadline ? &timeout : nullptr, nullptr) <= 0) return;
    if (count == 2 && fds[1].revents != 0) readMaster(Clock::now());
}

void SimLogger::Impl::readMaster(TimePoint now) {
    char buf[kReadChunk];
    ssize_t n = ::read(pty->master(), buf, sizeof buf);
    if (n > 0) {
        framer.feed(std::string_view(buf, static_cast<size_t>(n)), now);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        hangUp();  // the line is gone; polling it further would only spin
    }
}

// Off the cable an item is neither counted nor recorded. During a restart it is both, but does not
// reach the model. With silent set the model still handles it and may change state, but nothing is
// queued, not even the hang-up.
void SimLogger::Impl::answer(const std::string& item, TimePoint now) {
    if (offCable) return;
    const int n = exchange++;
    Answer a;
    {
        std::lock_guard lock(m);
        transcript.add(item, now);
        if (now < restartedAt) return;  // a restarting logger hears nothing
        a = model.handle(item);
    }
    if (a.restarts) restartedAt = now + std::chrono::milliseconds(opt.restartMs);
    if (opt.silent) return;
    auto f = faults.find(n);
    std::optional<Delivery> delivery = applyFault(a, f == faults.end() ? nullptr : &f->second);
    const bool cut = a.dataLine >= 0 && opt.hangUpAfterLine == a.dataLine;
    if (!delivery && !cut) return;
    auto delay = delivery ? delivery->delay : std::chrono::milliseconds(0);
    if (a.dataLine >= 0) delay += std::chrono::milliseconds(opt.programDelayMs);
    // A dropped answer to the hang-up line still queues an empty one, so that the cut happens.
    // Delays add up: a data line held 100 ms by a fault, with programDelayMs 2, is due at now +
    // 102 ms.
    outbox.push(delivery ? std::move(delivery->bytes) : std::string(), now + delay, cut);
}

void SimLogger::Impl::writeAnswers(TimePoint now) {
    if (outbox.writeDue(pty->master(), now) != Outbox::Result::Ok) hangUp();
}

void SimLogger::Impl::hangUp() {
    {
        std::lock_guard lock(m);
        pty->close();
        hungUp = true;
    }
    framer.clear();
    outbox.clear();
}

SimLogger::SimLogger(SimOptions options) : d(std::make_unique<Impl>(std::move(options))) {}

SimLogger::~SimLogger() = default;

std::string SimLogger::slavePath() const {
    std::lock_guard lock(d->m);
    return d->pty->slavePath();
}

std::map<uint16_t, std::vector<uint8_t>> SimLogger::flash() const {
    std::lock_guard lock(d->m);
    return d->model.flash();
}

std::vector<uint16_t> SimLogger::programOrder() const {
    std::lock_guard lock(d->m);
    return d->model.programOrder();
}

std::vector<std::string> SimLogger::transcript() const {
    std::lock_guard lock(d->m);
    return d->transcript.entries();
}

std::vector<PacketRecord> SimLogger::packets() const {
    std::lock_guard lock(d->m);
    return d->packetLog.entries();
}

std::vector<AnswerOut> SimLogger::answersOut() const {
    std::lock_guard lock(d->m);
    return d->answerLog.entries();
}

bool SimLogger::inBootloader() const {
    std::lock_guard lock(d->m);
    return d->model.inBootloader();
}

uint16_t SimLogger::applicationClass() const {
    std::lock_guard lock(d->m);
    return d->model.applicationClass();
}

bool SimLogger::hungUp() const {
    std::lock_guard lock(d->m);
    return d->hungUp;
}

void SimLogger::reconnect() { d->reconnect(); }

void SimLogger::setOnCable(bool on) { d->offCable = !on; }

// Replaces the model alone, under m and so between two items; the terminal, transcript, logs and
// exchange count carry on.
void SimLogger::swapLogger() {
    std::lock_guard lock(d->m);
    d->model = LoggerModel(d->opt);
}

}  // namespace ardel::sim
