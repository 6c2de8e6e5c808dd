/*
 * Holds the kind descriptors in one registry. Each descriptor is owned through unique_ptr, so
 * pointers returned by Find stay put, and a code-sorted index serves lookups. The catalogue is
 * rebuilt on each Add. Kinds() builds the registry once, on first use, by calling each family's
 * registration in turn, and RegisterKind later adds to that same instance.
 */
#include "resistances/kind.hpp"

#include <algorithm>

namespace kvilon {

const char* NameOf(const KindDescriptor& kind) {
    return kind.look.name ? kind.look.name : kind.heading;
}

void KindRegistry::Add(const KindFamily& family, KindDescriptor kind) {
    // The family is always set here, overriding whatever the descriptor carried.
    kind.family = &family;
    auto at = std::lower_bound(byCode_.begin(), byCode_.end(), kind.code,
                               [](const KindDescriptor* k, int code) { return k->code < code; });
    // A duplicate code overwrites the stored descriptor in place, so earlier Find pointers stay
    // valid and it keeps the first one's slot in kinds_.
    if (at != byCode_.end() && (*at)->code == kind.code) {
        **at = std::move(kind);
    } else {
        kinds_.push_back(std::make_unique<KindDescriptor>(std::move(kind)));
        // Inserting at the lower_bound position keeps byCode_ sorted for Find.
        byCode_.insert(at, kinds_.back().get());
    }
    // The families in the order of their first kind, each under its title.
    std::vector<const KindFamily*> families;
    // The whole catalogue is rebuilt after each Add, so rows read before a later Add can move.
    for (const auto& k : kinds_)
        if (std::find(families.begin(), families.end(), k->family) == families.end())
            families.push_back(k->family);
    catalogue_.clear();
    for (const KindFamily* f : families) {
        // A family's title row has code 0 and no picture.
        catalogue_.push_back({0, f->title, "", ShapeFit::Any});
        for (const auto& k : kinds_)
            if (k->family == f)
                catalogue_.push_back({k->code, NameOf(*k), k->look.picture, k->look.shape});
    }
}

void KindRegistry::Add(const KindFamily& family, std::span<const KindDescriptor> kinds) {
    for (const KindDescriptor& kind : kinds) Add(family, kind);
}

const KindDescriptor* KindRegistry::Find(int code) const {
    auto at = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                               [](const KindDescriptor* k, int c) { return k->code < c; });
    return at != byCode_.end() && (*at)->code == code ? *at : nullptr;
}

std::vector<int> KindRegistry::Codes() const {
    std::vector<int> codes;
    for (const KindDescriptor* k : byCode_) codes.push_back(k->code);
    return codes;
}

const KindDescriptor* KindRegistry::WithRole(ThrottleRole role) const {
    // byCode_ is sorted, so the kind with the lowest code among those with the role is returned.
    for (const KindDescriptor* k : byCode_)
        if (k->role == role) return k;
    return nullptr;
}

namespace {

KindRegistry& Registry() {
    // The function-local static is initialised once, on the first call, and the order of these
    // calls sets the order of families in the catalogue.
    static KindRegistry registry = [] {
        KindRegistry r;
        RegisterShafts(r);
        RegisterElbows(r);
        RegisterDistributors(r);
        RegisterTees(r);
        RegisterNodes(r);
        RegisterOpenings(r);
        RegisterTransitions(r);
        RegisterDevices(r);
        return r;
    }();
    return registry;
}

}  // namespace

const KindRegistry& Kinds() {
    return Registry();
}

void RegisterKind(const KindFamily& family, KindDescriptor kind) {
    // This changes the same instance that Kinds() exposes as const.
    Registry().Add(family, std::move(kind));
}

}  // namespace kvilon
