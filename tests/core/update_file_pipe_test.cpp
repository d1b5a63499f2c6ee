// Update files that are no regular file: a FIFO, /dev/stdin on a pipe, a writer that is gone,
// late or stalled. Each reads like the regular file or ends with an error, never with a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    withHangGuard([&] { prepareSource(store, fifo); });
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
    EXPECT_NO_THROW(prepareSource(store, "/dev/stdin"));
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
    withHangGuard([&] { EXPECT_NO_THROW(prepareSource(store, fifo)); });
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
    withHangGuard([&] { EXPECT_NO_THROW(prepareSource(store, fifo)); });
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

}  // namespace
}  // namespace ardel
