// Update files that are no regular file: a FIFO, /dev/stdin on a pipe, a writer that is gone,
// late or stalled. Each reads like the regular file or ends with an error, never with a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "images/InputClock_posix.h"
#include "images/InputFile.h"
#include "images/UpdateFile.h"
#include "images/UpdateFileSource.h"
#include "images/uFWVersions.h"
#include "tests/common/TempDir.h"
#include "tests/common/UpdateFileText.h"

namespace ardel {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr Millis kShortWait{300};
constexpr Millis kSlack{3000};       // a loaded machine; far below a hang
constexpr Millis kHangGuard{10000};  // then the test itself gives the blocked reader an end

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class UpdateFileThroughAPipe : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fifo = (dir / "update.fifo").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A reader that stops early must not take this program down with the writer.
        previousSigpipe = std::signal(SIGPIPE, SIG_IGN);
        file = blockBoundaryOnALineEnd(ARDEL_FIRMWARE_FILE);
        ASSERT_EQ(file.text.find(file.records.at(kRecordLinesInFirstBlock)), kPipeReadBlock);
        regularFile = write("update.upd", file.text);
    }
    void TearDown() override {
        std::signal(SIGPIPE, previousSigpipe);
        TempDirTest::TearDown();
    }

    // The file image of `store` is the one of the regular file.
    void expectTheRegularFilesImage(const ImageStore& store) {
        TBl3FileHeader header;
        readFileHeader(regularFile, header);
        EXPECT_EQ(store.SelectedImage, 0);
        EXPECT_EQ(store.FileHeader, header);
        ASSERT_EQ(store.ImageLines.size(), file.records.size());
        EXPECT_EQ(store.ImageLines, file.records);
    }

    // Runs `read` (which opens the FIFO); should it block in an open without a writer, the
    // FIFO gets a writer that closes at once, so that the test fails instead of hanging.
    template <class Read>
    void withHangGuard(Read read) {
        std::atomic<bool> done{false};
        std::thread guard([&] {
            const auto until = Clock::now() + kHangGuard;
            while (!done && Clock::now() < until) std::this_thread::sleep_for(Millis(10));
            while (!done) {
                ADD_FAILURE() << "the reader blocked";
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(Millis(100));
            }
        });
        read();
        done = true;
        guard.join();
    }

    std::string fifo;
    std::string regularFile;
    UpdateFileText file;
    void (*previousSigpipe)(int) = SIG_DFL;
};

// A writer that keeps writing while the file is read (more than a pipe holds).
TEST_F(UpdateFileThroughAPipe, FifoReadsLikeTheRegularFile) {
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        writeAll(fd, file.text);
        ::close(fd);
    });
    ImageStore store;
    withHangGuard([&] { selectRunSource(store, fifo); });
    writer.join();
    expectTheRegularFilesImage(store);
}

// The whole file waits in the pipe and its writer is gone before the program reads it.
TEST_F(UpdateFileThroughAPipe, StdinWhoseWriterHasGoneReadsLikeTheRegularFile) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(2 * file.text.size())), 0);
    ASSERT_TRUE(writeAll(ends[1], file.text));
    ::close(ends[1]);
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);

    ImageStore store;
    EXPECT_NO_THROW(selectRunSource(store, "/dev/stdin"));
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    expectTheRegularFilesImage(store);
}

// The writer wrote everything and closed before the program opened the FIFO (the data stays
// in the FIFO while another reader holds it open).
TEST_F(UpdateFileThroughAPipe, FifoWhoseWriterHasGoneReadsLikeTheRegularFile) {
    const int holder = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_GE(::fcntl(writer, F_SETPIPE_SZ, static_cast<int>(2 * file.text.size())), 0);
    ASSERT_TRUE(writeAll(writer, file.text));
    ::close(writer);

    ImageStore store;
    withHangGuard([&] { EXPECT_NO_THROW(selectRunSource(store, fifo)); });
    ::close(holder);
    expectTheRegularFilesImage(store);
}

// The program is started first; the writer comes a little later, as with a FIFO made by hand.
TEST_F(UpdateFileThroughAPipe, WriterThatComesLateIsWaitedFor) {
    std::thread writer([&] {
        std::this_thread::sleep_for(Millis(200));
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        writeAll(fd, file.text);
        ::close(fd);
    });
    ImageStore store;
    withHangGuard([&] { EXPECT_NO_THROW(selectRunSource(store, fifo)); });
    writer.join();
    expectTheRegularFilesImage(store);
}

struct EndlessWait {
    const char* name;
    bool writerWritesTheHeader;  // and then keeps the FIFO open without writing more
    const char* says;
};

void PrintTo(const EndlessWait& c, std::ostream* os) { *os << c.name; }

class UpdateFileWithoutAnEnd : public UpdateFileThroughAPipe, public ::testing::WithParamInterface<EndlessWait> {};

