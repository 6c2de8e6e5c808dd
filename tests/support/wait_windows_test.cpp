#include "support/wait_windows.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

TEST(WaitWindows, ModesChooseTheCall) {
    struct Case {
        int mode;
        WaitCall wait, progress;
    } cases[] = {
        {1, WaitCall::Show, WaitCall::Show},  {2, WaitCall::Show, WaitCall::Show},
        {3, WaitCall::Show, WaitCall::Show},  {4, WaitCall::Show, WaitCall::Nothing},
        {0, WaitCall::Step, WaitCall::Step},  {-1, WaitCall::Hide, WaitCall::Hide},
        {-7, WaitCall::Hide, WaitCall::Hide},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaitCallOf(c.mode), c.wait) << c.mode;
        EXPECT_EQ(ProgressCallOf(c.mode), c.progress) << c.mode;
    }
}

TEST(WaitWindows, WaitCancelLastsUntilHideOrShow) {
    WaitWindowModel wait;
    EXPECT_EQ(wait.text(), "Идет процесс. Подождите пожалуйста");
    wait.Show("Запись результатов расчета...");
    EXPECT_TRUE(wait.visible());
    EXPECT_TRUE(wait.Step("шаг"));
    wait.Cancel();
    EXPECT_FALSE(wait.Step("шаг"));
    EXPECT_FALSE(wait.Step("шаг"));
    EXPECT_EQ(wait.text(), "шаг");
    wait.Hide();
    EXPECT_FALSE(wait.visible());
    EXPECT_FALSE(wait.cancelled());
    wait.Cancel();
    wait.Show("снова");  // showing starts uncancelled
    EXPECT_TRUE(wait.Step("снова"));
}

TEST(WaitWindows, ProgressLayoutsOfTheShowModes) {
    struct Case {
        int mode;
        bool animation;
        int textLeft, textTop, width, lineTop;
        bool gauge;
    } cases[] = {{1, true, 144, 16, 281, 40, true},
                 {2, false, 8, 16, 417, 40, true},
                 {3, true, 144, 22, 281, 55, false}};
    for (const auto& c : cases) {
        auto layout = ProgressLayoutOf(c.mode);
        ASSERT_TRUE(layout) << c.mode;
        EXPECT_EQ(layout->animation, c.animation) << c.mode;
        EXPECT_EQ(layout->textLeft, c.textLeft) << c.mode;
        EXPECT_EQ(layout->textTop, c.textTop) << c.mode;
        EXPECT_EQ(layout->textWidth, c.width) << c.mode;
        EXPECT_EQ(layout->lineLeft, c.textLeft) << c.mode;
        EXPECT_EQ(layout->lineWidth, c.width) << c.mode;
        EXPECT_EQ(layout->lineTop, c.lineTop) << c.mode;
        EXPECT_EQ(layout->gauge, c.gauge) << c.mode;
        if (c.gauge) {
            EXPECT_EQ(layout->gaugeLeft, c.textLeft) << c.mode;
        }
        if (c.gauge) {
            EXPECT_EQ(layout->gaugeWidth, c.width) << c.mode;
        }
        // Everything stays inside the 432-pixel window, right of the animation when shown.
        EXPECT_LE(layout->textLeft + layout->textWidth, kProgressWidth - 7) << c.mode;
        if (c.animation) {
            EXPECT_LT(kAnimationLeft + kAnimationWidth, layout->textLeft);
        }
    }
    EXPECT_FALSE(ProgressLayoutOf(0));
    EXPECT_FALSE(ProgressLayoutOf(4));
}

TEST(WaitWindows, ProgressCancelledByTheUserUntilHidden) {
    ProgressWindowModel progress;
    progress.Show(2, 2000, "Идет процесс. Подождите пожалуйста...", true);
    EXPECT_TRUE(progress.visible());
    EXPECT_TRUE(progress.cancelShown());
    EXPECT_FALSE(progress.animationRunning());
    EXPECT_EQ(progress.position(), 0);
    EXPECT_EQ(progress.maximum(), 2000);
    EXPECT_TRUE(progress.Step(5));
    EXPECT_EQ(progress.position(), 5);
    progress.Cancel();
    EXPECT_FALSE(progress.Step(10));
    progress.Hide();
    EXPECT_FALSE(progress.visible());
    EXPECT_FALSE(progress.cancelled());
    progress.Show(1, 10, "x", false);
    EXPECT_TRUE(progress.Step(1));
    EXPECT_FALSE(progress.cancelShown());
    EXPECT_TRUE(progress.animationRunning());
}

TEST(WaitWindows, ProgressStepsWithoutGaugeAndOutOfRange) {
    ProgressWindowModel progress;
    progress.Show(3, 100, "x", false);
    EXPECT_FALSE(progress.layout().gauge);
    EXPECT_TRUE(progress.Step(40));  // mode 3 still keeps the position
    EXPECT_EQ(progress.position(), 40);
    progress.Step(250);
    EXPECT_EQ(progress.position(), 100);
    progress.Step(-3);
    EXPECT_EQ(progress.position(), 0);
    progress.Cancel();
    progress.Show(7, 5, "y", true);  // not a show mode: nothing changes
    EXPECT_TRUE(progress.cancelled());
    EXPECT_EQ(progress.text(), "x");
    EXPECT_EQ(progress.maximum(), 100);
}

}  // namespace
}  // namespace kvilon
