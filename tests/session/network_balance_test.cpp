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
    const struct {
        CompensationWay way;
        const char* device;
    } cases[] = {{CompensationWay::Diaphragm, "диафрагма с острой кромкой"},
                 {CompensationWay::Valve, "дроссель-клапан"},
                 {CompensationWay::Gate, "шибер"}};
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
            EXPECT_LT(std::abs(*r.imbalanceAfter), 10) << r.N_uch;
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

}  // namespace
}  // namespace kvilon
