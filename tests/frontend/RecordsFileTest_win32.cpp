// The records file on Windows: in a folder named outside the ANSI code page, appended by eight
// writers at once (each with a handle of its own, as separate programs have), a torn last line
// left alone, a lock held elsewhere waited for and reported.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frontend/RecordsFile.h"
#include "frontend/RecordsReader.h"
#include "link/Utf16_win32.h"
#include "tests/frontend/WriterRecords.h"

namespace ardel {
namespace {

namespace fs = std::filesystem;

constexpr int kWriters = 8;
constexpr int kRecordsEach = 25;

using test::writerLine;

class RecordsFileWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / (L"ardel-records-" + std::to_wstring(rd())) / L"\u0141ukasz \u6e2c\u8a66";
        fs::create_directories(dir);
        file = utf16ToUtf8((dir / L"records.jsonl").wstring());
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }

    fs::path dir;
    std::string file;  // UTF-8, as the programs keep names
};

TEST_F(RecordsFileWin32, EightWritersAtOnceLoseNoLineAndTearNone) {
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRecordsEach; ++i)
                if (appendRecordLine(file, writerLine(w, i))) ++failures[w];
        });
    for (std::thread& t : writers) t.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;

    test::expectEveryLineOnceInOrder(readRecords(file), kWriters, kRecordsEach);
}

TEST_F(RecordsFileWin32, ATornLastLineStaysAloneAndALockHeldElsewhereIsReported) {
    ASSERT_EQ(appendRecordLine(file, writerLine(0, 0)), std::nullopt);
    {
        HANDLE h = CreateFileW(utf8ToUtf16(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string torn = writerLine(1, 0).substr(0, 40);
        DWORD written = 0;
        WriteFile(h, torn.data(), static_cast<DWORD>(torn.size()), &written, nullptr);
        CloseHandle(h);
    }
    ASSERT_EQ(appendRecordLine(file, writerLine(2, 0)), std::nullopt);
    const RecordsRead read = readRecords(file);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1].fields["writer"], 2);
    EXPECT_EQ(read.skipped, (std::vector<size_t>{2}));

    // Another program in the middle of its append: the same lock byte, held.
    HANDLE holder =
        CreateFileW(utf8ToUtf16(file).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    ASSERT_TRUE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
    const std::optional<std::string> reason = appendRecordLine(file, writerLine(3, 0));
    UnlockFileEx(holder, 0, 1, 0, &at);
    CloseHandle(holder);
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("stayed locked"), std::string::npos) << *reason;
    EXPECT_EQ(readRecords(file).records.size(), 2u) << "nothing written while locked";
}

TEST_F(RecordsFileWin32, AFolderIsNoRecordsFile) {
    const std::optional<std::string> reason = appendRecordLine(utf16ToUtf8(dir.wstring()), writerLine(0, 0));
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("cannot open"), std::string::npos) << *reason;
}

}  // namespace
}  // namespace ardel
