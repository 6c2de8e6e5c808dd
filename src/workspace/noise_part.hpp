#pragma once
// The part "noise" of the side file, and a file of sound data given to kvilon-calc, in one
// JSON form: {"fan": {"lw": [8 levels], "class": "RR", "rpm": r, "blades": n}, "rooms":
// [{"N_uch": n, "volume": v, "reverberation": t, "absorption": a, "distance": d, "terminal":
// "flush", "outlets": k, "limit": "NR35", "use": s}, ...], "uses": [{"name": s, "limit":
// "35 dBA"}, ...]}.

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "support/json_writer.hpp"
#include "support/status.hpp"
#include "workspace/scheme_extras.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

inline constexpr const char* kNoisePartTitle = "Данные по шуму";

// Reads the part into `inputs`; the reason, naming the member, when it is not one or holds a
// value outside its range (and `inputs` untouched).
std::string ReadNoisePart(const nlohmann::ordered_json& part, NoiseInputs& inputs);
void WriteNoisePart(JsonWriter& w, const NoiseInputs& inputs);

// The same as a text of its own.
std::string NoiseInputsToJson(const NoiseInputs& inputs);
Status NoiseInputsFromJson(std::string_view text, NoiseInputs& inputs);

// Keeps `inputs` as the scheme's sound data, which the save writes; the same data again are
// no change.
void KeepNoiseInputs(SchemeExtras& extras, const NoiseInputs& inputs);

// The rooms stay with their sections: a room of a section that `existed` gets its new number;
// a room of no section keeps its number while no renumbered section takes it.
void RenumberRooms(NoiseInputs& inputs, const std::function<std::int32_t(std::int32_t)>& mapped,
                   const std::function<bool(std::int32_t)>& existed);

}  // namespace kvilon
