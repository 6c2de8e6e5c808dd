// The sound data in their JSON form: what goes in comes back, and what cannot be calculated
// with is refused with where it is.

#include "workspace/noise_part.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kvilon {
namespace {

// Rooms can be described two ways: by volume and reverberation time, or by absorption area with
// distance, mount, outlets and a named use. Both forms must survive writing and reading.
TEST(NoiseInputs, JsonRoundTrip) {
    NoiseInputs in;
    // The fan gets a class, speed and blade count with no spectrum yet; the spectrum is added
    // below so both forms are covered.
    in.fan = FanSoundInput{.fanClass = FanClass::AxialDiffuser, .rpm = 2900, .blades = 9};
    in.rooms = {
        {.N_uch = 4, .volume = 60, .reverberationTime = 0.6, .limit = {NoiseLimit::Kind::Nr, 35}},
        {.N_uch = 7,
         .absorptionArea = 20,
         .distance = 2.5,
         .mount = TerminalMount::Free,
         .outlets = 2,
         .limit = {NoiseLimit::Kind::DbA, 37.5},
         .use = "Кабинет"}};
    // The uses map a room-use name to its noise limit, here the same limit the second room
    // carries.
    in.uses = {{"Кабинет", {NoiseLimit::Kind::DbA, 37.5}}};
    NoiseInputs back;
    // Reading the written text into a fresh object must give back a value equal field by field to
    // the original.
    ASSERT_TRUE(NoiseInputsFromJson(NoiseInputsToJson(in), back));
    EXPECT_EQ(back, in);

    // A fractional level in the highest band checks that spectrum values are not rounded on the
    // way through.
    in.fan->spectrum = Spectrum{80, 81, 82, 83, 84, 85, 86, 87.25};
    // Swapping in UsualRoomUses checks that the standard table of uses also round-trips.
    in.uses = UsualRoomUses();
    ASSERT_TRUE(NoiseInputsFromJson(NoiseInputsToJson(in), back));
    EXPECT_EQ(back, in);

    // Nothing given: no sound data, no rooms, the usual room uses.
    ASSERT_TRUE(NoiseInputsFromJson("{}", back));
    EXPECT_EQ(back, NoiseInputs{});
    // The fan data are optional and stay empty when the text has no fan member.
    EXPECT_FALSE(back.fan);
}

// Only two exact forms are accepted: NR directly followed by a number, and a number, one space,
// then dBA. Extra or missing spacing, a missing number, a sign or letters after NR are all
// refused.
TEST(NoiseInputs, Limits) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"NR35", true}, {"35 dBA", true}, {"NR 35", false}, {"35dBA", false},
                 {"NR", false},  {"NR-5", false},  {"NRx", false},   {"", false}};
    for (const auto& c : cases) {
        const auto limit = ParseLimit(c.text);
        EXPECT_EQ(limit.has_value(), c.valid) << c.text;
        if (limit) {
            // For every accepted case LimitText reproduces the input text exactly, so parsing and
            // writing are inverse on valid limits.
            EXPECT_EQ(LimitText(*limit), c.text);
        }
    }
    // Shown in Russian everywhere, read back in either form, stored as before.
    const NoiseLimit dba{NoiseLimit::Kind::DbA, 35};
    // LimitShown swaps in the Russian unit for dBA limits, while NR limits are shown unchanged.
    EXPECT_EQ(LimitShown(dba), "35 дБА");
    // ParseLimit also accepts the Russian unit and gives the same value as the English form.
    EXPECT_EQ(ParseLimit("35 дБА"), dba);
    EXPECT_EQ(LimitShown({NoiseLimit::Kind::Nr, 35}), "NR35");
}

