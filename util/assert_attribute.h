// An annotation for code that states a condition on a value (true, false, null, not
// null, equal to something). It is documentation only: nothing reads it at run time
// and it checks nothing.
#pragma once

#include <any>
#include <utility>

enum class AssertionConditionType { True = 0, False = 1, Null = 2, NonNull = 3, Equals = 4 };

class AssertAttribute {
public:
    /// value is the compared value for Equals; empty (null) otherwise.
    explicit AssertAttribute(AssertionConditionType type, std::any value = {})
        : _type(type), _value(std::move(value)) {}

    AssertionConditionType Type() const { return _type; }
    const std::any& Value() const { return _value; }

private:
    AssertionConditionType _type = AssertionConditionType::True;
    std::any _value;
};
