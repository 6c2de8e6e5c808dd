// kvilon-calc noise: the fan's sound along the network after the calculation, section by
// section, and the level in each room an end section serves.

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "acoustics/scheme_noise.hpp"
#include "calc_command.hpp"
#include "support/json_writer.hpp"
#include "support/numbers.hpp"
#include "support/regular_file.hpp"
#include "workspace/side_file.hpp"

namespace kvilon {

namespace {

// Writes every band as a number; the PartialSpectrum overload below writes empty bands as null
// instead.
void Bands(JsonWriter& json, const Spectrum& levels) {
    json.BeginArray();
    for (double l : levels) json.Number(l);
    json.EndArray();
}

// An absent band becomes null rather than being skipped, so the array keeps one entry per band and
// stays lined up with "bands".
void Bands(JsonWriter& json, const PartialSpectrum& levels) {
    json.BeginArray();
    for (const auto& l : levels) json.OptionalNumber(l);
    json.EndArray();
}

// Writes one object: the band frequencies, the fan's Lw, each section's elements with their
// attenuation and regenerated sound plus the level at the section's end, then each room's level,
// dBA, NR, limit text and whether the limit is met.
void PrintJson(const SchemeNoise& noise) {
    PrintJsonAnswer([&](JsonWriter& json) {
        json.BeginObject();
        json.Key("bands");
        json.BeginArray();
        // The band values are written as whole numbers, the same 63…8000 that head the table form.
        for (double f : kBands) json.Integer(static_cast<int>(f));
        json.EndArray();
        json.Key("fan");
        json.BeginObject();
        json.Key("lw");
        Bands(json, noise.fan);
        // When the fan spectrum was given, "assumed" is left out rather than written as false.
        if (noise.fanAssumed) {
            json.Key("assumed");
            json.Boolean(true);
        }
        json.EndObject();
        json.Key("sections");
        json.BeginArray();
        for (const SectionNoise& s : noise.sections) {
            json.BeginObject();
            json.Key("N_uch");
            json.Integer(s.N_uch);
            json.Key("elements");
            json.BeginArray();
            for (const NoiseElement& e : s.elements) {
                json.BeginObject();
                json.Key("what");
                json.String(NoiseElementName(e.what));
                json.Key("code");  // null for what is no local resistance
                if (e.code)
                    json.Integer(e.code);
                else
                    json.Null();
                json.Key("attenuation");
                Bands(json, e.attenuation);
                json.Key("regenerated");
                Bands(json, e.regenerated);
                json.EndObject();
            }
            json.EndArray();
            json.Key("lw_end");
            Bands(json, s.lwEnd);
            json.EndObject();
        }
        json.EndArray();
        json.Key("rooms");
        json.BeginArray();
        for (const RoomNoise& r : noise.rooms) {
            json.BeginObject();
            json.Key("N_uch");
            json.Integer(r.N_uch);
            json.Key("lp");
            Bands(json, r.lp);
            json.Key("dba");
            json.Number(r.dba);
            json.Key("nr");
            json.Integer(r.nr);
            json.Key("limit");
            json.String(LimitText(r.limit));
            json.Key("ok");
            json.Boolean(r.ok);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    });
}

// "41.3": levels one decimal, a zero shown as one.
std::string Level(double l) {
    char text[32];
    // One decimal place, so 41.34 is written "41.3".
    std::snprintf(text, sizeof text, "%.1f", l);
    return text;
}

std::string Row(const Spectrum& levels) {
    std::string row;
    // Each band is preceded by a semicolon, so the row continues the label columns before it:
    // three levels give ";41.3;38.0;35.2".
    for (double l : levels) row += ";" + Level(l);
    return row;
}

std::string Row(const PartialSpectrum& levels) {
    std::string row;
    // An absent band leaves an empty cell between semicolons, so the later bands stay under their
    // frequency headings.
    for (const auto& l : levels) row += ";" + (l ? Level(*l) : std::string());
    return row;
}

// Semicolon-separated table: a fan row, then for each section its element rows and a closing row
// with the Lw at the end, then, after a blank line, one line per room.
void PrintTable(const SchemeNoise& noise) {
    std::cout << "Участок;Элемент;Код;Что;63;125;250;500;1000;2000;4000;8000\n";
    std::cout << ";вентилятор;;Lw" << Row(noise.fan) << "\n";
    for (const SectionNoise& s : noise.sections) {
        for (const NoiseElement& e : s.elements) {
            const std::string head = std::to_string(s.N_uch) + ";" + NoiseElementName(e.what) +
                                     ";" + (e.code ? std::to_string(e.code) : "") + ";";
            std::cout << head << "снижение" << Row(e.attenuation) << "\n";
            // A room element gets only its attenuation row, with no row of regenerated noise.
            if (e.what != NoiseElementKind::Room)
                std::cout << head << "шум" << Row(e.regenerated) << "\n";
        }
        std::cout << s.N_uch << ";;;Lw в конце" << Row(s.lwEnd) << "\n";
    }
    for (const RoomNoise& r : noise.rooms)
        std::cout << "\nПомещение участка " << r.N_uch << ": Lp" << Row(r.lp) << "; "
                  << Level(r.dba) << " дБА; NR" << r.nr << "; норма " << LimitText(r.limit)
                  << (r.ok ? " выполнена" : " превышена") << "\n";
}

}  // namespace

// Without --noise-data it returns true and leaves data untouched. A read or parse failure is
// reported through Fail and returns false, with data.given still false.
bool ReadNoiseData(const Invocation& given, SoundData& data) {
    const std::string file = given.Value("--noise-data");
    if (file.empty()) return true;
    std::string text;
    if (const Status read = ReadRegularFile(file, text); !read) {
        Fail(read.Reason() + ": " + file);
        return false;
    }
    if (const Status parsed = NoiseInputsFromJson(text, data.inputs); !parsed) {
        Fail(file + ": " + parsed.Reason());
        return false;
    }
    // Marks the inputs as coming from the file, so KeptNoiseData will not overwrite them.
    data.given = true;
    return true;
}

// Takes the scheme's kept noise inputs only when no file gave inputs and the workspace holds some;
// otherwise data is left as it is.
void KeptNoiseData(const Workspace& ws, SoundData& data) {
    if (data.given || !ws.extras.noise) return;
    data.inputs = *ws.extras.noise;
    data.given = true;
}

// The noise file is read before the scheme, so a bad file fails without loading anything. Inputs
// are settled before the calculation, warnings go to stderr, and the answer goes to stdout last.
int NoiseCommand(const Invocation& given) {
    SoundData data;
    if (!ReadNoiseData(given, data)) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(given.arguments[0], ws, SchemeReading::AsOpened)) return kExitFailed;
    // Without --noise-data the scheme's own sound data, kept beside it.
    KeptNoiseData(ws, data);
    const NoiseInputs& inputs = data.inputs;
    const QuietRun run = CalculateAsOpened(ws);
    // A calculation that does not finish ends the command through Stopped, in JSON form when
    // --json was given.
    if (!run.Calculated()) return Stopped(run.result, given.Has("--json"));
    const CalculatedNoise calculated = NoiseOfCalculated(ws, run.values, inputs);
    const NoiseDuty& duty = calculated.duty;
    // This is only a warning: the noise is still worked out, at design flows.
    if (duty.flowsNotFound)
        std::cerr << "kvilon-calc: фактические расходы не найдены, шум при проектных "
                     "расходах\n";
    const NoiseConditions& conditions = duty.conditions;
    const SchemeNoise& noise = *calculated.noise;
    // Without a duty (natural ventilation) the estimate is no sound at all: say that instead.
    const bool noDuty = !(conditions.fanFlow > 0 && conditions.fanPressure > 0);
    // There are three cases. An assumed spectrum with no duty warns that the fan is left out. An
    // assumed spectrum with a duty names the spectrum taken and the duty it was taken at. A given
    // spectrum prints nothing here.
    if (noise.fanAssumed && noDuty)
        std::cerr << "kvilon-calc: давление или расход вентилятора равны нулю: шум вентилятора "
                     "не учитывается\n";
    else if (noise.fanAssumed)
        std::cerr << "kvilon-calc: нет звуковых данных вентилятора; принят спектр VDI 2081 "
                     "радиального вентилятора с загнутыми назад лопатками, 1450 мин-1, при "
                  << WholeText(conditions.fanFlow) << " м3/ч и "
                  << WholeText(conditions.fanPressure) << " Па\n";
    for (const std::string& note : noise.notes) std::cerr << "kvilon-calc: " << note << "\n";
    if (given.Has("--json"))
        PrintJson(noise);
    else
        PrintTable(noise);
    // Returns OK even when a room's limit is exceeded; that shows only in the output.
    return kExitOk;
}

}  // namespace kvilon
