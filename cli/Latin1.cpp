/*
 * Converts texts between one byte per character and UTF-8. ToUtf8 cannot fail, as values up to
 * 0xFF need at most two bytes; FromUtf8 decodes one sequence at a time and stops at the first
 * character it cannot hold, leaving in bytes what came before it.
 */
#include "Latin1.h"

#include "CliTexts.h"

#include <cstdio>

namespace Latin1
{
std::string ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
    {
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else
        {
            // The top two bits go into the lead byte, the low six into the second: 0xE9 becomes C3
            // A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool FromUtf8(const std::string& utf8, std::string& bytes, std::string& error)
{
    // The JSON parser has already checked that the text is well-formed UTF-8, so only the lead
    // byte decides the sequence length here; the length check guards direct callers.
    bytes.clear();
    for (size_t i = 0; i < utf8.size();)
    {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned codePoint = 0;
        size_t length = 1;
        if (c < 0x80)
        {
            codePoint = c;
        }
        else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size())
        {
            // The reverse: C3 A9 gives (3 << 6) | 0x29 = 0xE9, while C4 80 gives 0x100 and is
            // refused below.
            codePoint = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        }
        else
        {
            // Longer sequences are decoded so that the error can name the character: E2 82 AC is
            // reported as U+20AC.
            length = (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
            codePoint = c & (length == 3 ? 0x0Fu : 0x07u);
            for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
                codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            // A byte that starts no complete sequence becomes U+FFFD, which the range check below
            // refuses.
            if (length == 1)
                codePoint = 0xFFFD;
        }
        if (codePoint > 0xFF)
        {
            char text[16];
            std::snprintf(text, sizeof text, "U+%04X", codePoint);
            error = CliTexts::NotLatin1Prefix + std::string(text) + CliTexts::NotLatin1Suffix;
            return false;
        }
        if (codePoint == 0)
        {
            error = CliTexts::TextHoldsNul;
            return false;
        }
        bytes += static_cast<char>(codePoint);
        i += length;
    }
    return true;
}
} // namespace Latin1
