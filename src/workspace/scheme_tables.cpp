#include "workspace/scheme_tables.hpp"

namespace kvilon {

const std::vector<FieldDescriptor<ParamRecord>>& ParamRecord::Descriptors() {
    using R = ParamRecord;
    static const std::vector<FieldDescriptor<R>> d = {
        FloatField("t", &R::t),
        FloatField("P", &R::P),
        FloatField("t_nar", &R::t_nar),
        FloatField("Napor", &R::Napor),
        IntField("tip_z", &R::tip_z),
        FloatField("Poter", &R::Poter),
        FloatField("rnv", &R::rnv),
        FloatField("RashodV", &R::RashodV),
        FloatField("h_perekr", &R::h_perekr),
        FloatField("h_truba", &R::h_truba),
        IntField("kol_etaz", &R::kol_etaz),
        BoolField("cherdak", &R::cherdak),
        BoolField("podval", &R::podval),
        BoolField("rav_etaz", &R::rav_etaz),
        FloatField("hcherdak", &R::hcherdak),
        FloatField("hpodval", &R::hpodval),
        FloatField("hetaz", &R::hetaz),
        FloatField("V_vetra", &R::V_vetra),
        BoolField("Deflektor", &R::Deflektor),
        IntField("tip_def", &R::tip_def),
    };
    return d;
}

const std::vector<FieldDescriptor<ShemRecord>>& ShemRecord::Descriptors() {
    using R = ShemRecord;
    static const std::vector<FieldDescriptor<R>> d = {
        IntField("N_uch", &R::N_uch),
        StringField("N_pred", 20, &R::N_pred),
        FloatField("L_uch", &R::L_uch),
        FloatField("Rash", &R::Rash),
        FloatField("V_uch", &R::V_uch),
        StringField("Mater", 25, &R::Mater),
        FloatField("Ke", &R::Ke),
        StringField("Konfig", 5, &R::Konfig),
        FloatField("D", &R::D),
        FloatField("A", &R::A),
        FloatField("B", &R::B),
        FloatField("H_etag", &R::H_etag),
        FloatField("qi", &R::qi),
        FloatField("fi", &R::fi),
        FloatField("vi", &R::vi),
        FloatField("di", &R::di),
        FloatField("ai", &R::ai),
        FloatField("bi", &R::bi),
        FloatField("dei", &R::dei),
        FloatField("ntr", &R::ntr),
        FloatField("k1", &R::k1),
        FloatField("k2", &R::k2),
        FloatField("kp", &R::kp),
        FloatField("ddi", &R::ddi),
        FloatField("rei", &R::rei),
        FloatField("lamda", &R::lamda),
        FloatField("ri", &R::ri),
        FloatField("rli", &R::rli),
        FloatField("eps", &R::eps),
        FloatField("ptr", &R::ptr),
        FloatField("ptrm", &R::ptrm),
        FloatField("pmsi", &R::pmsi),
        FloatField("pmsm", &R::pmsm),
        FloatField("napor", &R::napor),
        FloatField("nev", &R::nev),
        StringField("zad", 1, &R::zad),
        FloatField("poter", &R::poter),
        FloatField("napor1", &R::napor1),
        StringField("n_etaz", 6, &R::n_etaz),
        FloatField("grav_p", &R::grav_p),
    };
    return d;
}

const std::vector<FieldDescriptor<MestRecord>>& MestRecord::Descriptors() {
    using R = MestRecord;
    static const std::vector<FieldDescriptor<R>> d = {
        IntField("N_uch", &R::N_uch),
        FloatField("eps", &R::eps),
        FloatField("h", &R::h),
        FloatField("D", &R::D),
        FloatField("A", &R::A),
        FloatField("B", &R::B),
        FloatField("alf", &R::alf),
        FloatField("l", &R::l),
        FloatField("r", &R::r),
        FloatField("b1", &R::b1),
        FloatField("n", &R::n),
        FloatField("k", &R::k),
        FloatField("eps_s", &R::eps_s),
        FloatField("eps_p", &R::eps_p),
        FloatField("eps_o", &R::eps_o),
        BoolField("ne_raschet", &R::ne_raschet),
        IntField("ns", &R::ns),
        IntField("np", &R::np),
        IntField("no", &R::no),
        IntField("cod", &R::cod),
        StringField("name", 80, &R::name),
        IntField("n_zap", &R::n_zap),
    };
    return d;
}

const std::vector<FieldDescriptor<EtazRecord>>& EtazRecord::Descriptors() {
    using R = EtazRecord;
    static const std::vector<FieldDescriptor<R>> d = {
        StringField("n_etaz", 6, &R::n_etaz),
        FloatField("h_etaz", &R::h_etaz),
    };
    return d;
}

const std::vector<FieldDescriptor<SherRecord>>& SherRecord::Descriptors() {
    using R = SherRecord;
    static const std::vector<FieldDescriptor<R>> d = {
        StringField("Mater", 20, &R::Mater),
        FloatField("ke", &R::ke),
    };
    return d;
}

void Scheme::Clear() {
    for (auto* t : Tables()) t->Clear();
}

}  // namespace kvilon
