#include "platform/fields/quote.h"

#include <cstdint>

#include <fmt/format.h>

namespace platform {

namespace {

// One character of the text: a code point of valid UTF-8, or a single byte that is not.
struct Piece {
    std::size_t length = 1;
    std::uint32_t codePoint = 0;
    bool valid = false;
};

Piece NextPiece(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    Piece piece;
    piece.codePoint = first;
    if (first < 0x80) {
        piece.valid = true;
        return piece;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t smallest = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1F;
        smallest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
        smallest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
        smallest = 0x10000;
    } else {
        return piece;  // a continuation byte or 0xF8..0xFF where a character should start
    }
    if (at + length > text.size()) return piece;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return piece;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return piece;
    piece.length = length;
    piece.codePoint = code;
    piece.valid = true;
    return piece;
}

// Code points a terminal or editor does not show as themselves: C1 controls, direction
// marks and overrides, line and paragraph separators, the byte-order mark.
bool Invisible(std::uint32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The escape of one piece, or empty when it is shown as it is.
std::string Escape(std::string_view text, std::size_t at, const Piece& piece, bool inQuotes = true) {
    if (!piece.valid) return fmt::format("\\x{:02X}", static_cast<unsigned char>(text[at]));
    switch (piece.codePoint) {
        case '\'': return inQuotes ? "\\'" : "";
        case '\\': return "\\\\";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    if (piece.codePoint < 0x20 || piece.codePoint == 0x7F) return fmt::format("\\x{:02X}", piece.codePoint);
    if (Invisible(piece.codePoint)) return fmt::format("\\u{:04X}", piece.codePoint);
    return {};
}

// The text escaped and cut, appended to out.
void AppendEscaped(std::string& out, std::string_view text, std::size_t maxChars, bool inQuotes) {
    std::size_t at = 0;
    for (std::size_t shown = 0; at < text.size() && shown < maxChars; ++shown) {
        const Piece piece = NextPiece(text, at);
        const std::string escape = Escape(text, at, piece, inQuotes);
        if (escape.empty()) out.append(text.substr(at, piece.length));
        else out += escape;
        at += piece.length;
    }
    if (at < text.size()) out += "…";
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t maxChars) {
    std::string out = "'";
    AppendEscaped(out, text, maxChars, true);
    out += '\'';
    return out;
}

std::string Sanitized(std::string_view text, std::size_t maxChars) {
    std::string out;
    AppendEscaped(out, text, maxChars, false);
    return out;
}

bool NeedsEscaping(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Piece piece = NextPiece(text, at);
        if (!Escape(text, at, piece).empty()) return true;
        at += piece.length;
    }
    return false;
}

std::string DoubleQuoted(std::string_view text) { return "\"" + Sanitized(text) + "\""; }

std::string ShownPath(std::string_view path) {
    if (path.size() <= kShownPathMaxChars && !NeedsEscaping(path)) return std::string(path);
    return Quoted(path, kShownPathMaxChars);
}

}  // namespace platform
