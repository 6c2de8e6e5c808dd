#pragma once
// The commands of the local-resistance tab and of the calculation table around the
// element dialogs: captions, delete with its question, the compensation request.

#include <optional>
#include <string>

#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kAddElementCaption = "Добавление местного сопротивления";
// "Изменение характеристик местного сопротивления на участке 5"
std::string ChangeElementCaption(const MestRecord& record);

// Asks, deletes, sorts and marks the scheme changed; true when the element was deleted.
bool DeleteElementAsked(Workspace& ws, UserInterface& ui, std::size_t index);
inline constexpr const char* kDeleteElementQuestion =
    "|   Удалить местное сопротивление из схемы ?   |";

// "Компенсация избыточного давления" on a section: true when the compensation dialog
// should open; otherwise the reason was shown.
bool CompensationRequested(UserInterface& ui, const ShemRecord& section);
// The box that says why a section needs no compensation; nothing when it needs one.
std::optional<Message> CompensationRefusal(const ShemRecord& section);

}  // namespace kvilon
