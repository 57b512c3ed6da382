// Helpers for tests of field codecs: one value read from JSON text, the message a refused
// one gives (at the path "/v"), and the JSON text a value is written as.
#pragma once

#include <string>

#include "platform/fields/fields.h"

namespace platform::testing {

template <class T> T ReadValue(const std::string& text) {
    T value{};
    FieldReadContext ctx;
    ReadField(Json::parse(text), value, ctx);
    return value;
}

template <class T> std::string ReadError(const std::string& text) {
    T value{};
    FieldReadContext ctx;
    ctx.path = {"v"};
    try {
        ReadField(Json::parse(text), value, ctx);
    } catch (const FieldError& e) {
        return e.what();
    }
    return "";
}

template <class T> std::string Written(const T& value) {
    FieldWriteContext ctx;
    return WriteField(value, ctx).dump();
}

}  // namespace platform::testing
