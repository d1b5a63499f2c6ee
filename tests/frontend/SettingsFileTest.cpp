// The internal-mode setting read without Qt: every file is also read by Qt's settings class,
// which wrote and read this setting before, and both must find the same number.
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <cstdlib>
#include <optional>
#include <string>

#include "frontend/SettingsFile.h"
#include "tests/common/TempDir.h"

namespace ardel {
namespace {

// Compares a plain reader of INI text with QSettings. Each case in the table is written to a
// temporary file and read along both paths, and each path reduces its result to one comparable
// value in which a missing entry and an entry that is no number look the same. Checking Qt against
// the expected value first separates a wrong table from a wrong reader. Further tests read files
// that QSettings itself has written, and derive the settings path from XDG_CONFIG_HOME and HOME.
struct Number {
    bool ok = false;
    long value = 0;
    bool operator==(const Number&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Number& n) { return n.ok ? os << n.value : os << "no number"; }

// Both the lookup of the entry and its parsing can fail; either failure gives the default Number.
Number readWithoutQt(const std::string& path) {
    const std::optional<std::string> text = readGeneralValue(path, "intern");
    const std::optional<long> number = text ? parseDecimal(*text) : std::nullopt;
    return number ? Number{true, *number} : Number{};
}

// The value goes through text before it becomes a number. An entry such as 7351, 1 is a list to
// Qt, whose text form is empty, so toLong clears ok. Failure returns a fresh Number because the
// comparison also covers value, which must then be 0.
Number readWithQt(const std::string& path) {
    const QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    const QVariant value = settings.value("intern");
    Number n;
    if (value.isValid()) n.value = value.toString().toLong(&n.ok, 10);
    return n.ok ? n : Number{};
}

struct FileCase {
    const char* name;
    std::string content;
    Number expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongValue(300, 'a');

class SettingsFileTest : public TempDirTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileTest, ReadsTheNumberQtReads) {
    const FileCase& c = GetParam();
    const std::string path = write("Ardel.conf", c.content);
    EXPECT_EQ(readWithQt(path), c.expected) << "the table is wrong about Qt";
    EXPECT_EQ(readWithoutQt(path), c.expected);
}

// An expected value of {} means no number. In KeyInsideALongLine the text before intern is 6 + 193
// = 199 characters long, so a reader that took lines in pieces of 199 would find intern=7351 at
// the start of a piece and wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        FileCase{"Plain", "[General]\nintern=7351\n", {true, 7351}},
        FileCase{"BlanksAround", "[General]\n  intern = 7351 \n", {true, 7351}},
        FileCase{"Quoted", "[General]\nintern=\"7351\"\n", {true, 7351}},
        FileCase{"QuotedWithBlanks", "[General]\nintern=\" 7351 \" \n", {true, 7351}},
        FileCase{"QuotedInParts", "[General]\nintern=\"73\"51\n", {true, 7351}},
        FileCase{"Signed", "[General]\nintern=+7351\n", {true, 7351}},
        FileCase{"LeadingZero", "[General]\nintern=07351\n", {true, 7351}},
        FileCase{"CommentAfter", "[General]\nintern=7351 ; switched on\n", {true, 7351}},
        FileCase{"CommentRightAfter", "[General]\nintern=7351;x\n", {true, 7351}},
        FileCase{"QuotedSemicolonIsText", "[General]\nintern=\"7351 ;x\"\n", {}},
        FileCase{"CommentLines", "[General]\n;intern=1\n#intern=2\nintern=7351\n", {true, 7351}},
        FileCase{"OnlyCommentedOut", "[General]\n;intern=7351\n", {}},
        FileCase{"BeforeAnySection", "intern=7351\n[Other]\nx=1\n", {true, 7351}},
        FileCase{"GeneralInLowerCase", "[general]\nintern=7351\n", {true, 7351}},
        FileCase{"OtherSectionOnly", "[Other]\nintern=7351\n", {}},
        FileCase{"PercentGeneralIsAGroup", "[%General]\nintern=7351\n", {}},
        FileCase{"KeyIsCaseSensitive", "[General]\nINTERN=7351\n", {}},
        FileCase{"LastEntryWins", "[General]\nintern=7351\nintern=1\n", {true, 1}},
        FileCase{"GeneralTwice", "[General]\nintern=1\n[Other]\nintern=2\n[General]\nintern=7351\n", {true, 7351}},
        FileCase{"IndentedAfterAnotherKey", "[General]\nother=1\n  intern=7351\n", {true, 7351}},
        FileCase{"ListIsNoNumber", "[General]\nintern=7351, 1\n", {}},
        FileCase{"InnerBlank", "[General]\nintern=7 351\n", {}}, FileCase{"Empty", "[General]\nintern=\n", {}},
        FileCase{"Windows line ends", "[General]\r\nother=x\r\nintern=7351\r\n", {true, 7351}},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF[General]\nintern=7351\n", {true, 7351}},
        FileCase{"LongLineAround",
                 "[General]\nother=" + kLongValue + "intern=1\nintern=7351\nmore=" + kLongValue + "\n",
                 {true, 7351}},
        FileCase{"KeyInsideALongLine", "[General]\nother=" + std::string(193, 'a') + "intern=7351\n", {}}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        // GoogleTest allows no blanks in test names, so "Windows line ends" becomes
        // Windowslineends; the names must still differ once their blanks are gone.
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });

class QtWrittenFileTest : public TempDirTest {};

// What the settings class writes for other keys (byte arrays, lists, groups, quoting) around
// the number, whether it was stored as a number or as text.
TEST_F(QtWrittenFileTest, FindsTheNumberAmongOtherKeys) {
    for (const QVariant& stored : {QVariant(7351), QVariant(QString("7351")), QVariant(QString(" 7351"))}) {
        const std::string path = (dir / "Ardel.conf").string();
        // QSettings keeps the entries already in a file, so each pass starts without one; on the
        // first pass there is nothing to remove, which is no error.
        std::filesystem::remove(path);
        {
            // The inner block matters: the destructor writes pending changes to disk, so the file
            // is complete before it is read below.
            QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
            settings.setValue("geometry", QByteArray(400, '\x01'));
            settings.setValue("names", QStringList{"a, b", "c;d"});
            settings.setValue("intern", stored);
            settings.setValue("Other/intern", 1);
            settings.setValue("zz last", "\"quoted\" = text");
        }
        EXPECT_EQ(readWithoutQt(path), (Number{true, 7351})) << stored.toString().toStdString();
    }
}

TEST_F(QtWrittenFileTest, MissingFileHasNoValue) {
    EXPECT_FALSE(readGeneralValue(dir / "none.conf", "intern").has_value());
    EXPECT_FALSE(readGeneralValue({}, "intern").has_value());
}

// The folder Qt's settings class uses for the current user.
TEST(UserSettingsFile, FollowsXdgConfigHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because the later setenv calls may overwrite or free the string getenv points to; the
    // pointer itself is afterwards only tested for null.
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("HOME", "/home/tech", 1);
    struct Case {
        // No value means the variable is unset, which is a different case from one set to an empty
        // string.
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/cfg", "/tmp/cfg/Tavenor/Ardel.conf"},
        {std::nullopt, "/home/tech/.config/Tavenor/Ardel.conf"},
        {"", "/home/tech/.config/Tavenor/Ardel.conf"},
        {"relative/cfg", "/home/tech/.config/Tavenor/Ardel.conf"},  // ignored, as XDG asks
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(userSettingsFile("Tavenor", "Ardel"), c.expected) << c.xdg.value_or("(unset)");
    }
    // A variable that was unset at the start is unset again, not left as an empty string.
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace ardel