// Each refusal names its place: the fan, a room with no number, or the room of a given section
// number. The cases fix eight fan levels each within 0 to 200 dB, rpm above zero and at most
// 100000, whole blade counts from 0 to 1000, and outlets from 1 to 100000. A value of the wrong
// JSON type, such as rpm "fast", gets the same message as one out of range.
TEST(NoiseInputs, Refusals) {
    const struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {"[1]", "ожидается объект"},
        {"{\"fan\": {\"lw\": [1, 2, 3]}}", "вентилятор: \"lw\" - восемь уровней 63...8000 Гц"},
        // Levels beyond sense would make no finite level in the room.
        {"{\"fan\": {\"lw\": [80, 80, 80, 80, 80, 80, 80, 100000]}}",
         "вентилятор: \"lw\", 8000 Гц: уровень 1e+05 дБ вне пределов 0...200 дБ"},
        {"{\"fan\": {\"lw\": [-1, 80, 80, 80, 80, 80, 80, 80]}}",
         "вентилятор: \"lw\", 63 Гц: уровень -1 дБ вне пределов 0...200 дБ"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"NR1e9\"}]}",
         "помещение участка 3: норма \"NR1e9\" не в виде \"NR35\" или \"35 dBA\""},
        {"{\"fan\": {\"class\": \"X\"}}", "вентилятор: неизвестное значение \"X\""},
        {"{\"fan\": {\"rpm\": 0}}", "вентилятор: \"rpm\" должно быть числом больше нуля"},
        {"{\"rooms\": [{\"volume\": 50}]}", "помещение: нет номера участка \"N_uch\""},
        {"{\"rooms\": [{\"N_uch\": 3, \"volume\": 50, \"limit\": \"NR30\"}]}",
         "помещение участка 3: нужны площадь звукопоглощения или объем и время "
         "реверберации"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"distance\": -1, \"limit\": \"NR30\"}]}",
         "помещение участка 3: \"distance\" должно быть числом больше нуля"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"quiet\"}]}",
         "помещение участка 3: норма \"quiet\" не в виде \"NR35\" или \"35 dBA\""},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"NR30\"}, "
         "{\"N_uch\": 3, \"absorption\": 9, \"limit\": \"NR30\"}]}",
         "помещение участка 3 задано дважды"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"NR30\", \"terminal\": "
         "\"wall\"}]}",
         "помещение участка 3: неизвестное значение \"wall\""},
        // Every value out of its range or no finite number is refused by name, and nothing
        // that is not a whole number of sane size becomes one.
        {"{\"fan\": {\"rpm\": 1e400}}", "не JSON"},  // no infinity passes the JSON reader
        {"{\"fan\": {\"rpm\": 1e9}}", "вентилятор: \"rpm\" должно быть числом не больше 100000"},
        {"{\"fan\": {\"rpm\": \"fast\"}}", "вентилятор: \"rpm\" должно быть числом больше нуля"},
        {"{\"fan\": {\"lw\": [80, 80, 80, 80, 80, 80, 80, 1e400]}}", "не JSON"},
        {"{\"fan\": {\"blades\": 5000000000}}",
         "вентилятор: \"blades\" - число лопаток, целое от 0 до 1000"},
        {"{\"fan\": {\"blades\": 18446744073709551615}}",
         "вентилятор: \"blades\" - число лопаток, целое от 0 до 1000"},
        {"{\"fan\": {\"blades\": 2.5}}",
         "вентилятор: \"blades\" - число лопаток, целое от 0 до 1000"},
        {"{\"fan\": {\"blades\": -1}}",
         "вентилятор: \"blades\" - число лопаток, целое от 0 до 1000"},
        {"{\"rooms\": [{\"N_uch\": 3000000000, \"absorption\": 20, \"limit\": \"NR30\"}]}",
         "помещение: нет номера участка \"N_uch\""},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 1e300, \"limit\": \"NR30\"}]}",
         "помещение участка 3: \"absorption\" должно быть числом не больше 10000000"},
        {"{\"rooms\": [{\"N_uch\": 3, \"volume\": 50, \"reverberation\": 1000, \"limit\": "
         "\"NR30\"}]}",
         "помещение участка 3: \"reverberation\" должно быть числом не больше 100"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"distance\": 1e5, \"limit\": "
         "\"NR30\"}]}",
         "помещение участка 3: \"distance\" должно быть числом не больше 1000"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"outlets\": 0, \"limit\": \"NR30\"}]}",
         "помещение участка 3: \"outlets\" - число воздухораспределителей, от 1 до 100000"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"outlets\": 4294967297, \"limit\": "
         "\"NR30\"}]}",
         "помещение участка 3: \"outlets\" - число воздухораспределителей, от 1 до 100000"},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"NR131\"}]}",
         "помещение участка 3: норма \"NR131\" не в виде \"NR35\" или \"35 dBA\""},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"nan dBA\"}]}",
         "помещение участка 3: норма \"nan dBA\" не в виде \"NR35\" или \"35 dBA\""},
        {"{\"rooms\": [{\"N_uch\": 3, \"absorption\": 20, \"limit\": \"NRinf\"}]}",
         "помещение участка 3: норма \"NRinf\" не в виде \"NR35\" или \"35 dBA\""},
    };
    // A number past the 32-bit range in N_uch is reported as a missing section number. A level of
    // 1e400 fails in the JSON reader itself, before any range check.
    for (const auto& c : cases) {
        NoiseInputs inputs;
        // A sentinel room goes in first, so any partial write by a failed read would change the
        // room count.
        inputs.rooms.push_back({.N_uch = 99});
        const Status read = NoiseInputsFromJson(c.json, inputs);
        EXPECT_FALSE(read) << c.json;
        // Reasons are compared as whole strings, so any change in wording or number formatting,
        // such as 1e+05 for 100000, breaks these cases.
        EXPECT_EQ(read.Reason(), c.reason) << c.json;
        ASSERT_EQ(inputs.rooms.size(), 1u) << "a refusal leaves the inputs as they were";
    }
}

}  // namespace
}  // namespace kvilon
