/*
 * Screens JSON bytes in one pass without building anything, and hands them to JUCE's parser once
 * they pass. Parsing calls the screening, which first checks size and encoding and then walks the
 * bytes with a few counters, so its own stack use stays constant however deep the input nests.
 * Nothing is kept between calls.
 */
#include "QMSafeJson.h"

namespace orvani
{
bool isValidUtf8(const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // Each lead byte gives the sequence length, its payload bits and the smallest code point
        // that needs that length. For C3 A9, code starts at 3 and becomes (3 << 6) | 0x29 = 0xE9,
        // which passes; C0 80 yields 0, below 0x80, and is refused as overlong.
        std::size_t length = 0;
        juce::uint32 code = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            length = 2;
            code = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            length = 3;
            code = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            length = 4;
            code = lead & 0x07u;
            smallest = 0x10000;
        }
        else
            return false;

        // Since i < size here, the subtraction cannot wrap, and the continuation bytes read below
        // stay inside the buffer.
        if (size - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

bool isSafeJson(const void* data, std::size_t size, std::size_t maximumBytes)
{
    // The null test must precede the UTF-8 check, which dereferences data. Empty input passes,
    // even with a null pointer.
    if (size > maximumBytes || (size > 0 && data == nullptr) || !isValidUtf8(data, size))
        return false;

    // JUCE's parser takes strings in single quotes as well as double ones, with the same escapes.
    const auto* text = static_cast<const char*>(data);
    int depth = 0, digits = 0;
    char quote = 0;
    bool escaped = false, exponent = false;
    char previous = 0;
    // previous is updated in the loop header so that the continue paths update it too.
    for (std::size_t i = 0; i < size; previous = text[i], ++i)
    {
        const auto c = text[i];
        // Brackets and digits inside a string count towards no limit. An unterminated string is
        // not refused here.
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }

        if (c >= '0' && c <= '9')
        {
            // In 1e10 the "e" sets exponent and restarts the count, so "10" is two digits against
            // the exponent limit.
            if (++digits > (exponent ? maximumExponentDigits : maximumJsonDigits))
                return false;
            continue;
        }

        // An exponent's digits follow "e", "E" and an optional sign right after a number.
        if ((c == 'e' || c == 'E') && (digits > 0 || previous == '.'))
            exponent = true;
        else if (!((c == '+' || c == '-') && exponent && (previous == 'e' || previous == 'E')))
            exponent = false;
        digits = 0;

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumJsonDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            // More closers than openers: no JSON, and the count would no longer bound the depth.
            if (--depth < 0)
                return false;
        }
    }
    return true;
}

juce::var parseSafeJson(const void* data, std::size_t size, std::size_t maximumBytes)
{
    if (!isSafeJson(data, size, maximumBytes))
        return {};
    const auto* text = static_cast<const char*>(data);
    if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xef &&
        static_cast<unsigned char>(text[1]) == 0xbb && static_cast<unsigned char>(text[2]) == 0xbf)
    {
        text += 3;
        size -= 3;
    }
    // A refusal and a failed parse both give a void var, so callers cannot tell them apart.
    return juce::JSON::parse(juce::String::fromUTF8(text, static_cast<int>(size)));
}
} // namespace orvani
