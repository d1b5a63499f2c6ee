// The service record of one update attempt (a run and its automatic restarts): collected while
// the attempt goes on, written when it ends, before its outcome is shown.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/Notification.h"
#include "engine/RunFacts.h"
#include "frontend/LoggerIdentity.h"
#include "frontend/RecordsPlace.h"
#include "frontend/ServiceRecord.h"

namespace ardel {

class ImageStore;

class AttemptRecorder {
public:
    explicit AttemptRecorder(RecordsSetup setup);

    // The user started an attempt on `port`; `updateFile` is empty for the embedded images.
    void attemptStarts(const std::string& port, const std::string& updateFile, bool readInfoOnly);
    // A run of the attempt starts, the first or a restart: what its worker is to fill in.
    std::shared_ptr<RunFacts> runStarts();
    // Each notification of the attempt's runs, in order.
    void read(const Notification& n);
    // The attempt ended after `restarts` restarts; `store` tells which image it chose. The record
    // is on the disk when this returns; otherwise why it is not.
    std::optional<std::string> attemptEnds(const RecordOutcome& outcome, int restarts, const ImageStore& store);

private:
    ServiceRecord record(const ImageStore& store) const;  // what is known now
    RecordImage imageOf(const ImageStore& store) const;

    const RecordsSetup FSetup;
    ServiceRecord FRecord;  // what is known of the current attempt
    std::chrono::steady_clock::time_point FStartedAt;
    LoggerIdentityReader FRunIdentity;  // of the current run
    std::shared_ptr<RunFacts> FFacts;   // of the current run
};

}  // namespace ardel
