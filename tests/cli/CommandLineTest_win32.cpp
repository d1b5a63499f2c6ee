// The command line of an update the bench starts, read back by the system's own splitting.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/servicebench/CommandLine_win32.h"
#include "link/Utf16_win32.h"

namespace ardel::cli::bench {
namespace {

using Arguments = std::vector<std::string>;

Arguments splitByTheSystem(const std::wstring& line) {
    int count = 0;
    LPWSTR* parts = CommandLineToArgvW(line.c_str(), &count);
    Arguments out;
    for (int i = 0; i < count; ++i) out.push_back(utf16ToUtf8(parts[i]));
    LocalFree(parts);
    return out;
}

TEST(CommandLine, EveryArgumentComesBackAsItWas) {
    const std::string program = "C:\\Program Files\\ARDEL33 Firmware Update\\bin\\ardel33-cli.exe";
    const std::vector<Arguments> cases = {
        {"--port", "COM5", "--json"},
        {""},                                                            // an empty note
        {"--records", "C:\\Users\\Łukasz\\測試 folder\\records.jsonl"},  // spaces, no code page holds it
        {"C:\\folder with space\\"},                                     // a backslash before the closing quote
        {"C:\\plain\\", "a\\\\b"},                                       // backslashes without quotes are literal
        {"say \"hi\"", "\"", "\\\"", "a\\\\\"b"},                        // quotes, with backslashes before them
        {"tab\there", "line\nend", " lead", "trail "},
    };
    for (const Arguments& arguments : cases) {
        Arguments expected = {program};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        const std::wstring line = commandLineOf(program, arguments);
        EXPECT_EQ(splitByTheSystem(line), expected) << utf16ToUtf8(line);
    }
}

}  // namespace
}  // namespace ardel::cli::bench
