#include "workspace/table_set_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <fstream>
#include <random>
#include <sstream>

#include "support/text.hpp"
#include "test_support.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;
using testing::Element;
using testing::Params;
using testing::SchemeOf;
using testing::Section;

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

Status Parse(const std::string& bytes, const std::vector<TableBase*>& tables) {
    std::istringstream in(bytes);
    return ParseTableSet(in, tables);
}

// A small scheme with every field type and Cyrillic text.
Scheme SampleScheme() {
    const Section a = Section(1, "", 120)
                          .Length(3.25)
                          .Material("кирпич", 4)
                          .Rect(140, 270)
                          .Floor("чердак")
                          .Set(&ShemRecord::qi, 1.0 / 3)
                          .Set(&ShemRecord::rei, 12345678.9)
                          .Set(&ShemRecord::lamda, 0.0000123);
    Section b = a;
    b.Set(&ShemRecord::N_uch, 2)
        .Set(&ShemRecord::N_pred, "1, 3")
        .Round(200)
        .Fixed("d")
        .Set(&ShemRecord::napor, -15.5);
    return SchemeOf({a, b},
                    {Element(2, 68, "Потеря давления (Па)")
                         .Ready(1.1)
                         .Set(&MestRecord::alf, 90)
                         .Set(&MestRecord::ns, 2)
                         .Numbered(1)},
                    {{"1", 2.8}, {"чердак", 2.1}},
                    Params(2)
                        .Air(20, 1.205)
                        .Set(&ParamRecord::kol_etaz, 5)
                        .Set(&ParamRecord::cherdak, true)
                        .Set(&ParamRecord::rav_etaz, true)
                        .Set(&ParamRecord::hetaz, 3)
                        .Set(&ParamRecord::Deflektor, true)
                        .Set(&ParamRecord::tip_def, -1));
}

TEST(TableSetFile, RecordWidths) {
    Scheme s;
    Table<SherRecord> sher;
    EXPECT_EQ(RecordWidth(s.Param), 248);
    EXPECT_EQ(RecordWidth(s.Shem), 613);
    EXPECT_EQ(RecordWidth(s.Mest), 377);
    EXPECT_EQ(RecordWidth(s.Etaz), 22);
    EXPECT_EQ(RecordWidth(sher), 36);
}

TEST(TableSetFile, WorkedExamples) {
    Table<SherRecord> sher;
    sher.rows.push_back({"кирпич", 4});
    std::string bytes = SerializeTableSet(std::vector<const TableBase*>{&sher});
    EXPECT_EQ(bytes, "Sher" + Blanks(16) + "1" + Blanks(9) + "\xEA\xE8\xF0\xEF\xE8\xF7" +
                         Blanks(14) + "4" + Blanks(15));
    EXPECT_EQ(bytes.size(), 66u);

    Scheme empty;
    std::string e = SerializeTableSet(empty.Tables());
    EXPECT_EQ(e, "Param" + Blanks(15) + "0" + Blanks(9) + "Shem" + Blanks(16) + "0" + Blanks(9) +
                     "Mest" + Blanks(16) + "0" + Blanks(9) + "Etaz" + Blanks(16) + "0" + Blanks(9));
}

TEST(TableSetFile, FieldOffsets) {
    Scheme s = SampleScheme();
    std::string bytes = SerializeTableSet(s.Tables());
    const std::size_t param = 30, shem = param + 248 + 30;
    EXPECT_EQ(bytes.substr(param + 64, 12), "2" + Blanks(11));  // tip_z
    EXPECT_EQ(bytes.substr(param + 168, 3), "101");             // cherdak, podval, rav_etaz
    EXPECT_EQ(bytes[param + 235], '1');                         // Deflektor
    EXPECT_EQ(bytes.substr(param + 236, 12), "-1" + Blanks(10));
    EXPECT_EQ(bytes.substr(shem, 12), "1" + Blanks(11));
    EXPECT_EQ(bytes.substr(shem + 613 + 12, 20), "1, 3" + Blanks(16));
    EXPECT_EQ(bytes.substr(shem + 32, 16), "3.25" + Blanks(12));
    EXPECT_EQ(bytes.substr(shem + 121, 5), "\xEF\xF0\xFF\xEC.");  // "прям."
    EXPECT_EQ(bytes.substr(shem + 597, 16), "0" + Blanks(15));    // grav_p
    EXPECT_EQ(bytes.substr(shem + 613 + 126, 16), "200" + Blanks(13));
}

