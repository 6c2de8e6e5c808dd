/*
 * Decides how a dialog closes. ClosingAsked asks the unwritten-edits question only when something
 * was edited and maps the button pressed to Stay, Discard or Write. Each dialog's function decides
 * "edited" by comparing the values shown on opening with those typed, field by field through
 * std::tie. The balance dialog adds a step: a Write over values not yet previewed becomes Preview,
 * and only an applicable preview becomes Apply.
 */
#include "session/dialog_closing.hpp"

#include <algorithm>
#include <tuple>

namespace kvilon {

namespace {

// Tuples of references, so two forms compare with != without copying. A field left out of a tuple
// never makes its dialog count as edited.
auto Fields(const SectionInput& s) {
    return std::tie(s.number, s.length, s.hasFlow, s.flow, s.predecessors, s.round, s.material,
                    s.velocity, s.diameter, s.width, s.height, s.floor, s.airtightness);
}

auto Fields(const ElementForm& f) {
    // An element form counts as edited when its entry's record, ready or typed flag, or its
    // sectionIndex differs.
    return std::tie(f.entry.record, f.entry.ready, f.entry.typed, f.sectionIndex);
}

auto Fields(const BalanceForm& f) {
    return std::tie(f.tolerance, f.price, f.hours, f.years, f.efficiency, f.ductPrice, f.way);
}

}  // namespace

Closing ClosingAsked(UserInterface& ui, bool edited, const std::string& question,
                     const std::string& caption, const Buttons& buttons) {
    // Nothing edited: the dialog closes with no question, and Discard loses nothing.
    if (!edited) return Closing::Discard;
    // Buttons come back numbered from 1 in the order given. Any other result, the third button
    // included, keeps the dialog open.
    switch (ui.ShowMessageBox({question, buttons, caption, Picture::Question})) {
        case 1:
            return Closing::Write;
        case 2:
            return Closing::Discard;
        default:
            return Closing::Stay;
    }
}

Closing SectionDialogClosing(UserInterface& ui, const std::string& caption,
                             const SectionInput& shown, const SectionInput& typed) {
    return ClosingAsked(ui, Fields(shown) != Fields(typed), kSectionUnwrittenQuestion, caption);
}

Closing ElementDialogClosing(UserInterface& ui, const std::string& caption,
                             const ElementForm& shown, const ElementForm& typed) {
    return ClosingAsked(ui, Fields(shown) != Fields(typed), kElementUnwrittenQuestion, caption);
}

Closing CorrectionDialogClosing(UserInterface& ui, const std::string& caption,
                                const CorrectionForm& shown, const CorrectionForm& typed) {
    // Values compare exactly, so retyping the value that was shown does not count as an edit.
    const bool valuesTyped = shown.d != typed.d || shown.a != typed.a || shown.b != typed.b ||
                             shown.v != typed.v || shown.flow != typed.flow;
    // Ticks count only while several is set, matching WriteCorrection, which ignores them
    // otherwise.
    const bool ticked = typed.several && std::find(typed.ticked.begin(), typed.ticked.end(),
                                                   true) != typed.ticked.end();
    return ClosingAsked(ui, valuesTyped || ticked, kCorrectionUnwrittenQuestion, caption);
}

Closing SplitDialogClosing(UserInterface& ui, const std::string& caption, double shownLength,
                           double typedLength, bool resistancesMove) {
    // Shown with the insert buttons, so Write here means inserting the new section.
    return ClosingAsked(ui, typedLength != shownLength || resistancesMove, kSplitUnwrittenQuestion,
                        caption, kInsertNotOrCancel);
}

BalanceClosing BalanceDialogClosing(UserInterface& ui, const BalanceForm& shown,
                                    const BalanceForm& previewed, bool applicable,
                                    const BalanceForm& typed) {
    switch (ClosingAsked(ui, Fields(shown) != Fields(typed), kBalanceUnwrittenQuestion,
                         kBalanceTitle, kApplyNotOrCancel)) {
        case Closing::Discard:
            return BalanceClosing::Discard;
        case Closing::Write:
            // Write never applies at once. Values changed since the last preview ask for a
            // preview, and a preview that cannot be applied keeps the dialog open as Stay.
            if (Fields(previewed) != Fields(typed)) return BalanceClosing::Preview;
            return applicable ? BalanceClosing::Apply : BalanceClosing::Stay;
        default:
            return BalanceClosing::Stay;
    }
}

}  // namespace kvilon
