#include "resistances/kind.hpp"

#include <algorithm>

namespace kvilon {

void KindRegistry::Add(KindDescriptor kind) {
    auto at = std::lower_bound(kinds_.begin(), kinds_.end(), kind.code,
                               [](const KindDescriptor& k, int code) { return k.code < code; });
    if (at != kinds_.end() && at->code == kind.code)
        *at = std::move(kind);
    else
        kinds_.insert(at, std::move(kind));
}

const KindDescriptor* KindRegistry::Find(int code) const {
    auto at = std::lower_bound(kinds_.begin(), kinds_.end(), code,
                               [](const KindDescriptor& k, int c) { return k.code < c; });
    return at != kinds_.end() && at->code == code ? &*at : nullptr;
}

std::vector<int> KindRegistry::Codes() const {
    std::vector<int> codes;
    for (const auto& k : kinds_) codes.push_back(k.code);
    return codes;
}

const KindRegistry& Kinds() {
    static const KindRegistry registry = [] {
        KindRegistry r;
        RegisterShafts(r);
        RegisterElbows(r);
        RegisterDevices(r);
        RegisterTees(r);
        RegisterNodes(r);
        RegisterDistributors(r);
        RegisterOpenings(r);
        RegisterTransitions(r);
        return r;
    }();
    return registry;
}

}  // namespace kvilon