TEST(TableSetFile, HandMadeFileReadsAndWritesBackIdentically) {
    // Built from the layout alone: headers, then fixed-width fields in declared order.
    auto f = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    std::string shem = f("12", 12) + f("10,11", 20) + f("3.5", 16) + f("250", 16) + f("6", 16) +
                       f("\xEA\xE8\xF0\xEF\xE8\xF7", 25) + f("4", 16) + f("\xEA\xF0\xF3\xE3.", 5);
    for (int i = 0; i < 27; ++i) shem += f(i == 4 ? "1.5E-5" : i == 25 ? "-12.75" : "0", 16);
    shem += f("v", 1) + f("0", 16) + f("0", 16) + f("2", 6) + f("0.123456789012", 16);
    std::string etaz = f("\xEF\xEE\xE4\xE2\xE0\xEB", 6) + f("2.2", 16);
    std::string bytes = f("Param", 20) + f("0", 10) + f("Shem", 20) + f("1", 10) + shem +
                        f("Mest", 20) + f("0", 10) + f("Etaz", 20) + f("1", 10) + etaz;
    Scheme s;
    ASSERT_TRUE(Parse(bytes, s.Tables()));
    ASSERT_EQ(s.Shem.Size(), 1u);
    const auto& r = s.Shem.rows[0];
    EXPECT_EQ(r.N_uch, 12);
    EXPECT_EQ(r.N_pred, "10,11");
    EXPECT_EQ(r.Mater, "кирпич");
    EXPECT_EQ(r.Konfig, "круг.");
    EXPECT_EQ(r.H_etag, 0);
    EXPECT_EQ(r.qi, 1.5e-5);
    EXPECT_EQ(r.napor, -12.75);
    EXPECT_EQ(r.zad, "v");
    EXPECT_EQ(r.n_etaz, "2");
    EXPECT_EQ(s.Etaz.rows[0].n_etaz, "подвал");
    EXPECT_EQ(SerializeTableSet(s.Tables()), bytes);
}

TEST(TableSetFile, RoundTripKeepsEveryField) {
    Scheme s = SampleScheme();
    std::string bytes = SerializeTableSet(s.Tables());
    Scheme back;
    ASSERT_TRUE(Parse(bytes, back.Tables()));
    EXPECT_EQ(SerializeTableSet(back.Tables()), bytes);
    ASSERT_EQ(back.Shem.Size(), 2u);
    EXPECT_EQ(back.Shem.rows[1].N_pred, "1, 3");
    EXPECT_EQ(back.Shem.rows[0].n_etaz, "чердак");
    EXPECT_EQ(back.Shem.rows[0].qi, 0.33333333333333);  // 14 digits fit in 16 characters
    EXPECT_EQ(back.Shem.rows[1].napor, -15.5);
    EXPECT_EQ(back.Param.rows[0].tip_def, -1);
    EXPECT_TRUE(back.Mest.rows[0].ne_raschet);
    EXPECT_EQ(back.Mest.rows[0].name, "Потеря давления (Па)");
    EXPECT_EQ(back.Etaz.rows[1].h_etaz, 2.1);
}

TEST(TableSetFile, LenientFieldTexts) {
    // Blank header names, a comma decimal, odd booleans and integers.
    Table<SherRecord> sher;
    std::string bytes = Blanks(20) + "3" + Blanks(9) +             //
                        "a" + Blanks(19) + "1,205" + Blanks(11) +  //
                        "b" + Blanks(19) + " 2 " + Blanks(13) +    //
                        Blanks(20) + "1E-5" + Blanks(12);
    ASSERT_TRUE(Parse(bytes, {&sher}));
    ASSERT_EQ(sher.Size(), 3u);
    EXPECT_EQ(sher.rows[0].ke, 1.205);
    EXPECT_EQ(sher.rows[1].ke, 2);
    EXPECT_EQ(sher.rows[2].Mater, "");
    EXPECT_EQ(sher.rows[2].ke, 1e-5);

    struct Case {
        const char* boolText;
        bool value;
        const char* intText;
        std::int32_t number;
    } cases[] = {{"1", true, "7", 7},
                 {"0", false, "   ", 0},
                 {" ", false, "abc", 0},
                 {"x", false, "-12", -12},
                 {"T", false, "99999999999", 0}};
    for (const auto& c : cases) {
        Scheme s = SampleScheme();
        std::string b = SerializeTableSet(s.Tables());
        b[30 + 235] = c.boolText[0];
        b.replace(30 + 64, 12, PadRight(c.intText, 12));
        Scheme back;
        ASSERT_TRUE(Parse(b, back.Tables())) << c.boolText << c.intText;
        EXPECT_EQ(back.Param.rows[0].Deflektor, c.value) << c.boolText;
        EXPECT_EQ(back.Param.rows[0].tip_z, c.number) << c.intText;
    }
}

