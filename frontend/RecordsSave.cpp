/*
 * Writes bytes to a file chosen by the user and passes on the reason when that fails.
 * saveRecordsClicked ties the dialog, recordsCsv and writeFileBytes together.
 */
#include "frontend/RecordsSave.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frontend/FormDesign.h"
#include "frontend/RecordsExport.h"

namespace ardel {

namespace {
std::string reasonOf(int error) { return error ? std::strerror(error) : "the system gave no reason"; }
}  // namespace

// The stream opens the name as UTF-16 on Windows: a narrow name would be read in the ANSI code page.
std::optional<std::string> writeFileBytes(const std::string& file, const std::string& bytes) {
    const std::filesystem::path path(std::u8string(file.begin(), file.end()));
    // Streams need not set errno, so it is cleared first; a value left by an earlier call would be
    // reported as the reason.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot open \"" + file + "\": " + reasonOf(errno);
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close() writes out what is still buffered, so a full disk may show only in the check after
    // it.
    out.close();
    if (!out) return "cannot write \"" + file + "\": " + reasonOf(errno);
    return std::nullopt;
}

void saveRecordsClicked(const std::vector<StoredRecord>& records, const RecordsSaving& saving) {
    if (!saving.chooseFile) return;
    const std::string file = saving.chooseFile(form_design::records_table::kSuggestedFileName);
    if (file.empty()) return;
    if (const std::optional<std::string> reason = writeFileBytes(file, recordsCsv(records)))
        if (saving.tell) saving.tell("The service records were not saved: " + *reason);
}

}  // namespace ardel
