#include "QMSafeXml.h"

#include "QMSafeFile.h"
#include "QMSafeJson.h"

#include <expat.h>

namespace orvani
{
namespace
{
struct Check
{
    XML_Parser parser = nullptr;
    int depth = 0;
    bool refused = false;

    void refuse() noexcept
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

Check& checkOf(void* userData) noexcept
{
    return *static_cast<Check*>(userData);
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// JUCE reads a number from the start of a value into a double when asked (a parameter's value, a
// stored ratio), collecting the exponent in an int that overflows on long exponents.
bool hasSafeNumber(const char* text) noexcept
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    bool mantissa = false;
    for (bool point = false; isDigit(*text) || (*text == '.' && !point); ++text)
    {
        point = point || *text == '.';
        mantissa = mantissa || isDigit(*text);
    }
    if (!mantissa || (*text != 'e' && *text != 'E'))
        return true;
    ++text;
    if (*text == '-' || *text == '+')
        ++text;
    while (*text == '0')
        ++text;
    int digits = 0;
    for (; isDigit(*text); ++text)
        if (++digits > maximumExponentDigits)
            return false;
    return true;
}

void XMLCALL startElement(void* userData, const XML_Char*, const XML_Char** attributes)
{
    auto& check = checkOf(userData);
    if (++check.depth > maximumXmlDepth)
        check.refuse();
    for (auto* a = attributes; a != nullptr && *a != nullptr && !check.refused; a += 2)
        if (!hasSafeNumber(a[1]))
            check.refuse();
}

void XMLCALL endElement(void* userData, const XML_Char*)
{
    --checkOf(userData).depth;
}

// JUCE's parser loops forever on a processing instruction followed by text inside an element.
void XMLCALL processingInstruction(void* userData, const XML_Char*, const XML_Char*)
{
    checkOf(userData).refuse();
}

// No entity declarations, so no entity expansion either.
void XMLCALL startDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    checkOf(userData).refuse();
}

struct ParserDeleter
{
    void operator()(XML_Parser parser) const noexcept { XML_ParserFree(parser); }
};

const char* withoutByteOrderMark(const char* text, std::size_t& size) noexcept
{
    if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xef &&
        static_cast<unsigned char>(text[1]) == 0xbb && static_cast<unsigned char>(text[2]) == 0xbf)
    {
        size -= 3;
        return text + 3;
    }
    return text;
}
} // namespace

bool isSafeXml(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > maximumXmlBytes)
        return false;
    // expat would follow a UTF-16 byte-order mark whatever encoding it is told.
    if (!isValidUtf8(data, size))
        return false;

    // The encoding given here overrides whatever the document declares: the bytes must be UTF-8.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
        return false;

    Check check;
    check.parser = parser.get();
    XML_SetUserData(parser.get(), &check);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetProcessingInstructionHandler(parser.get(), processingInstruction);
    XML_SetStartDoctypeDeclHandler(parser.get(), startDoctype);

    const auto status =
        XML_Parse(parser.get(), static_cast<const char*>(data), static_cast<int>(size), XML_TRUE);
    return status == XML_STATUS_OK && !check.refused;
}

std::unique_ptr<juce::XmlElement> parseSafeXml(const void* data, std::size_t size)
{
    if (!isSafeXml(data, size))
        return nullptr;
    const auto* text = withoutByteOrderMark(static_cast<const char*>(data), size);
    return juce::XmlDocument(juce::String::fromUTF8(text, static_cast<int>(size))).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readSafeXmlFile(const juce::File& file)
{
    juce::MemoryBlock contents;
    if (!readRegularFile(file, maximumXmlBytes, contents))
        return nullptr;
    return parseSafeXml(contents.getData(), contents.getSize());
}
} // namespace orvani
