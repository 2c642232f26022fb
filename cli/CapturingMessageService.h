#pragma once
// Message service of zorve-cli: keeps the model's message boxes so that the command decides what
// reaches stderr (a refusal is printed once, with the field it belongs to). Questions get the
// box's default button: nobody is there to answer.

#include "MessageService.h"

#include <string>
#include <vector>

class CCapturingMessageService : public IMessageService
{
public:
    int MessageBox(const std::string& text, unsigned flags) override
    {
        m_texts.push_back(text);
        return DefaultAnswer(flags);
    }

    const std::vector<std::string>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    std::vector<std::string> m_texts;
};
