// The service records on the command line: where a run's record goes (--records, --no-records,
// --note) and the export (--records-export).
#pragma once

#include "CliOptions.h"
#include "frontend/RecordsPlace.h"
#include "frontend/uWinTools1V4.h"

namespace ardel::cli {

// --no-records: none; --records FILE: that file; else the setting's file or the default place.
// The note: --note, else the item note:TEXT.
RecordsSetup recordsOf(const CliOptions& o, const StartupSettings& settings);

// The records to standard output; one warning on standard error names the lines that were
// skipped. The exit status.
int exportRecords(const CliOptions& o);

}  // namespace ardel::cli
