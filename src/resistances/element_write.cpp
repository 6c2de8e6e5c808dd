#include "resistances/kind.hpp"
