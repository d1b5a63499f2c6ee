// Windows: the C runtime's reading. Update files there are regular files; a read from a
// pipe is not limited in time.
#include "images/InputFile.h"

#include "link/Utf16_win32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ardel {

struct InputFile::Handle {
    std::FILE* file = nullptr;
    ~Handle() {
        if (file) std::fclose(file);
    }
};

InputFile::InputFile(const std::string& fileName, std::chrono::milliseconds waitLimit)
    : FHandle(std::make_unique<Handle>()), FWaitLimit(waitLimit) {
    FHandle->file = _wfopen(utf8ToUtf16(fileName).c_str(), L"rb");
    if (!FHandle->file) throw InputError(std::string("cannot open: ") + std::strerror(errno));
}

InputFile::~InputFile() = default;

std::size_t InputFile::read(char* buffer, std::size_t size) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, size, FHandle->file);
    if (n == 0 && std::ferror(FHandle->file)) throw InputError(std::string("cannot read: ") + std::strerror(errno));
    return n;
}

}  // namespace ardel
