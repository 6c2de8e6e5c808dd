#include "support/system_facts.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

constexpr const char* kUbuntuRelease = R"os(PRETTY_NAME="Ubuntu 24.04.1 LTS"
NAME="Ubuntu"
VERSION_ID="24.04"
VERSION="24.04.1 LTS (Noble Numbat)"
ID=ubuntu
)os";

constexpr const char* kIntelCpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Xeon(R) CPU           E5-2680 v4 @ "
    "2.40GHz\n"
    "flags\t\t: fpu vme\n\n"
    "processor\t: 1\n"
    "model name\t: Other CPU\n";

constexpr const char* kArmCpuinfo =
    "processor\t: 0\n"
    "BogoMIPS\t: 48.00\n"
    "CPU implementer\t: 0x41\n\n"
    "Hardware\t: BCM2835\n"
    "Model\t\t: Raspberry Pi 4 Model B Rev 1.4\n";

constexpr const char* kMeminfo =
    "MemTotal:       16316412 kB\n"
    "MemFree:         1203344 kB\n"
    "MemAvailable:    9876543 kB\n"
    "Buffers:          345672 kB\n"
    "SwapTotal:       2097148 kB\n"
    "SwapFree:        2000000 kB\n";

TEST(SystemFacts, OperatingSystemName) {
    struct Case {
        const char* osRelease;
        const char* name;
    } cases[] = {
        {kUbuntuRelease, "Ubuntu 24.04.1 LTS"},
        {"NAME=Fedora\nPRETTY_NAME='Fedora Linux 40 (Workstation Edition)'\n",
         "Fedora Linux 40 (Workstation Edition)"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" OS\"\r\n", "Say \"hi\" OS"},
        {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"\"\nNAME=Arch\n", "Arch"},
        {"MY_PRETTY_NAME=x\n", "Linux"},
        {"", "Linux"},
    };
    for (const auto& c : cases) EXPECT_EQ(OsNameFromOsRelease(c.osRelease), c.name) << c.osRelease;
}

TEST(SystemFacts, ProcessorText) {
    EXPECT_EQ(ProcessorModelFromCpuinfo(kIntelCpuinfo),
              "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz");
    EXPECT_EQ(ProcessorModelFromCpuinfo(kArmCpuinfo), "BCM2835");
    EXPECT_EQ(ProcessorModelFromCpuinfo("processor\t: 0\n"), "");
    EXPECT_EQ(ProcessorText("AMD Ryzen 7"), " Процессор AMD Ryzen 7");
    EXPECT_EQ(ProcessorText(""), " Неизвестный процессор");
}

TEST(SystemFacts, Memory) {
    MemoryFacts memory = MemoryFromMeminfo(kMeminfo);
    EXPECT_EQ(memory.totalKb, 16316412u);
    EXPECT_EQ(memory.availableKb, 9876543u);
    EXPECT_EQ(memory.swapFreeKb, 2000000u);
    // Kernels before MemAvailable: the free memory stands in for it.
    EXPECT_EQ(MemoryFromMeminfo("MemTotal: 1000 kB\nMemFree: 300 kB\n").availableKb, 300u);
    EXPECT_EQ(MemoryFromMeminfo("").totalKb, 0u);
}

TEST(SystemFacts, AboutLines) {
    AboutFacts facts = AboutFactsFrom(kUbuntuRelease, "6.8.0-45-generic", kIntelCpuinfo, kMeminfo);
    EXPECT_EQ(facts.systemLine,
              "Ubuntu 24.04.1 LTS, Linux 6.8.0-45-generic Процессор Intel(R) Xeon(R) CPU "
              "E5-2680 v4 @ 2.40GHz");
    EXPECT_EQ(facts.memoryLine1, "16`316`412 Кб Оперативной памяти свободно");
    EXPECT_EQ(facts.memoryLine2, "11`876`543 Кб Физической памяти свободно");

    AboutFacts bare = AboutFactsFrom("", "", "", "");
    EXPECT_EQ(bare.systemLine, "Linux Неизвестный процессор");
    EXPECT_EQ(bare.memoryLine1, "- Кб Оперативной памяти свободно");
}

TEST(SystemFacts, LiveSystemGivesLines) {
    AboutFacts facts = GatherAboutFacts();
    EXPECT_FALSE(facts.systemLine.empty());
    EXPECT_NE(facts.memoryLine1.find(" Кб Оперативной памяти свободно"), std::string::npos);
    EXPECT_NE(facts.memoryLine1.substr(0, 1), "-");  // this computer has memory
}

}  // namespace
}  // namespace kvilon
