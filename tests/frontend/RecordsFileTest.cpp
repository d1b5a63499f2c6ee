// The records file on the disk: whole lines from many processes at once, a torn last line left
// alone, and files that cannot be written, which say why and leave nothing behind.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/RecordsFile.h"
#include "frontend/RecordsReader.h"
#include "tests/common/TempDir.h"
#include "tests/frontend/WriterRecords.h"

namespace ardel {
namespace {

namespace fs = std::filesystem;

constexpr int kProcesses = 8;
constexpr int kRecordsEach = 25;

using test::writerLine;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecordsFile : public TempDirTest {
protected:
    fs::path file() const { return dir / "records.jsonl"; }
};

TEST_F(RecordsFile, AppendsWholeLinesAndMakesTheFileAndItsFolder) {
    const fs::path nested = dir / "a" / "b" / "records.jsonl";
    ASSERT_EQ(makeRecordsFolder(nested.string()), std::nullopt);
    ASSERT_EQ(appendRecordLine(nested.string(), "{\"first\":1}"), std::nullopt);
    ASSERT_EQ(appendRecordLine(nested.string(), "{\"second\":2}"), std::nullopt);
    EXPECT_EQ(contentOf(nested), "{\"first\":1}\n{\"second\":2}\n");
}

// Eight processes append 25 records each at the same moment: every line arrives whole, once,
// and each process's lines in the order it wrote them.
TEST_F(RecordsFile, EightProcessesAtOnceLoseNoLineAndTearNone) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kProcesses; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char start;
            const bool released = read(go[0], &start, 1) == 0;  // all start when the pipe closes
            int failures = released ? 0 : 1;
            for (int i = 0; i < kRecordsEach; ++i)
                if (appendRecordLine(file().string(), writerLine(writer, i))) ++failures;
            _exit(failures);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process failed to append";
    }

    test::expectEveryLineOnceInOrder(readRecords(file().string()), kProcesses, kRecordsEach);
}

// A power cut during an append: the torn line stays on its own, skipped by readers; the next
// record starts on a line of its own.
TEST_F(RecordsFile, ATornLastLineStaysAloneAndTheNextRecordIsWhole) {
    const std::string whole = writerLine(0, 0);
    const std::string torn = writerLine(1, 0).substr(0, 40);
    std::ofstream(file(), std::ios::binary) << whole << "\n" << torn;
    ASSERT_EQ(appendRecordLine(file().string(), writerLine(2, 0)), std::nullopt);

    EXPECT_EQ(contentOf(file()), whole + "\n" + torn + "\n" + writerLine(2, 0) + "\n");
    const RecordsRead read = readRecords(file().string());
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].line, 1u);
    EXPECT_EQ(read.records[1].line, 3u);
    EXPECT_EQ(read.records[1].fields["writer"], 2);
    EXPECT_EQ(read.skipped, (std::vector<size_t>{2}));
}

struct Unwritable {
    const char* name;
    std::string (*make)(const fs::path& dir);
    const char* says;  // the system's text in the reason
};

const Unwritable kUnwritable[] = {
    {"AFolder", [](const fs::path& d) { return d.string(); }, "Is a directory"},
    {"UnderAFile",
     [](const fs::path& d) {
         std::ofstream(d / "plain") << "";
         return (d / "plain" / "records.jsonl").string();
     },
     "Not a directory"},
    {"AMissingFolder", [](const fs::path& d) { return (d / "gone" / "records.jsonl").string(); },
     "No such file or directory"},
    {"AFullDisk", [](const fs::path&) { return std::string("/dev/full"); }, "No space left on device"},
};

TEST_F(RecordsFile, AFileThatCannotBeWrittenSaysWhy) {
    for (const Unwritable& c : kUnwritable) {
        const std::string target = c.make(dir);
        const std::optional<std::string> reason = appendRecordLine(target, writerLine(0, 0));
        ASSERT_TRUE(reason) << c.name;
        EXPECT_NE(reason->find("\"" + target + "\""), std::string::npos) << c.name << ": " << *reason;
        EXPECT_NE(reason->find(c.says), std::string::npos) << c.name << ": " << *reason;
    }
}

TEST_F(RecordsFile, AFolderThatCannotBeMadeSaysWhy) {
    std::ofstream(dir / "plain") << "";
    const std::optional<std::string> reason = makeRecordsFolder((dir / "plain" / "sub" / "records.jsonl").string());
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("cannot make the folder"), std::string::npos) << *reason;
}

// Another program holds the lock (a hung writer, a network folder's stale lock): the append
// gives up after its wait and writes nothing.
TEST_F(RecordsFile, ALockHeldElsewhereIsWaitedForAndThenReported) {
    std::ofstream(file(), std::ios::binary) << writerLine(0, 0) << "\n";
    const int holder = open(file().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const std::optional<std::string> reason = appendRecordLine(file().string(), writerLine(1, 0));
    close(holder);
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("stayed locked"), std::string::npos) << *reason;
    EXPECT_EQ(contentOf(file()), writerLine(0, 0) + "\n");
    EXPECT_EQ(appendRecordLine(file().string(), writerLine(1, 0)), std::nullopt) << "the lock is free again";
}

}  // namespace
}  // namespace ardel
