#include "support/results_list.hpp"

namespace kvilon {

std::string ResultsList::Caption() const {
    switch (look_) {
        case Look::Success:
        case Look::Warning:
            return "Расчет произведен !";
        case Look::Failure:
            return "Расчет не произведен !";
        case Look::None:
            break;
    }
    return "Расчет произведен";
}

}  // namespace kvilon
