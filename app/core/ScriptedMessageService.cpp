/*
 * Records each box before choosing its answer: the oldest queued one, removed as it is used, or
 * else the default.
 */
#include "ScriptedMessageService.h"

int CScriptedMessageService::MessageBox(const std::string& text, unsigned flags)
{
    m_shown.push_back({text, flags});
    if (m_answers.empty())
    {
        return DefaultAnswer(flags);
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
