/*
 * Prints the text of a box and returns at once with a preset or default answer.
 */
#include "ConsoleMessageService.h"

#include <iostream>

CConsoleMessageService::CConsoleMessageService(std::ostream* out, int questionAnswer)
    : m_out(out != nullptr ? out : &std::cerr), m_nQuestionAnswer(questionAnswer)
{
}

int CConsoleMessageService::MessageBox(const std::string& text, unsigned flags)
{
    *m_out << text << '\n';
    m_out->flush();
    // A box with just OK ignores the preset answer.
    if ((flags & MB_TYPEMASK) != MB_OK && m_nQuestionAnswer != 0)
    {
        return m_nQuestionAnswer;
    }
    return DefaultAnswer(flags);
}
