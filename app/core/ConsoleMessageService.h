#pragma once
// Message service for the command line: writes each box as one line to a stream (stderr by
// default) and answers with a fixed choice, since nobody is there to click.

#include "MessageService.h"

#include <iosfwd>

class CConsoleMessageService : public IMessageService
{
public:
    // questionAnswer: given to boxes with more than one button (0 = the box's default button).
    explicit CConsoleMessageService(std::ostream* out = nullptr, int questionAnswer = 0);
    int MessageBox(const std::string& text, unsigned flags) override;

private:
    std::ostream* m_out;
    int m_nQuestionAnswer;
};
