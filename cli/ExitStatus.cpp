#include "ExitStatus.h"

#include "engine/OutcomeTable.h"

namespace ardel::cli {

namespace {

// "  N  words": the status right-aligned in four columns.
std::string helpLine(int status, const std::string& words) {
    std::string number = std::to_string(status);
    number.insert(0, 4 - number.size(), ' ');
    return number + "  " + words + "\n";
}

}  // namespace

// The statuses of the program first, then those of the outcomes.
std::string exitStatusHelp() {
    std::string text =
        helpLine(kExitCompleted, "the update completed") +
        helpLine(kExitFatal, std::string("an unexpected failure (\"") + kFatalText + "\")") +
        helpLine(kExitUsage, "wrong use: an unknown option, a missing port, an update file or records file that cannot be used") +
        helpLine(kExitBenchFailures, "--watch: an update the bench ran did not succeed");
    for (const OutcomeRow& row : outcomeRows()) text += helpLine(row.code, row.meaning);
    return text;
}

}  // namespace ardel::cli