TEST(TableSetFile, FewerOrMoreTablesThanAsked) {
    Table<SherRecord> sher;
    EXPECT_TRUE(Parse("", {&sher}));  // an empty sher.dat is an empty catalogue
    EXPECT_EQ(sher.Size(), 0u);

    Scheme s = SampleScheme();
    std::string bytes = SerializeTableSet(s.Tables());
    Scheme back;
    EXPECT_TRUE(Parse(bytes + "trailing garbage", back.Tables()));
    EXPECT_EQ(back.Etaz.Size(), 2u);

    // Only Param and Shem present: Mest and Etaz read as empty.
    Scheme part;
    std::string two = SerializeTableSet(std::vector<const TableBase*>{&s.Param, &s.Shem});
    EXPECT_TRUE(Parse(two, part.Tables()));
    EXPECT_EQ(part.Shem.Size(), 2u);
    EXPECT_EQ(part.Mest.Size(), 0u);
}

TEST(TableSetFile, CutAnywhereFailsOrReadsCleanly) {
    Scheme s = SampleScheme();
    std::string bytes = SerializeTableSet(s.Tables());
    const std::size_t shemHeader = 30 + 248, mestHeader = shemHeader + 30 + 2 * 613,
                      etazHeader = mestHeader + 30 + 377;
    const std::size_t mestRecords = mestHeader + 30;
    // A failure names the table whose records the cut falls in.
    auto cutTable = [&](std::size_t cut) {
        return cut > etazHeader   ? "Etaz"
               : cut > mestHeader ? "Mest"
               : cut > shemHeader ? "Shem"
                                  : "Param";
    };
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Scheme back;
        const Status read = Parse(bytes.substr(0, cut), back.Tables());
        // Inside the Mest records the first float of the cut record is empty or partial.
        if (cut > mestRecords && cut < mestRecords + 12 + 1) {
            EXPECT_FALSE(read) << cut;
        }
        if (!read) {
            EXPECT_EQ(read.Reason().rfind(std::string("Таблица ") + cutTable(cut) + ", запись ", 0),
                      0u)
                << cut << ": " << read.Reason();
            EXPECT_TRUE(read.Reason().ends_with(": файл обрывается")) << read.Reason();
        }
        EXPECT_LE(back.Shem.Size(), 2u);
    }
}

TEST(TableSetFile, DamagedFileSaysWhere) {
    const std::string good = SerializeTableSet(SampleScheme().Tables());
    const std::size_t shem = 30 + 248 + 30, mest = shem + 2 * 613 + 30;
    auto with = [&](std::size_t at, const std::string& text) {
        std::string b = good;
        b.replace(at, text.size(), text);
        return b;
    };
    struct Case {
        std::string bytes, reason;
        std::size_t sectionsKept;
    } cases[] = {
        {good.substr(0, mest + 100), "Таблица Mest, запись 1 из 1: файл обрывается", 2},
        {good.substr(0, shem + 613 + 34), "Таблица Shem, запись 2 из 2: файл обрывается",
         1},  // in L_uch
        {with(shem + 613 + 32, PadRight("1.2.3", 16)),
         "Таблица Shem, запись 2: поле L_uch «1.2.3» не число", 1},
        {with(shem + 613 + 32, Blanks(16)), "Таблица Shem, запись 2: поле L_uch пустое", 1},
        // Nothing in the text may break the line it is shown in.
        {with(shem + 48, PadRight("\xEA\xE8 5\n6|1", 16)),
         "Таблица Shem, запись 1: поле Rash «ки 5?6?1» не число", 0},
        {"Param" + Blanks(15) + "2000000000",
         "Таблица Param, запись 1 из 2000000000: файл обрывается", 0},
    };
    for (const auto& c : cases) {
        Scheme back;
        const Status read = Parse(c.bytes, back.Tables());
        EXPECT_FALSE(read) << c.reason;
        EXPECT_EQ(read.Reason(), c.reason);
        EXPECT_EQ(back.Shem.Size(), c.sectionsKept) << c.reason;
    }
}

