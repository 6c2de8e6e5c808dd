// kvilon-calc built without Qt: no pictures.

#include <iostream>

#include "calc_command.hpp"

namespace kvilon {

int DiagramCommand(const std::vector<std::string>&) {
    std::cerr << "kvilon-calc: рисунок схемы в этой сборке недоступен (собрана без Qt)\n";
    return 2;
}

ReportPictures ReportPicturesOfCli() {
    return {};
}

int ProfileCommand(const std::vector<std::string>& args) {
    return DiagramCommand(args);
}

}  // namespace kvilon
