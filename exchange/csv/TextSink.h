#pragma once
// Where exported text goes: a file being written, or a string.

#include <string>

class ITextSink
{
public:
    virtual ~ITextSink() = default;
    // False when the text could not be written (the first failure sticks).
    virtual bool Write(const std::string& text) = 0;
};

class CStringTextSink : public ITextSink
{
public:
    bool Write(const std::string& text) override
    {
        m_text += text;
        return true;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};
