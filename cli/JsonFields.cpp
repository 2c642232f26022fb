/*
 * Reads one JSON object key by key and turns its fields into range-checked integers, flags, texts
 * and arrays. The typed reads go through Find, which notes the key as asked for, so NoUnknownKeys
 * can name a key that nobody read; call it after the last read. A read gives true with the value
 * or the default, or false with "path: reason" in error. The object is only pointed to, so the
 * JSON tree must outlive this reader and the element pointers it hands out.
 */
#include "JsonFields.h"

#include "CliTexts.h"
#include "Latin1.h"

using nlohmann::json;

CJsonFields::CJsonFields(const json* object, std::string path)
    : m_object(object), m_path(std::move(path))
{
}

bool CJsonFields::IsObject(std::string& error) const
{
    // A null pointer is a missing section and passes; a JSON null is a value that is no object and
    // is refused.
    if (m_object == nullptr || m_object->is_object())
        return true;
    // The root has an empty path, so its message starts without a stray ": ".
    error = (m_path.empty() ? std::string() : m_path + ": ") + CliTexts::ExpectedObject;
    return false;
}

std::string CJsonFields::PathOf(const char* key) const
{
    return m_path.empty() ? std::string(key) : m_path + "." + key;
}

std::string CJsonFields::Error(const char* key, const std::string& what) const
{
    return PathOf(key) + ": " + what;
}

const json* CJsonFields::Find(const char* key)
{
    // Noted even when the key is absent or the value is no object; the set records what was asked,
    // not what was found.
    m_asked.insert(key);
    // A value that is no object reads here as if each field were missing, without an error, so
    // callers test for an object themselves.
    if (m_object == nullptr || !m_object->is_object())
        return nullptr;
    const auto it = m_object->find(key);
    return it == m_object->end() ? nullptr : &*it;
}

namespace
{
// Integers only: 3.0 or "3" is refused rather than guessed at.
bool ToInt(const json& value, int64_t min, int64_t max, int64_t& result, std::string& what)
{
    if (!value.is_number_integer())
    {
        what = CliTexts::ExpectedInteger;
        return false;
    }
    bool inRange = false;
    if (value.is_number_unsigned())
    {
        // Compared as unsigned before the cast: 18446744073709551615 would turn into -1 as int64_t
        // and slip into a range that allows negatives. The max >= 0 test keeps a negative max from
        // becoming a huge unsigned bound.
        const uint64_t v = value.get<uint64_t>();
        inRange = max >= 0 && v <= static_cast<uint64_t>(max) && static_cast<int64_t>(v) >= min;
        result = static_cast<int64_t>(v);
    }
    else
    {
        result = value.get<int64_t>();
        inRange = result >= min && result <= max;
    }
    if (!inRange)
    {
        what = CliTexts::ExpectedBetween + std::to_string(min) + " and " + std::to_string(max);
        return false;
    }
    return true;
}
} // namespace

bool CJsonFields::Int(const char* key, int64_t min, int64_t max, int64_t fallback, int64_t& value,
                      std::string& error)
{
    const json* found = Find(key);
    if (found == nullptr)
    {
        value = fallback;
        return true;
    }
    std::string what;
    // ToInt stores the number before it reports the range, so value may already be overwritten
    // when this returns false.
    if (!ToInt(*found, min, max, value, what))
    {
        error = Error(key, what);
        return false;
    }
    return true;
}

bool CJsonFields::Flag(const char* key, bool fallback, bool& value, std::string& error)
{
    int64_t number = 0;
    std::string what;
    const json* found = Find(key);
    if (found == nullptr)
    {
        value = fallback;
        return true;
    }
    if (!ToInt(*found, 0, 1, number, what))
    {
        error = Error(key, CliTexts::ExpectedFlag);
        return false;
    }
    value = number != 0;
    return true;
}

bool CJsonFields::Text(const char* key, size_t maxLength, const std::string& fallback,
                       std::string& value, std::string& error)
{
    const json* found = Find(key);
    if (found == nullptr)
    {
        value = fallback;
        return true;
    }
    if (!found->is_string())
    {
        error = Error(key, CliTexts::ExpectedText);
        return false;
    }
    std::string what;
    if (!Latin1::FromUtf8(found->get<std::string>(), value, what))
    {
        error = Error(key, what);
        return false;
    }
    // Measured after the conversion, so the limit counts characters: an e with an acute accent
    // takes two bytes in the JSON but counts as one.
    if (maxLength != 0 && value.size() > maxLength)
    {
        error =
            Error(key, CliTexts::TextTooLong + std::to_string(maxLength) + CliTexts::Characters);
        return false;
    }
    return true;
}

bool CJsonFields::IntArray(const char* key, size_t count, int64_t min, int64_t max,
                           int64_t fallback, std::vector<int64_t>& values, std::string& error)
{
    // Sized before the lookup, so a missing array already holds its defaults and values[i] below
    // is in bounds.
    values.assign(count, fallback);
    const json* found = Find(key);
    if (found == nullptr)
        return true;
    if (!found->is_array() || found->size() != count)
    {
        error = Error(key, CliTexts::ExpectedArrayOf + std::to_string(count) + CliTexts::Elements);
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        std::string what;
        if (!ToInt((*found)[i], min, max, values[i], what))
        {
            error = PathOf(key) + "[" + std::to_string(i) + "]: " + what;
            return false;
        }
    }
    return true;
}

bool CJsonFields::FlagArray(const char* key, size_t count, std::vector<int64_t>& values,
                            std::string& error)
{
    if (IntArray(key, count, 0, 1, 0, values, error))
        return true;
    // Say what a flag is rather than quoting the integer bounds.
    const size_t colon = error.rfind(": ");
    // A wrong type or length keeps its message. For a bad element only the text after the last ":
    // " is replaced, so "system.fastDebounce[2]: " stays in front.
    if (colon != std::string::npos && error.find(CliTexts::ExpectedArrayOf) == std::string::npos)
        error = error.substr(0, colon + 2) + CliTexts::ExpectedFlag;
    return false;
}

bool CJsonFields::Array(const char* key, std::vector<const json*>& elements, std::string& error)
{
    elements.clear();
    const json* found = Find(key);
    if (found == nullptr)
        return true;
    if (!found->is_array())
    {
        error = Error(key, CliTexts::ExpectedArray);
        return false;
    }
    for (const json& element : *found)
        elements.push_back(&element);
    return true;
}

const json* CJsonFields::Object(const char* key)
{
    return Find(key);
}

bool CJsonFields::NoUnknownKeys(std::string& error) const
{
    if (m_object == nullptr || !m_object->is_object())
        return true;
    for (const auto& item : m_object->items())
    {
        if (m_asked.count(item.key()) == 0)
        {
            error = PathOf(item.key().c_str()) + ": " + CliTexts::UnknownField;
            return false;
        }
    }
    return true;
}
