#include "JsonText.h"

#include "CliTexts.h"

namespace JsonText
{
namespace
{
// The library's own tree builder, told where the text went wrong.
class CLocatingParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json>
{
public:
    explicit CLocatingParser(nlohmann::json& root)
        : nlohmann::detail::json_sax_dom_parser<nlohmann::json>(root, false)
    {
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex)
    {
        m_nPosition = position;
        m_strToken = lastToken;
        m_nId = ex.id;
        m_bFailed = true;
        return false;
    }

    bool m_bFailed = false;
    std::size_t m_nPosition = 0;
    std::string m_strToken;
    int m_nId = 0;
};

// The token as the user typed it, cut short, with control and non-ASCII bytes made visible.
std::string Shown(const std::string& token)
{
    std::string shown;
    for (const char c : token.substr(0, 24))
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
        {
            char code[8];
            std::snprintf(code, sizeof code, "<%02X>", byte);
            shown += code;
        }
        else
            shown += c;
    }
    return token.size() > 24 ? shown + "..." : shown;
}

// The library points just past the token it stopped at; lines and columns count from 1.
std::string Where(const std::string& text, std::size_t position)
{
    const std::size_t end = std::min(position, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < end; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
    return CliTexts::JsonLine + std::to_string(line) + CliTexts::JsonColumn +
           std::to_string(column);
}

// Out-of-range numbers are error 406 of the library; everything else is a syntax error.
constexpr int NumberOutOfRange = 406;
} // namespace

bool Parse(const std::string& text, nlohmann::json& root, std::string& error)
{
    CLocatingParser parser(root);
    const bool parsed = nlohmann::json::sax_parse(text, &parser);
    if (parsed && !parser.m_bFailed)
        return true;
    std::string why;
    if (parser.m_nId == NumberOutOfRange)
        why = CliTexts::JsonNumberTooLarge + Shown(parser.m_strToken);
    else if (parser.m_nPosition >= text.size() &&
             text.find_first_not_of(" \t\r\n") == std::string::npos)
        why = CliTexts::JsonEmpty;
    else if (parser.m_nPosition > text.size() || parser.m_strToken.empty())
        why = CliTexts::JsonEndsEarly;
    else if (parser.m_strToken[0] == '"')
        why = CliTexts::JsonBadText;
    else
        why = CliTexts::JsonUnexpected + Shown(text.substr(parser.m_nPosition - 1, 1)) + "\"";
    error = Where(text, parser.m_nPosition) + ": " + CliTexts::BadJson + why;
    root = nlohmann::json();
    return false;
}
} // namespace JsonText
