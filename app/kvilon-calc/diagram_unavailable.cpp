// kvilon-calc built without Qt: no pictures.

#include <iostream>

#include "calc_command.hpp"

namespace kvilon {

// Refuses with a failure status, since this build has no Qt to draw the scheme's picture.
int DiagramCommand(const Invocation&) {
    return Fail("рисунок схемы в этой сборке недоступен (собрана без Qt)");
}

ReportPictures ReportPicturesOfCli() {
    return {};
}

// Null here, so this build hands out no typesetter.
const ReportTypesetter* ReportTypesetterOfCli() {
    return nullptr;
}

// The profile gets the same refusal and status as the diagram.
int ProfileCommand(const Invocation& given) {
    return DiagramCommand(given);
}

}  // namespace kvilon
