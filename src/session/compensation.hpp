#pragma once
// Absorbing the excess head of an end section: a smaller duct found by search, or one of four
// throttling devices sized for it. Every page of the wizard is computed as plain data; the
// window shows the texts and lists and forwards the user's choices. One header for its users.

#include "session/compensation/apply_change.hpp"
#include "session/compensation/noise_choice.hpp"
#include "session/compensation/wizard.hpp"
