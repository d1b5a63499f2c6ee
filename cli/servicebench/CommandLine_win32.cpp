#include "cli/servicebench/CommandLine_win32.h"

#include "link/Utf16_win32.h"

namespace ardel::cli::bench {

namespace {

// Backslashes are literal except before a quote, where each pair stands for one backslash.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');  // before the closing quote
    return out + L"\"";
}

}  // namespace

// The program's name is taken up to the next quote, without backslash rules: a path holds no
// quote.
std::wstring commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + utf8ToUtf16(program) + L"\"";
    for (const std::string& a : arguments) line += L" " + quoted(utf8ToUtf16(a));
    return line;
}

}  // namespace ardel::cli::bench
