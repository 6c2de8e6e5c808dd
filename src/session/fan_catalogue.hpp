#pragma once
// The user's catalogue of fans: named curves in fans.json in the user's data folder, so that
// a curve typed or imported once serves the next scheme too. Each change is written at once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "workspace/scheme_extras.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

inline constexpr const char* kFanCatalogueFile = "fans.json";
// A catalogue of fans is small by nature: a larger file is not read.
inline constexpr std::uintmax_t kMaxFanCatalogueSize = 4u << 20;

struct CatalogueFan {
    std::string name;
    std::vector<FanPoint> points;
    bool operator==(const CatalogueFan&) const = default;
};

// The file's text: {"fans": [{"name": ..., "points": [{"flow", "pressure", "power"}]}]}.
std::string FanCatalogueText(const std::vector<CatalogueFan>& fans);
// The fans of a file's text, or why it is not a catalogue: not JSON, a member missing or of
// another type, a name empty or twice, points that make no curve.
Result<std::vector<CatalogueFan>> ParseFanCatalogue(std::string_view text);

class FanCatalogue {
  public:
    // Reads the catalogue in `folder`. A damaged file is moved aside to fans.json.bad and the
    // user told; the catalogue starts empty and the next change writes a whole one.
    FanCatalogue(std::filesystem::path folder, UserInterface& ui);

    const std::vector<CatalogueFan>& Fans() const { return fans_; }
    const CatalogueFan* Find(std::string_view name) const;
    std::filesystem::path Path() const { return folder_ / kFanCatalogueFile; }

    // "Сохранить в справочник": the curve under `name` (blanks around it dropped). Refused
    // with a message for an empty name or points that make no curve; a fan of the same name
    // is replaced only when the user agrees. True when the catalogue was changed and written.
    bool Put(const std::string& name, const std::vector<FanPoint>& points, UserInterface& ui);
    // Asks first; true when the fan was deleted and the catalogue written.
    bool Delete(std::string_view name, UserInterface& ui);

  private:
    bool Write(UserInterface& ui) const;

    std::filesystem::path folder_;
    std::vector<CatalogueFan> fans_;
};

inline constexpr const char* kFanCatalogueTitle = "Справочник вентиляторов";

}  // namespace kvilon
