#pragma once
// What a message box shows: its text, buttons, title and picture.

#include <string>
#include <vector>

namespace kvilon {

// The picture left of the text. The stills are 32 x 32; Information is the 24 x 24
// animated note and Stop the animated red badge.
enum class Picture {
    None = -1,
    InfoSign = 0,
    Question = 1,
    Warning = 2,
    Error = 3,
    Tick = 4,
    NoEntry = 5,
    Disk = 6,
    Printer = 7,
    Fan = 8,
    Elbow = 9,
    Calculator = 10,
    Information = 11,
    Stop = 12
};

// Button captions left to right, at most ten shown. The blanks around a caption are part
// of it: they widen its button. An empty caption leaves a hidden button in the row.
using Buttons = std::vector<std::string>;

// The button rows of the program's boxes. The same word with other blanks (or in Latin or
// Cyrillic letters) makes a button of another width, so each row is kept as it is.
namespace button {
inline const Buttons kOk{"   Ok   "};
inline const Buttons kOkLopsided{"   Ok    "};
inline const Buttons kOkWide{"    Ok    "};
inline const Buttons kOkCyrillic{"   Ок   "};
inline const Buttons kOkCyrillicWide{"      Ок      "};
inline const Buttons kCancel{"   Отмена   "};
inline const Buttons kDeleteOrCancel{"   Удалить   ", "   Отмена   "};
inline const Buttons kWriteOrCancel{"   Записать   ", "   Отмена   "};
inline const Buttons kOverwriteOrCancel{"  Перезаписать  ", "    Отмена    "};
inline const Buttons kSaveOrNot{"   Сохранить   ", "   Не сохранять"};
inline const Buttons kSaveNotOrCancel{"   Сохранить   ", "   Не сохранять  ", "     Отмена    "};
}  // namespace button

struct Message {
    std::string text;  // framed and broken into lines by "|"
    Buttons buttons;
    std::string caption;  // the title; empty leaves the title bar blank
    Picture picture = Picture::None;
    int textSize = 10;
};

}  // namespace kvilon
