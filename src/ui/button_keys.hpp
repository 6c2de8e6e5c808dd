#pragma once
// Buttons and the keyboard in every window of the program: Enter on a focused button
// presses it, and the focused button shows a frame, so that a user walking the fields
// with Enter sees where the next Enter goes and what it does.

namespace kvilon {

// Once per process; later calls do nothing. Needs the QApplication.
void InstallButtonKeys();

}  // namespace kvilon
