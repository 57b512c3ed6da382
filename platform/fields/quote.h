// platform/fields: outside text (a key, a type name, a reference, a value read from a file)
// made safe to put in a message. A file can hold a name with a newline, terminal escapes or
// ten megabytes of letters; the message must stay one short, harmless line all the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Characters of outside text a message shows before it cuts the rest off with "…".
inline constexpr std::size_t kQuotedMaxChars = 60;

/// `text` between single quotes, for a message: at most `maxChars` characters (code points)
/// of it, then "…" if there was more; quotes and backslashes escaped with a backslash;
/// control characters, bytes that are not UTF-8 and invisible format characters (direction
/// overrides, line separators) escaped as \n, \t, \xNN or \uNNNN. Printable UTF-8 is kept.
std::string Quoted(std::string_view text, std::size_t maxChars = kQuotedMaxChars);

/// The same escaping and cut without the quotes (and with quotes left as they are), for a
/// message made elsewhere that may carry outside text, such as a parser's error.
std::string Sanitized(std::string_view text, std::size_t maxChars = kQuotedMaxChars);
/// Sanitized text between double quotes, for messages that quote names that way.
std::string DoubleQuoted(std::string_view text);

/// Longest file path a message shows whole.
inline constexpr std::size_t kShownPathMaxChars = 1024;

/// A file path as a message shows it: as it is when it is plain text of a sane length
/// (the usual case, so messages read "FILE: problem"), else quoted, escaped and cut like
/// any outside text (a path from inside a file, or a name holding a newline or escapes).
std::string ShownPath(std::string_view path);

/// True when Quoted would change something inside the quotes (an escape; the length does
/// not count): such text cannot be shown as it is.
bool NeedsEscaping(std::string_view text);

}  // namespace platform
