#pragma once
// Builds the project in theApp from its JSON description, through the model's validating
// operations in the order an editing user would meet them.

#include <nlohmann/json.hpp>

#include <string>

class CCapturingMessageService;

class CProjectBuild
{
public:
    // The model's own message boxes (ModZ refusals, a full setpoint list) land in `messages`.
    explicit CProjectBuild(CCapturingMessageService& messages) : m_messages(messages) {}
    virtual ~CProjectBuild() = default;

    // Resets the project (its information too) and builds it. The first refusal stops the build:
    // false, with "<field path>: <reason>" in Error().
    bool Build(const nlohmann::json& root);
    const std::string& Error() const { return m_strError; }

private:
    bool BuildInfo(const nlohmann::json* info);
    bool BuildSystem(const nlohmann::json* system);
    bool BuildProgram(const nlohmann::json& item, const std::string& path);
    bool BuildSetPoints(const std::vector<const nlohmann::json*>& items, const std::string& path);
    bool BuildModZInputs();
    // Turns a refusal of the model into the build's error: the model's text, or the message box
    // it showed, or `fallback` when it refused without a word.
    bool Refused(const std::string& path, const std::string& fallback = std::string());
    void BeginModelCall();

    CCapturingMessageService& m_messages;
    std::string m_strError;
    std::vector<int64_t> m_modZ; // applied after the programs
    std::string m_modZPath;
};
