// Which watched ports are present, so that a change is told once however often it is seen: a
// listing compared with the one before, or a single arrival or removal.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "link/PortArrivals.h"

namespace ardel {

class PortPresence {
public:
    using IdentityOf = std::function<std::optional<AdapterIdentity>(const std::string& port)>;

    explicit PortPresence(IdentityOf identityOf) : FIdentityOf(std::move(identityOf)) {}

    // The ports present now, in the order listed: the removals first, then the arrivals.
    std::vector<PortChange> listed(const std::vector<std::string>& ports);
    // One port seen arriving or going; nothing when that is known already.
    std::optional<PortChange> arrived(const std::string& port, std::optional<AdapterIdentity> adapter);
    std::optional<PortChange> removed(const std::string& port);

private:
    IdentityOf FIdentityOf;
    std::set<std::string> FPresent;
};

}  // namespace ardel
