#pragma once
// The program's name, version and the texts of its informational windows.

namespace kvilon {

inline constexpr const char* kProgramTitle = "КВИЛОН";
inline constexpr const char* kAboutVersion = "версия 3.093";
inline constexpr const char* kSplashVersion = "Версия 3.093";
inline constexpr const char* kSplashSubtitle = "Аэродинамический расчет воздуховодов";
inline constexpr const char* kAboutCaption = "О программе";
inline constexpr const char* kAboutButton = "OK";
inline constexpr const char* kHelpCaption = "Квилон - помощь";
inline constexpr const char* kHelpBack = "< Назад";
inline constexpr const char* kHelpForward = "Вперед >";
inline constexpr const char* kHelpContents = "Содержание";

}  // namespace kvilon
