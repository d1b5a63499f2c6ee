/*
 * Turns full listings and single sightings into changes by way of one set of present names: a port
 * is told when its name enters or leaves that set, so both kinds of call can be mixed. The set has
 * no lock, so calls on one object must not overlap.
 */
#include "link/PortPresence.h"

namespace ardel {

std::vector<PortChange> PortPresence::listed(const std::vector<std::string>& ports) {
    std::vector<PortChange> changes;
    const std::set<std::string> now(ports.begin(), ports.end());
    // Walks a copy, because removed() erases from FPresent on the way.
    for (const std::string& gone : std::vector<std::string>(FPresent.begin(), FPresent.end()))
        if (!now.count(gone))
            if (auto c = removed(gone)) changes.push_back(*c);
    // A name listed twice is told once, since arrived() has put it into the set by then.
    for (const std::string& port : ports)
        if (!FPresent.count(port))
            if (auto c = arrived(port, FIdentityOf(port))) changes.push_back(*c);
    return changes;
}

std::optional<PortChange> PortPresence::arrived(const std::string& port, std::optional<AdapterIdentity> adapter) {
    if (!FPresent.insert(port).second) return std::nullopt;
    return PortChange{PortChange::Kind::Plugged, port, std::move(adapter)};
}

std::optional<PortChange> PortPresence::removed(const std::string& port) {
    if (!FPresent.erase(port)) return std::nullopt;
    return PortChange{PortChange::Kind::Unplugged, port, std::nullopt};
}

}  // namespace ardel