TEST(TableSetFile, HugeCountDoesNotAllocateForIt) {
    std::string bytes = "Shem" + Blanks(16) + "2000000000";  // no records follow
    Table<ShemRecord> shem;
    EXPECT_FALSE(Parse(bytes, {&shem}));
    EXPECT_EQ(shem.Size(), 0u);
}

TEST(TableSetFile, GarbageNeverCrashes) {
    std::mt19937 rng(12345);
    Scheme s = SampleScheme();
    std::string good = SerializeTableSet(s.Tables());
    for (int round = 0; round < 2000; ++round) {
        std::string b = good;
        int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<char>(rng() % 256);
        if (round % 3 == 0) b.resize(rng() % b.size());
        Scheme back;
        const Status read = Parse(b, back.Tables());
        // A failure says why in one line.
        if (!read) {
            EXPECT_FALSE(read.Reason().empty());
            EXPECT_EQ(read.Reason().find('\n'), std::string::npos) << read.Reason();
        }
        // Strings never exceed their field sizes.
        for (const auto& r : back.Shem.rows) EXPECT_LE(CharCount(r.N_pred), 20u);
    }
}

// kvilon-calc copy rewrites a file without building its records: it must give what reading
// and writing again gives, and fail where the reading fails with the same reason.
void ExpectCopyAsReadAndWritten(const std::string& bytes, const std::string& what) {
    Scheme read;
    const Status parsed = Parse(bytes, read.Tables());
    std::istringstream in(bytes);
    std::string copy;
    const Scheme layout;
    const Status rewritten =
        RewriteTableSet(in, layout.Tables(), [&](std::string_view piece) { copy += piece; });
    ASSERT_EQ(rewritten.Ok(), parsed.Ok()) << what << ": " << parsed.Reason();
    EXPECT_EQ(rewritten.Reason(), parsed.Reason()) << what;
    if (parsed) {
        EXPECT_EQ(copy, SerializeTableSet(read.Tables())) << what;
    }
}

// Replaces a field of the first record of a table of SampleScheme's file, padded to its width.
std::string WithField(const std::string& bytes, std::size_t recordStart, const TableBase& table,
                      const char* name, const std::string& text) {
    std::size_t offset = recordStart;
    for (const auto& f : table.Fields()) {
        if (std::string_view(f.name) == name) {
            std::string b = bytes;
            b.replace(offset, static_cast<std::size_t>(FieldWidth(f)),
                      (text + Blanks(16 + 250)).substr(0, static_cast<std::size_t>(FieldWidth(f))));
            return b;
        }
        offset += static_cast<std::size_t>(FieldWidth(f));
    }
    ADD_FAILURE() << name;
    return bytes;
}

TEST(TableSetFile, CopyGivesWhatReadingAndWritingGives) {
    const Scheme s = SampleScheme();
    const std::string good = SerializeTableSet(s.Tables());
    ExpectCopyAsReadAndWritten(good, "as written");
    const std::size_t param = 30, shem = param + 248 + 30;
    // Texts kept as they are, and texts the writing changes: blanks before, zeros, signs,
    // commas, exponents, digits beyond fifteen, control characters, the byte with no letter.
    const char* floats[] = {"12.5",
                            "  12.5",
                            "12.50",
                            "012.5",
                            "+12.5",
                            "-0",
                            "0",
                            "0.0",
                            "-0.5",
                            ".5",
                            "5.",
                            "1,5",
                            "0.0001",
                            "0.00001",
                            "1E-5",
                            "1e5",
                            "	7",
                            "7	7",
                            "123456789012345",
                            "1234567890123456",
                            "0.123456789012345",
                            "-12345678901234",
                            "100000000000000",
                            "999999999999999.9"};
    for (const char* text : floats)
        ExpectCopyAsReadAndWritten(WithField(good, shem, s.Shem, "L_uch", text),
                                   std::string("L_uch ") + text);
    const char* integers[] = {"5",          "+5",         "007",         "-0",        "-12", " 5",
                              "2147483647", "2147483648", "-2147483648", "999999999", "1 2", "x"};
    for (const char* text : integers)
        ExpectCopyAsReadAndWritten(WithField(good, param, s.Param, "tip_z", text),
                                   std::string("tip_z ") + text);
    const char* booleans[] = {"1", "0", " ", "x", ""};
    for (const char* text : booleans)
        ExpectCopyAsReadAndWritten(WithField(good, param, s.Param, "Deflektor", text),
                                   std::string("Deflektor ") + text);
    const char* strings[] = {"10,11", "  10", "êè 5", "", "a	b", "a	", " x", ""};
    for (const char* text : strings)
        ExpectCopyAsReadAndWritten(WithField(good, shem, s.Shem, "N_pred", text),
                                   std::string("N_pred ") + text);
    // Decimals of every shape: signs, zeros before and after, points anywhere, up to the width.
    std::mt19937 rng(2024);
    for (int round = 0; round < 3000; ++round) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        const std::size_t digits = 1 + rng() % (16 - text.size());
        for (std::size_t i = 0; i < digits; ++i)
            text += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
        if (rng() % 3 != 0 && text.size() < 16)
            text.insert(text.size() - rng() % (digits + 1), ".");
        ExpectCopyAsReadAndWritten(WithField(good, shem, s.Shem, "L_uch", text), "L_uch " + text);
    }
    // Damage and cuts fail alike.
    for (int round = 0; round < 1000; ++round) {
        std::string b = good;
        for (int i = 0, flips = 1 + static_cast<int>(rng() % 8); i < flips; ++i)
            b[rng() % b.size()] = static_cast<char>(rng() % 256);
        if (round % 3 == 0) b.resize(rng() % b.size());
        ExpectCopyAsReadAndWritten(b, "round " + std::to_string(round));
    }
    ExpectCopyAsReadAndWritten(good + "trailing garbage", "trailing bytes");
    ExpectCopyAsReadAndWritten("", "empty");
}

