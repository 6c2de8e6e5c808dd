#include "workspace/workspace.hpp"

namespace kvilon {

const char* CalcKindText(int kind) {
    // The double blank in item 4 and the missing blank in item 5 are part of the texts.
    static const char* const kTexts[] = {
        "Расчет нового воздуховода для вентиляции с мех.побуждением (вытяжка)",
        "Расчет нового воздуховода для вентиляции с мех.побуждением (приток)",
        "Поверочный расчет воздуховода естественной вентиляции (вытяжка)",
        "Расчет нового воздуховода для аспирации",
        "Поверочный расчет  воздуховода для вентиляции с мех.побуждением (вытяжка)",
        "Поверочный расчетвоздуховода для вентиляции с мех.побуждением (приток)",
        "Поверочный расчет воздуховода для аспирации",
    };
    return kind >= 0 && kind <= 6 ? kTexts[kind] : "";
}

}  // namespace kvilon
