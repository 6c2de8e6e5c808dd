#pragma once
// The scheme tables Param, Shem, Mest, Etaz and the materials table Sher. Field
// order is the declared order: the file stores fields in exactly this order.

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/table.hpp"

namespace kvilon {

struct ParamRecord {
    double t = 0, P = 0, t_nar = 0, Napor = 0;
    std::int32_t tip_z = 0;
    double Poter = 0, rnv = 0, RashodV = 0, h_perekr = 0, h_truba = 0;
    std::int32_t kol_etaz = 0;
    bool cherdak = false, podval = false, rav_etaz = false;
    double hcherdak = 0, hpodval = 0, hetaz = 0, V_vetra = 0;
    bool Deflektor = false;
    std::int32_t tip_def = 0;

    static constexpr const char* kTableName = "Param";
    bool operator==(const ParamRecord&) const = default;
    static const std::vector<FieldDescriptor<ParamRecord>>& Descriptors();
};

inline constexpr const char* kRound = "круг.";
inline constexpr const char* kRect = "прям.";

struct ShemRecord {
    std::int32_t N_uch = 0;
    std::string N_pred;
    double L_uch = 0, Rash = 0, V_uch = 0;
    std::string Mater;
    double Ke = 0;
    std::string Konfig;
    double D = 0, A = 0, B = 0, H_etag = 0, qi = 0, fi = 0, vi = 0, di = 0, ai = 0, bi = 0, dei = 0,
           ntr = 0, k1 = 0, k2 = 0, kp = 0, ddi = 0, rei = 0, lamda = 0, ri = 0, rli = 0, eps = 0,
           ptr = 0, ptrm = 0, pmsi = 0, pmsm = 0, napor = 0, nev = 0;
    std::string zad;
    double poter = 0, napor1 = 0;
    std::string n_etaz;
    double grav_p = 0;

    static constexpr const char* kTableName = "Shem";
    bool operator==(const ShemRecord&) const = default;
    static const std::vector<FieldDescriptor<ShemRecord>>& Descriptors();
};

struct MestRecord {
    std::int32_t N_uch = 0;
    double eps = 0, h = 0, D = 0, A = 0, B = 0, alf = 0, l = 0, r = 0, b1 = 0, n = 0, k = 0,
           eps_s = 0, eps_p = 0, eps_o = 0;
    bool ne_raschet = false;
    std::int32_t ns = 0, np = 0, no = 0, cod = 0;
    std::string name;
    std::int32_t n_zap = 0;

    static constexpr const char* kTableName = "Mest";
    bool operator==(const MestRecord&) const = default;
    static const std::vector<FieldDescriptor<MestRecord>>& Descriptors();
};

struct EtazRecord {
    std::string n_etaz;
    double h_etaz = 0;

    static constexpr const char* kTableName = "Etaz";
    bool operator==(const EtazRecord&) const = default;
    static const std::vector<FieldDescriptor<EtazRecord>>& Descriptors();
};

struct SherRecord {
    std::string Mater;
    double ke = 0;

    static constexpr const char* kTableName = "Sher";
    bool operator==(const SherRecord&) const = default;
    static const std::vector<FieldDescriptor<SherRecord>>& Descriptors();
};

// The four tables of a scheme file, in file order.
struct Scheme {
    Table<ParamRecord> Param;  // at most one record
    Table<ShemRecord> Shem;
    Table<MestRecord> Mest;
    Table<EtazRecord> Etaz;

    std::vector<TableBase*> Tables() { return {&Param, &Shem, &Mest, &Etaz}; }
    std::vector<const TableBase*> Tables() const { return {&Param, &Shem, &Mest, &Etaz}; }
    void Clear();
};

}  // namespace kvilon