TEST(TableSetFile, CopyOfAFileLargerThanItsPieces) {
    Scheme s = SampleScheme();
    for (int i = 3; i <= 3000; ++i)
        s.Shem.rows.push_back(Section(i, std::to_string(i - 1).c_str(), i % 7 == 0 ? 1.0 / i : i)
                                  .Material(i % 2 ? "кирпич" : "сталь", 0.1));
    std::string bytes = SerializeTableSet(s.Tables());
    ASSERT_GT(bytes.size(), 1u << 20);
    std::istringstream in(bytes);
    std::size_t pieces = 0;
    std::string copy;
    const Scheme layout;
    ASSERT_TRUE(RewriteTableSet(in, layout.Tables(), [&](std::string_view piece) {
        copy += piece;
        ++pieces;
    }));
    EXPECT_GT(pieces, 1u);
    EXPECT_EQ(copy, bytes);
    bytes[bytes.size() / 2] = 'x';  // inside a record past the first piece
    ExpectCopyAsReadAndWritten(bytes, "damaged in a later piece");
}

using TableSetFileOnDisk = testing::InTempFolder;

TEST_F(TableSetFileOnDisk, WriteThenReadAndNoTempFilesLeft) {
    Scheme s = SampleScheme();
    fs::path file = folder / "офис.sxm";
    ASSERT_TRUE(WriteTableSet(file, s.Tables()));
    Scheme back;
    ASSERT_TRUE(ReadTableSet(file, back.Tables()));
    EXPECT_EQ(SerializeTableSet(back.Tables()), SerializeTableSet(s.Tables()));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadTableSet(folder / "missing.sxm", back.Tables()).Reason(), "файл не найден");
    EXPECT_EQ(ReadTableSet(folder, back.Tables()).Reason(), "это не файл");
}

