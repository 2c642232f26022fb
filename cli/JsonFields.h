#pragma once
// Strict reading of one JSON object of a project description: every read names the field's path in
// its error, a missing field yields the caller's default, and keys nobody asked for are reported.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CJsonFields
{
public:
    // `object` may be null (a missing section): every field then takes its default.
    CJsonFields(const nlohmann::json* object, std::string path);
    virtual ~CJsonFields() = default;

    // False with the reason in `error` when the value given is not a JSON object.
    bool IsObject(std::string& error) const;

    bool Int(const char* key, int64_t min, int64_t max, int64_t fallback, int64_t& value,
             std::string& error);
    bool Flag(const char* key, bool fallback, bool& value, std::string& error);
    // A Latin-1 text of at most maxLength characters (0: no limit), as single bytes.
    bool Text(const char* key, size_t maxLength, const std::string& fallback, std::string& value,
              std::string& error);
    // An array of exactly `count` integers in min .. max; missing: `count` times fallback.
    bool IntArray(const char* key, size_t count, int64_t min, int64_t max, int64_t fallback,
                  std::vector<int64_t>& values, std::string& error);
    bool FlagArray(const char* key, size_t count, std::vector<int64_t>& values, std::string& error);
    // The array's elements (empty when missing); false when the value is no array.
    bool Array(const char* key, std::vector<const nlohmann::json*>& elements, std::string& error);
    // A nested object, or null when missing.
    const nlohmann::json* Object(const char* key);

    // False when the object holds a key that none of the calls above asked for.
    bool NoUnknownKeys(std::string& error) const;

    std::string PathOf(const char* key) const;

private:
    const nlohmann::json* Find(const char* key);
    std::string Error(const char* key, const std::string& what) const;

    const nlohmann::json* m_object;
    std::string m_path;
    std::set<std::string> m_asked;
};