TEST_P(UpdateFileWithoutAnEnd, EndsWithAnErrorAfterTheWaitLimit) {
    const EndlessWait& c = GetParam();
    int writer = -1;
    std::thread opener;
    if (c.writerWritesTheHeader) {
        opener = std::thread([&] {
            writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (writer >= 0) writeAll(writer, file.text.substr(0, 200));
        });
    }
    const auto start = Clock::now();
    std::string message;
    withHangGuard([&] {
        try {
            readUpdateFile(fifo, kShortWait);
        } catch (const UpdateFileError& e) {
            message = e.what();
        }
    });
    const auto took = std::chrono::duration_cast<Millis>(Clock::now() - start);
    if (opener.joinable()) opener.join();
    if (writer >= 0) ::close(writer);

    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find("(file " + fifo + ")"), std::string::npos) << message;
    EXPECT_GE(took, kShortWait);
    EXPECT_LT(took, kShortWait + kSlack);
}

INSTANTIATE_TEST_SUITE_P(Writers, UpdateFileWithoutAnEnd,
                         ::testing::Values(EndlessWait{"NoWriter", false, "nothing was written to it within 300 ms"},
                                           EndlessWait{"StalledWriter", true, "no more data for 300 ms"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own wait limit, on a clock that the test runs ahead of the steady clock: a pause
// of the writer passes at once, and the reader sees it within one of its wait slices.
std::atomic<Clock::rep> gClockAhead{0};
std::atomic<int> gClockReadings{0};

Clock::time_point clockRunAhead() {
    ++gClockReadings;
    return Clock::now() + Clock::duration(gClockAhead.load());
}

struct Pauses {
    const char* name;
    int parts;                                          // the file written in this many pieces
    std::chrono::seconds pause;                         // between two pieces
    std::optional<std::chrono::seconds> stallAtTheEnd;  // with the FIFO kept open; none: closed
    const char* says;                                   // empty: the file reads like the regular file
};

void PrintTo(const Pauses& c, std::ostream* os) { *os << c.name; }

class UpdateFileFromAPausingWriter : public UpdateFileThroughAPipe, public ::testing::WithParamInterface<Pauses> {
protected:
    void SetUp() override {
        UpdateFileThroughAPipe::SetUp();
        gClockAhead = 0;
        gClockReadings = 0;
        previousClock = replaceInputClock(clockRunAhead);
    }
    void TearDown() override {
        replaceInputClock(previousClock);
        UpdateFileThroughAPipe::TearDown();
    }

    // Writes the file in pieces. A pause runs the clock ahead while the reader waits with
    // nothing to read: once it has taken everything and looked at the clock twice (then the
    // read it waits in has begun), and until it has looked once more.
    void writePieces(const Pauses& c, const std::atomic<bool>& readerDone) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        auto waitFor = [&](auto done) {
            while (!readerDone && !done()) std::this_thread::sleep_for(Millis(1));
        };
        auto readingsAfter = [](int count) {
            const int from = gClockReadings;
            return [=] { return gClockReadings >= from + count; };
        };
        auto pause = [&](std::chrono::seconds length) {
            waitFor([&] {
                int queued = 0;
                return ::ioctl(fd, FIONREAD, &queued) == 0 && queued == 0;
            });
            waitFor(readingsAfter(2));
            gClockAhead += Clock::duration(length).count();
            waitFor(readingsAfter(1));
        };
        const std::size_t piece = file.text.size() / c.parts + 1;
        for (int i = 0; i < c.parts; ++i) {
            if (i > 0) pause(c.pause);
            writeAll(fd, file.text.substr(i * piece, piece));
        }
        if (c.stallAtTheEnd) pause(*c.stallAtTheEnd);
        ::close(fd);
    }

    InputClock previousClock = nullptr;
};

// Through the program's own path, with its own limit: the limit holds for each pause, not for
// the whole file, and a pause beyond it ends the run with the limit named.
TEST_P(UpdateFileFromAPausingWriter, WaitsUpToTheLimitForEachPause) {
    const Pauses& c = GetParam();
    std::atomic<bool> readerDone{false};
    std::thread writer([&] { writePieces(c, readerDone); });
    ImageStore store;
    std::string message;
    withHangGuard([&] {
        try {
            selectRunSource(store, fifo);
        } catch (const UpdateFileError& e) {
            message = e.what();
        }
        readerDone = true;
    });
    writer.join();
    if (std::string(c.says).empty()) {
        EXPECT_EQ(message, "");
        expectTheRegularFilesImage(store);
        return;
    }
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find("(file " + fifo + ")"), std::string::npos) << message;
}

using std::chrono::seconds;
INSTANTIATE_TEST_SUITE_P(Writers, UpdateFileFromAPausingWriter,
                         ::testing::Values(Pauses{"PausesShorterThanTheLimit", 4, seconds(25), std::nullopt, ""},
                                           Pauses{"StallLongerThanTheLimit", 2, seconds(25), seconds(31),
                                                  "no more data for 30 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardel
