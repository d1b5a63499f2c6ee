// Why an open failed, where it takes another user or another process: permission, a holder.
#include <ostream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/uRS232.h"
#include "tests/link/PtyPair.h"

namespace ardel::test {
namespace {

constexpr int kBaud = 9600;
constexpr uid_t kNobody = 65534;
constexpr int kChildSetupFailed = 100;

enum class Opener { ThisUser, Nobody };

// Opens `path` in a child process, as `nobody` when asked (root bound by permissions and by
// TIOCEXCL, as an ordinary user is); the child's exit status carries the reason.
PortOpenFailure reasonOfOpenIn(Opener opener, const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (opener == Opener::Nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kChildSetupFailed);
        ::_exit(static_cast<int>(tryOpenComPort(path, kBaud).error.reason));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == kChildSetupFailed) {
        ADD_FAILURE() << "child could not try the open";
        return PortOpenFailure::None;
    }
    return static_cast<PortOpenFailure>(WEXITSTATUS(status));
}

bool isRoot() { return ::geteuid() == 0; }

// Root opens whatever the permissions say: the open is tried by an ordinary user either way.
TEST(SerialPortOpenReason, APortThisUserMayNotOpenIsPermissionDenied) {
    const Opener ordinaryUser = isRoot() ? Opener::Nobody : Opener::ThisUser;
    PtyPair pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);  // as a port of group dialout is to a user outside it
    EXPECT_EQ(reasonOfOpenIn(ordinaryUser, pty.slavePath()), PortOpenFailure::PermissionDenied);
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    EXPECT_EQ(reasonOfOpenIn(ordinaryUser, pty.slavePath()), PortOpenFailure::None);
}

// Another program holding the port, in a process of its own, until this object goes.
class PortHolder {
public:
    enum class How { ThisProgram, LockOnly, ExclusiveFlagOnly };

    PortHolder(const std::string& path, How how) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);  // else the holder would wait for itself
            holdUntilReleased(path, how, ready[1], release[0]);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 0;
        if (::read(ready[0], &held, 1) != 1 || held != 1) ADD_FAILURE() << "the holder could not take the port";
        ::close(ready[0]);
    }
    ~PortHolder() {
        ::close(release_);  // the holder's read returns: it lets go and ends
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    [[noreturn]] static void holdUntilReleased(const std::string& path, How how, int ready, int release) {
        PortHandle port;
        int fd = -1;
        bool held = false;
        if (how == How::ThisProgram) {
            port = openComPort(path, kBaud);
            held = port != nullptr;
        } else {
            fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
            held = fd >= 0 && (how == How::LockOnly ? ::flock(fd, LOCK_EX | LOCK_NB) : ::ioctl(fd, TIOCEXCL)) == 0;
        }
        const char answer = held ? 1 : 0;
        (void)!::write(ready, &answer, 1);
        char ignored;
        (void)!::read(release, &ignored, 1);
        // _exit runs no destructors; the exclusive flag would outlive the descriptor.
        port.reset();
        if (how == How::ExclusiveFlagOnly) ::ioctl(fd, TIOCNXCL);
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int release_ = -1;
};

struct HeldCase {
    const char* what;
    PortHolder::How holder;
    Opener opener;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }

class SerialPortHeldElsewhere : public ::testing::TestWithParam<HeldCase> {};

TEST_P(SerialPortHeldElsewhere, IsInUseUntilTheHolderLetsGo) {
    const HeldCase& c = GetParam();
    if (c.opener == Opener::Nobody && !isRoot()) GTEST_SKIP() << "needs root to switch users";
    PtyPair pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    {
        PortHolder holder(pty.slavePath(), c.holder);
        EXPECT_EQ(reasonOfOpenIn(c.opener, pty.slavePath()), PortOpenFailure::InUse) << c.what;
    }
    EXPECT_EQ(reasonOfOpenIn(c.opener, pty.slavePath()), PortOpenFailure::None) << c.what;
}

// Root is not bound by TIOCEXCL, so a holder that sets only that flag keeps out users only.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialPortHeldElsewhere,
    ::testing::Values(HeldCase{"this program, opened by this user", PortHolder::How::ThisProgram, Opener::ThisUser},
                      HeldCase{"this program, opened by a user", PortHolder::How::ThisProgram, Opener::Nobody},
                      HeldCase{"a lock, opened by this user", PortHolder::How::LockOnly, Opener::ThisUser},
                      HeldCase{"a lock, opened by a user", PortHolder::How::LockOnly, Opener::Nobody},
                      HeldCase{"exclusive flag, opened by a user", PortHolder::How::ExclusiveFlagOnly,
                               Opener::Nobody}));

}  // namespace
}  // namespace ardel::test
