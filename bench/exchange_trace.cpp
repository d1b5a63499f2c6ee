// One complete update through the real serial port, with every write and read of the run
// timed: where the time between an answer's last character and the read's return goes.
//   ardel-bench-exchanges PORT TRACEFILE
// TRACEFILE gets a line per call, times in nanoseconds of the monotonic clock (as the
// simulator's --answer-log writes them):
//   W END COUNT                           a write that ended at END
//   R START RETURN REQUESTED RECEIVED SW  a read, with the voluntary context switches it made
// The exit status is 0 when the update succeeded.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Notification.h"
#include "engine/uARDEL33cCommThread.h"
#include "link/uRS232.h"

namespace {

using Clock = std::chrono::steady_clock;

long long ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

long voluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

class TracedPort final : public ardel::SerialPort {
public:
    TracedPort(ardel::PortHandle port, FILE* trace) : port_(std::move(port)), trace_(trace) {}

    bool clearError() override { return port_->clearError(); }
    bool purge() override { return port_->purge(); }
    bool write(const uint8_t* data, size_t count, size_t& written) override {
        const bool ok = port_->write(data, count, written);
        std::fprintf(trace_, "W %lld %zu\n", ns(Clock::now()), written);
        return ok;
    }
    bool read(uint8_t* data, size_t count, size_t& received) override {
        const long switches = voluntarySwitches();
        const auto start = Clock::now();
        const bool ok = port_->read(data, count, received);
        const auto end = Clock::now();
        std::fprintf(trace_, "R %lld %lld %zu %zu %ld\n", ns(start), ns(end), count, received,
                     voluntarySwitches() - switches);
        return ok;
    }

private:
    ardel::PortHandle port_;
    FILE* trace_;
};

class LastNotification final : public ardel::NotificationSink {
public:
    void post(ardel::Notification n) override {
        std::lock_guard lock(m_);
        if (ardel::endsRun(n)) last_ = n;
    }
    ardel::Notification last() {
        std::lock_guard lock(m_);
        return last_;
    }

private:
    std::mutex m_;
    ardel::Notification last_{-1, 0};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ardel-bench-exchanges PORT TRACEFILE\n");
        return 2;
    }
    FILE* trace = std::fopen(argv[2], "w");
    if (!trace) return 2;
    auto sink = std::make_shared<LastNotification>();
    ardel::WorkerContext ctx;
    ctx.sink = sink;
    ctx.openPort = [trace](const std::string& name, int baud) -> ardel::PortHandle {
        ardel::PortHandle port = ardel::openComPort(name, baud);
        if (!port) return nullptr;
        return std::make_unique<TracedPort>(std::move(port), trace);
    };
    ardel::TARDEL33cCommThread::create(ctx, 0, argv[1])->Execute();
    std::fclose(trace);
    const ardel::Notification end = sink->last();
    std::printf("outcome=%d/%d\n", end.code, end.value);
    return end.code == ardel::note::kDone ? 0 : 1;
}
