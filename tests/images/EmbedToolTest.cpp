// The build-time generator must refuse a broken update file, naming the file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/TempDir.h"

namespace ardel {
namespace {

const std::string kHeader =
    "bootloader=3\r\nbootloader version=0\r\nclass=26133\r\nversionH=3\r\nversionL=80\r\n"
    "platform=15\r\nprint=19\r\ndate=04.05.2021 12:52:20\r\n";

// The block must be four hex digits, or the line loses its fixed length and the digit pairs summed
// below fall out of step.
std::string dataLine(const char* block) {
    // 64 bytes of 0x11 sum to 0x440; the checksum covers count, address and type too.
    std::string body = std::string("40") + block + "00" + std::string(128, '1');
    unsigned sum = 0;
    for (std::size_t i = 0; i < body.size(); i += 2) sum += std::stoul(body.substr(i, 2), nullptr, 16);
    char cs[3];
    // The checksum brings the sum of the bytes to a multiple of 0x100. For block 0200 the sum is
    // 0x40 + 0x02 + 0x440 = 0x482, so 0x100 - 0x82 gives 7E. The outer mask turns 0x100 into 00
    // when the low byte is already 0; three digits would not fit in cs.
    std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return ":" + body + cs;
}

class EmbedToolTest : public TempDirTest {
protected:
    // Runs the tool; returns its exit status and keeps its error output.
    int run(const std::string& input) {
        const std::string cmd = std::string("\"") + ARDEL_EMBED_TOOL + "\" \"" + input + "\" \"" +
                                (dir / "out.cpp").string() + "\" 2>\"" + (dir / "err.txt").string() + "\"";
        // Compare the result with 0 only, as the platform decides how other values are encoded.
        // The redirection empties err.txt first, so errors holds the output of the latest run
        // alone.
        int status = std::system(cmd.c_str());
        std::ifstream err(dir / "err.txt");
        std::stringstream text;
        text << err.rdbuf();
        errors = text.str();
        return status;
    }
    std::string errors;
};

struct BrokenCase {
    const char* what;
    std::string body;
    const char* mentions;  // expected "file:line" suffix and reason
};

TEST_F(EmbedToolTest, BrokenFilesFailWithFileAndLine) {
    const std::string good = dataLine("0200");
    std::string badSum = good;
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    const BrokenCase cases[] = {
        {"no end record", good + "\r\n", ":9: image line 0: the last line must be :00000001FF"},
        {"no data lines", ":00000001FF\r\n", ":9: image line 0: no data lines before the end record"},
        {"bad checksum", good + "\r\n" + badSum + "\r\n:00000001FF\r\n", ":10: image line 1: not a valid record line"},
        {"blank line", good + "\r\n\r\n:00000001FF\r\n", ":10: image line 1: not a valid record line"},
        {"empty image", "", ":9: image line 0: no image lines"},
        {"request line", ":0100000520DA\r\n:00000001FF\r\n", ":9: image line 0: not a 64-byte data record"},
        {"line after end", good + "\r\n:00000001FF\r\n\r\n", ":10: image line 1: not a 64-byte data record"},
    };
    for (const auto& c : cases) {
        const std::string file = write("broken.upd", kHeader + c.body);
        EXPECT_NE(run(file), 0) << c.what;
        EXPECT_NE(errors.find(file + c.mentions), std::string::npos) << c.what << ": " << errors;
        // A refused file must leave no output behind. The cases share one directory, so a file
        // left by one would fail those after it as well.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << c.what;
    }
}

TEST_F(EmbedToolTest, BadHeaderFails) {
    const std::string file = write("header.upd", "bootloader=3\r\nbootloader version=x\r\n");
    EXPECT_NE(run(file), 0);
    // A header error names the key, the bad text and the file, not the file and line that image
    // errors give.
    EXPECT_NE(errors.find("bootloader version: \"x\" is not a number (file " + file + ")"), std::string::npos)
        << errors;
}

TEST_F(EmbedToolTest, SmallValidFileGeneratesItsTable) {
    // No line break follows the end record here, and it must still be read as the last line. The
    // table keeps that record, so one data line gives a count of 2.
    const std::string file = write("ok.upd", kHeader + dataLine("03DF") + "\r\n:00000001FF");
    ASSERT_EQ(run(file), 0) << errors;
    std::ifstream out(dir / "out.cpp");
    std::stringstream text;
    text << out.rdbuf();
    const std::string cpp = text.str();
    EXPECT_NE(cpp.find("\"" + dataLine("03DF") + "\","), std::string::npos);
    EXPECT_NE(cpp.find("EmbeddedLineCount = 2;"), std::string::npos);
    EXPECT_NE(cpp.find(".ardel_date = \"04.05.2021 12:52:20\""), std::string::npos);
}

}  // namespace
}  // namespace ardel
