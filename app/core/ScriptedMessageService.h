#pragma once
// Message service for tests: records every box and answers from a script.

#include "MessageService.h"

#include <deque>
#include <string>
#include <vector>

class CScriptedMessageService : public IMessageService
{
public:
    struct Shown
    {
        std::string text;
        unsigned flags;
    };

    // Queues the answers for the next boxes; when the queue is empty a box gets its default
    // button (DefaultAnswer).
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    int MessageBox(const std::string& text, unsigned flags) override;

    size_t Count() const { return m_shown.size(); }
    const std::vector<Shown>& All() const { return m_shown; }
    const Shown& Last() const { return m_shown.back(); }
    void Clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

private:
    std::vector<Shown> m_shown;
    std::deque<int> m_answers;
};