// Files that read by the format's rules but would lose what they hold if a scheme were
// written over them; a scheme, an empty file and the empty scheme are not suspect.
TEST_F(TableSetFileOnDisk, SuspectFilesSayWhatWasNotRead) {
    const std::string good = SerializeTableSet(SampleScheme().Tables());
    // Param comes first with one record; the Shem count stands after it.
    const std::size_t shemCount = 30 + 248 + 20;
    ASSERT_EQ(good.substr(shemCount, 10), "2         ");
    const auto withShemCount = [&](std::string count) {
        count.resize(10, ' ');
        return std::string(good).replace(shemCount, 10, count);
    };
    const std::string nul = withShemCount(std::string("2\0" "0", 3));
    std::string oneOfTwo = withShemCount("1");
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;  // a part of the reason; empty: not suspect
    };
    const std::vector<Case> cases = {
        {"scheme", good, ""},
        {"scheme and a line end", good + "\r\n", ""},
        {"empty file", "", ""},
        {"empty scheme", SerializeTableSet(Scheme().Tables()), ""},
        {"JSON", "{\"Shem\": [" + std::string(2000, ' ') + "]}", "не годится"},
        {"text", std::string(3000, 'x'), "таблица Param: число записей «xxxxxxxxxx» не годится"},
        {"empty scheme and a tail", SerializeTableSet(Scheme().Tables()) + std::string(100, '0'),
         "в файле из 220 байт нет ни одной записи"},
        {"negative count", withShemCount("-1"), "таблица Shem: число записей «-1» не годится"},
        {"count too large", withShemCount("9999999999"), "«9999999999» не годится"},
        {"hexadecimal count", withShemCount("0x14"), "«0x14» не годится"},
        {"count with a NUL", nul, "таблица Shem: число записей"},
        {"fewer counted than held", oneOfTwo, "не прочитано"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "file.sxm";
        std::ofstream(file, std::ios::binary) << c.bytes;
        Scheme scratch;
        const std::string reason = SchemeSuspicion(file, scratch.Tables());
        if (c.says.empty()) {
            EXPECT_EQ(reason, "") << c.name;
        } else {
            EXPECT_NE(reason.find(c.says), std::string::npos) << c.name << ": " << reason;
            EXPECT_EQ(reason.find('|'), std::string::npos) << c.name;
        }
        Scheme read;
        std::string suspicion = "left from before";
        if (ReadTableSet(file, read.Tables(), &suspicion)) {
            EXPECT_EQ(suspicion, reason) << c.name;
        }
    }
    EXPECT_EQ(SchemeSuspicion(folder / "missing.sxm", Scheme().Tables()), "");
}

TEST_F(TableSetFileOnDisk, FailedWriteKeepsThePreviousFile) {
    // A file nobody may write: refused by its mode even for root, whom permissions do not stop.
    Scheme s = SampleScheme();
    const fs::path file = folder / "kept.sxm";
    std::string before = SerializeTableSet(s.Tables());
    std::ofstream(file, std::ios::binary) << before;
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Scheme other;
    const WriteResult written = WriteTableSet(file, other.Tables());
    EXPECT_TRUE(written.ReadOnlyTarget());
    EXPECT_EQ(testing::FileBytes(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Written in pieces: nothing is left when the making fails, and the making runs to its end
// even when the file cannot be written, so that its own failure is known first.
TEST_F(TableSetFileOnDisk, PiecesMadeOrNot) {
    const fs::path file = folder / "d.sxm";
    ASSERT_TRUE(WriteFileReplacing(file, [](const PieceWriter& put) {
        put("one ");
        put("two");
        return true;
    }));
    EXPECT_EQ(testing::FileBytes(file), "one two");
    EXPECT_FALSE(WriteFileReplacing(file, [](const PieceWriter& put) {
        put("half");
        return false;
    }));
    EXPECT_EQ(testing::FileBytes(file), "one two");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    for (const fs::path& unwritable : {folder / "d.sxm" / "e.sxm", folder.Path()}) {
        bool made = false;
        EXPECT_FALSE(WriteFileReplacing(unwritable, [&](const PieceWriter& put) {
            put("ignored");
            made = true;
            return true;
        })) << unwritable;
        EXPECT_TRUE(made) << unwritable;
    }
}

TEST_F(TableSetFileOnDisk, WriteFailingHalfwayKeepsThePreviousFile) {
    // A file-size limit makes the write fail after some bytes, like a disk that fills up.
    Scheme s = SampleScheme();
    fs::path file = folder / "b.sxm";
    Scheme small;
    ASSERT_TRUE(WriteTableSet(file, small.Tables()));
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 500;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const WriteResult written = WriteTableSet(file, s.Tables());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(written.Reason(), "файл слишком велик");
    EXPECT_EQ(fs::file_size(file), 120u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TableSetFileOnDisk, RefusesToWriteOverADevice) {
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    Scheme s = SampleScheme();
    fs::path link = folder / "c.sxm";
    fs::create_symlink("/dev/full", link);
    EXPECT_EQ(WriteTableSet(link, s.Tables()).Reason(), "это не файл");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(TableSetFileOnDisk, WritesThroughSymlinkAndKeepsMode) {
    Scheme s = SampleScheme();
    fs::path real = folder / "real.sxm";
    ASSERT_TRUE(WriteTableSet(real, s.Tables()));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::path link = folder / "link.sxm";
    fs::create_symlink(real, link);
    Scheme empty;
    ASSERT_TRUE(WriteTableSet(link, empty.Tables()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(real), 120u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace kvilon
