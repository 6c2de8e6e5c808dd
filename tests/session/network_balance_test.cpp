#include "session/network_balance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculation/calc_fixture.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

Workspace Example(const char* name) {
    Workspace ws;
    EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, ws.scheme.Tables()));
    ParametersFromParam(ws);
    ws.state.programFolder = "/nonexistent";
    return ws;
}

// The ends no size brings within the tolerance get the way's device, and the scheme that
// "Применить" writes carries the sizes as fixed sizes and the devices.
TEST(NetworkBalance, DevicesOfTheChosenWayOnTheEndsBeyondTheTolerance) {
    // A valve turns in whole degrees: near its largest angle a degree is more than half the
    // tolerance, and the end it is put on may stay that much beyond it.
    const struct {
        CompensationWay way;
        const char* device;
        double slack;  // per cent
    } cases[] = {{CompensationWay::Diaphragm, "диафрагма с острой кромкой", 0},
                 {CompensationWay::Valve, "дроссель-клапан", 1},
                 {CompensationWay::Gate, "шибер", 0}};
    const Workspace original = Example("office-supply.sxm");
    for (const auto& k : cases) {
        const NetworkBalance b = BalanceNetwork(original, {}, k.way);
        ASSERT_EQ(b.status, BalancePlan::Status::DevicesNeeded) << b.message;
        int devices = 0;
        std::string listed;
        for (const BalanceRow& r : b.sections) {
            if (r.device.empty()) {
                EXPECT_LE(r.imbalanceAfter.value_or(0), 10) << r.N_uch;
                continue;
            }
            ++devices;
            listed += (listed.empty() ? "" : ",") + std::to_string(r.N_uch);
            EXPECT_EQ(r.device.rfind(k.device, 0), 0u) << r.device;
            ASSERT_TRUE(r.imbalanceBefore.has_value());
            EXPECT_LT(std::abs(*r.imbalanceAfter), 10 + k.slack) << r.N_uch;
        }
        EXPECT_EQ(b.after.devices, devices);
        EXPECT_EQ(b.message, "дросселирующие устройства нужны на концевых участках № " + listed);
        EXPECT_EQ(b.result.ws.scheme.Mest.Size(), original.scheme.Mest.Size() + devices);
        EXPECT_LT(b.after.surface, b.before.surface);

        Workspace ws = original;
        ApplyBalance(ws, b);
        EXPECT_TRUE(ws.state.schemeModified);
        EXPECT_EQ(ws.scheme.Mest.Size(), b.result.ws.scheme.Mest.Size());
        for (std::size_t i = 0; i < ws.scheme.Shem.Size(); ++i) {
            EXPECT_EQ(ws.scheme.Shem.rows[i].zad, "d");
            EXPECT_EQ(SizeText(ws.scheme.Shem.rows[i]), b.sections[i].sizeAfter);
        }
    }
}

TEST(NetworkBalance, ABalancedNetworkNeedsNoDevice) {
    const NetworkBalance b = BalanceNetwork(Example("dust-aspiration.sxm"), {}, kBalanceWays[0]);
    EXPECT_EQ(b.status, BalancePlan::Status::Balanced);
    EXPECT_EQ(b.message, "сеть увязана подбором сечений");
    EXPECT_EQ(b.after.devices, 0);
    for (const BalanceRow& r : b.sections) EXPECT_EQ(r.device, "");
}

// The dialog's fields and kvilon-calc's options: an empty price field prices nothing, the
// four energy fields go together, the duct price only with them.
TEST(NetworkBalance, FormValues) {
    struct Case {
        BalanceForm form;
        const char* error;  // empty: accepted
    } cases[] = {
        {{}, ""},
        {{"5", "", "", "", "", "", 0}, ""},
        {{"10", "6", "4000", "15", "0.6", "", 2}, ""},
        {{"10", "6", "4000", "15", "0.6", "900", 1}, ""},
        {{"0", "", "", "", "", "", 0}, "Допустимая невязка - число от 0 до 99.9 %."},
        {{"100", "", "", "", "", "", 0}, "Допустимая невязка - число от 0 до 99.9 %."},
        {{"x", "", "", "", "", "", 0}, "Допустимая невязка - число от 0 до 99.9 %."},
        {{"10", "6", "", "", "", "", 0},
         "Для цены энергии нужны цена, часы в год, годы и КПД вентилятора."},
        {{"10", "6", "9000", "15", "0.6", "", 0}, "Часов работы в год - число от 0 до 8784."},
        {{"10", "6", "4000", "15", "60", "", 0}, "КПД вентилятора - число от 0 до 1."},
        {{"10", "", "", "", "", "900", 0},
         "Цена воздуховода учитывается только вместе с ценой энергии."},
        {{"10", "", "", "", "", "", 3}, "Неизвестное устройство."},
    };
    for (const auto& k : cases) {
        const BalanceInput in = BalanceInputOf(k.form);
        EXPECT_EQ(in.error, k.error) << k.form.tolerance << " " << k.form.price;
        EXPECT_EQ(in.options.has_value(), std::string(k.error).empty());
    }
    const BalanceInput priced = BalanceInputOf({" 7,5 ", "6", "4000", "15", "0.6", "900", 0});
    ASSERT_TRUE(priced.options && priced.options->energy);
    EXPECT_EQ(priced.options->tolerance, 7.5);
    EXPECT_EQ(priced.options->energy->efficiency, 0.6);
    EXPECT_EQ(priced.options->ductPrice, 900);
}

}  // namespace
}  // namespace kvilon
