#pragma once
// What many tests build: scheme records and schemes, a temporary folder that cleans up
// after itself, whole files as bytes and report streams as lines. Free of any test
// framework, so the window tests share it too.
//
// The record builders are the records themselves with a few setters that chain, so a
// builder goes wherever its record does:
//   shem.rows = {Section(1, "", 300).Round(200), Section(2, "1").Rect(400, 300)};

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/report_stream.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon::testing {

// Any field by its member: Section(1).Set(&ShemRecord::napor, -5).
template <class Record, class Self>
struct Settable : Record {
    template <class T>
    Self& Set(T Record::*field, std::type_identity_t<T> value) {
        this->*field = std::move(value);
        return static_cast<Self&>(*this);
    }
};

// A section: its number, predecessor list and the air entering or leaving on it.
struct Section : Settable<ShemRecord, Section> {
    explicit Section(int number, std::string predecessors = "", double flow = 0) {
        N_uch = number;
        N_pred = std::move(predecessors);
        Rash = flow;
    }
    Section& Length(double metres) {
        L_uch = metres;
        return *this;
    }
    Section& Velocity(double metresPerSecond) {
        V_uch = metresPerSecond;
        return *this;
    }
    Section& Round(double diameter = 0) {
        Konfig = kRound;
        D = diameter;
        return *this;
    }
    Section& Rect(double width = 0, double height = 0) {
        Konfig = kRect;
        A = width;
        B = height;
        return *this;
    }
    Section& Material(std::string name, double roughness) {
        Mater = std::move(name);
        Ke = roughness;
        return *this;
    }
    Section& Floor(std::string name) {
        n_etaz = std::move(name);
        return *this;
    }
    Section& Fixed(std::string mark) {
        zad = std::move(mark);
        return *this;
    }
};

// A local resistance of a kind on a section.
struct Element : Settable<MestRecord, Element> {
    Element(int section, int code, std::string kindName = "") {
        N_uch = section;
        cod = code;
        name = std::move(kindName);
    }
    // A coefficient typed by the user instead of calculated.
    Element& Ready(double coefficient) {
        ne_raschet = true;
        eps = coefficient;
        return *this;
    }
    // The trunk, passage and branch sections of a tee.
    Element& Joins(int trunk, int passage, int branch) {
        ns = trunk;
        np = passage;
        no = branch;
        return *this;
    }
    Element& Numbered(int record) {
        n_zap = record;
        return *this;
    }
};

// The parameter record of a calculation kind.
struct Params : Settable<ParamRecord, Params> {
    explicit Params(int kind = 0) { tip_z = kind; }
    Params& Air(double temperature, double density) {
        t = temperature;
        P = density;
        return *this;
    }
    Params& Fan(double head, double flow) {
        Napor = head;
        RashodV = flow;
        return *this;
    }
};

// End section 4 as a calculation leaves it: 500 m3/h through a round duct of 200 mm or a
// rectangular one of 250 x 200 at 15 m/s, unit correction factors (so that a coefficient's
// loss is eps * ddi with ddi 10 Pa) and an excess head of 40 Pa.
inline Section EndSection(bool round = true) {
    Section s(4, "", 500);
    if (round)
        s.Round(200);
    else
        s.Rect(250, 200);
    s.Length(10);
    s.dei = 200, s.fi = 0.0785, s.qi = 500, s.vi = 15, s.ddi = 10, s.Ke = 0.1;
    s.k1 = s.k2 = s.kp = s.ntr = 1;
    s.pmsi = 20, s.napor1 = 60, s.napor = 40;
    return s;
}

// Floors of one height, named in order ("подвал", "1", ..., "чердак").
inline std::vector<EtazRecord> Floors(std::initializer_list<const char*> names, double height) {
    std::vector<EtazRecord> floors;
    for (const char* n : names) floors.push_back({n, height});
    return floors;
}

inline Table<ShemRecord> ShemOf(std::vector<ShemRecord> sections) {
    Table<ShemRecord> shem;
    shem.rows = std::move(sections);
    return shem;
}

inline Scheme SchemeOf(std::vector<ShemRecord> sections, std::vector<MestRecord> elements = {},
                       std::vector<EtazRecord> floors = {},
                       std::optional<ParamRecord> param = std::nullopt) {
    Scheme s;
    if (param) s.Param.rows.push_back(*param);
    s.Shem.rows = std::move(sections);
    s.Mest.rows = std::move(elements);
    s.Etaz.rows = std::move(floors);
    return s;
}

// A new folder under the system's temporary folder, removed with everything in it, even
// what a test made read-only, when it goes out of scope.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvilon-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// A program folder of its own: a temporary folder with a report template in it.
class ProgramFolder : public TempFolder {
  public:
    ProgramFolder() { std::ofstream(Path() / "blank.rtf") << "{\\rtf1}"; }
};

inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The records of a stream from `from` on, each as "band|cell|cell...".
inline std::vector<std::string> ReportLines(const ReportStream& stream, std::size_t from = 0) {
    std::vector<std::string> lines;
    const auto& records = stream.Records();
    for (std::size_t r = from; r < records.size(); ++r) {
        std::string line(records[r].Band());
        for (std::size_t i = 0; i < records[r].CellCount(); ++i)
            line += "|" + std::string(records[r].Cell(i));
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kvilon::testing
