// Null tests on pointers and the condition annotation.
#include <gtest/gtest.h>

#include <any>

#include "tests/support/test_world.h"
#include "util/assert_attribute.h"
#include "util/null.h"

namespace {

// Checks that Null::Is and Null::IsNot give opposite answers for set, unset and literal null
// pointers, that a reference to a destroyed scene object reads as null, and that AssertAttribute
// keeps what it was built with.
TEST(Null, PlainPointerTests) {
    int value = 3;
    const int* set = &value;
    const int* unset = nullptr;
    EXPECT_FALSE(Null::Is(set));
    EXPECT_TRUE(Null::IsNot(set));
    EXPECT_TRUE(Null::Is(unset));
    EXPECT_FALSE(Null::IsNot(unset));
    EXPECT_TRUE(Null::Is(nullptr));
    EXPECT_FALSE(Null::IsNot(nullptr));
}

TEST(Null, DestroyedReferenceTargetsReadAsNull) {
    trike_test::TestWorld w;
    platform::Ref<platform::SceneObject> ref = w.Object("Gone");
    EXPECT_TRUE(Null::IsNot(ref.Get()));
    w.world.Destroy(*ref);
    // The check comes after a full frame, so the destruction has taken effect by then.
    w.Step();
    EXPECT_TRUE(Null::Is(ref.Get()));
}

TEST(AssertAttribute, KeepsItsTypeAndValue) {
    // Pins the numeric values at build time, so reordering the enumerators stops the compile.
    static_assert(static_cast<int>(AssertionConditionType::True) == 0);
    static_assert(static_cast<int>(AssertionConditionType::False) == 1);
    static_assert(static_cast<int>(AssertionConditionType::Null) == 2);
    static_assert(static_cast<int>(AssertionConditionType::NonNull) == 3);
    static_assert(static_cast<int>(AssertionConditionType::Equals) == 4);
    const AssertAttribute nonNull(AssertionConditionType::NonNull);
    EXPECT_EQ(nonNull.Type(), AssertionConditionType::NonNull);
    EXPECT_FALSE(nonNull.Value().has_value()) << "the value defaults to null";
    const AssertAttribute equals(AssertionConditionType::Equals, 42);
    // any_cast needs the exact stored type: the literal 42 is held as an int, and asking for
    // another type would throw.
    EXPECT_EQ(std::any_cast<int>(equals.Value()), 42);
}

}  // namespace
