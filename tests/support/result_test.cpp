#include "support/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kvilon {
namespace {

Result<int> Half(int n) {
    if (n % 2 != 0) return Failure{"Число " + std::to_string(n) + " нечетное."};
    return n / 2;
}

TEST(Result, ValueOrTheReason) {
    const Result<int> half = Half(8);
    ASSERT_TRUE(half);
    EXPECT_TRUE(half.has_value());
    EXPECT_EQ(*half, 4);
    EXPECT_EQ(half.value(), 4);
    EXPECT_EQ(half.error(), "");
    EXPECT_EQ(half, 4);
    EXPECT_FALSE(half == 5);

    const Result<int> odd = Half(7);
    EXPECT_FALSE(odd);
    EXPECT_FALSE(odd.has_value());
    EXPECT_EQ(odd.error(), "Число 7 нечетное.");
    EXPECT_FALSE(odd == 0);  // a failure equals no value, not even the default one
    EXPECT_THROW((void)odd.value(), std::logic_error);
    EXPECT_EQ(Result<int>::Fail("нет").error(), "нет");
}

TEST(Result, AStringValueIsNoReason) {
    // The value and the reason are both strings here: which one is held must still be known.
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty);
    EXPECT_EQ(*empty, "");
    const Result<std::string> named = std::string("Строка 2");
    EXPECT_EQ(named.error(), "");
    const Result<std::string> refused = Result<std::string>::Fail("Строка 2");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Строка 2");
    EXPECT_THROW((void)refused.value(), std::logic_error);
}

TEST(Result, AMoveOnlyValueIsMovedOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(3);
    ASSERT_TRUE(made);
    EXPECT_EQ(**made, 3);
    EXPECT_EQ(*made->get(), 3);
    const std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 3);

    Result<std::unique_ptr<int>> none = Failure{"нет"};
    EXPECT_THROW((void)std::move(none).value(), std::logic_error);
    // Reassigned from a failure to a value.
    none = std::make_unique<int>(5);
    ASSERT_TRUE(none);
    EXPECT_EQ(**none, 5);
}

TEST(Result, VoidSaysOnlyWhetherAndWhy) {
    const Result<void> done;
    EXPECT_TRUE(done);
    EXPECT_EQ(done.error(), "");
    EXPECT_NO_THROW(done.value());

    const Result<void> refused = Failure{"Файл не записан."};
    EXPECT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Файл не записан.");
    EXPECT_THROW(refused.value(), std::logic_error);
    EXPECT_FALSE(Result<void>::Fail(""));  // an empty reason is still a failure
}

}  // namespace
}  // namespace kvilon
