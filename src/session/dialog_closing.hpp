#pragma once
// What closing a dialog with typed data comes to: unasked when nothing was typed, else the
// question of the unwritten edits. For the dialogs whose "Записать" is their caller's, the
// values as the dialog opened (`shown`) are held against those it holds now.

#include <string>

#include "resistances/element_write.hpp"
#include "session/correction.hpp"
#include "session/network_balance.hpp"
#include "session/unwritten_edits.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

inline const Buttons kApplyNotOrCancel{"   Применить   ", "   Не применять  ", "     Отмена    "};

// The dialog stays open, its data go, or it does what its "Записать" does (which keeps it
// open when it refuses the values).
enum class Closing { Stay, Discard, Write };

// Nothing typed: Discard, unasked. Else the question, with "Записать", "Не записывать" and
// "Отмена" (or the buttons given).
Closing ClosingAsked(UserInterface& ui, bool edited, const std::string& question,
                     const std::string& caption, const Buttons& buttons = kWriteNotOrCancel);

inline constexpr const char* kSectionUnwrittenQuestion =
    "|   Данные участка изменены. Записать ? |";
Closing SectionDialogClosing(UserInterface& ui, const std::string& caption,
                             const SectionInput& shown, const SectionInput& typed);
inline constexpr const char* kElementUnwrittenQuestion =
    "|   Данные местного сопротивления изменены. Записать ? |";
Closing ElementDialogClosing(UserInterface& ui, const std::string& caption,
                             const ElementForm& shown, const ElementForm& typed);
// A kind or scope chosen alone is not typed data; a value or a ticked section is.
inline constexpr const char* kCorrectionUnwrittenQuestion =
    "|   Данные коррекции изменены. Записать ? |";
Closing CorrectionDialogClosing(UserInterface& ui, const std::string& caption,
                                const CorrectionForm& shown, const CorrectionForm& typed);
// "Вставить участок в разрыв": its "Записать" is "Вставить"; a length typed or the local
// resistances sent to the new section are typed data.
inline const Buttons kInsertNotOrCancel{"   Вставить   ", "   Не вставлять  ", "     Отмена    "};
inline constexpr const char* kSplitUnwrittenQuestion =
    "|   Разрыв участка задан. Вставить участок ? |";
Closing SplitDialogClosing(UserInterface& ui, const std::string& caption, double shownLength,
                           double typedLength, bool resistancesMove);
// The balance's "Записать" is "Применить": of the balance previewed of the values as typed
// (`previewed` the values of the last preview, `applicable` whether it can be applied).
// Values typed since are previewed first: what is applied is what was seen.
inline constexpr const char* kBalanceUnwrittenQuestion =
    "|   Параметры увязки изменены. Применить увязку ? |";
enum class BalanceClosing { Stay, Discard, Preview, Apply };
BalanceClosing BalanceDialogClosing(UserInterface& ui, const BalanceForm& shown,
                                    const BalanceForm& previewed, bool applicable,
                                    const BalanceForm& typed);

}  // namespace kvilon
