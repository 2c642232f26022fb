#pragma once
// Progress of long file work: the busy window's three text lines and bar.

#include <string>

class IProgressObserver
{
public:
    virtual ~IProgressObserver() = default;
    // Shows the window with `line1` as top line and empty middle and bottom lines.
    virtual void Show(const std::string& line1) = 0;
    virtual void SetLine1(const std::string& text) = 0;
    virtual void SetLine2(const std::string& text) = 0;
    virtual void SetLine3(const std::string& text) = 0;
    // Range of the bar; position goes to `low`.
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPos(int position) = 0;
    virtual void StepIt() = 0;
    // The bar runs on its own until Close (work without a known length).
    virtual void StartMarquee() = 0;
    virtual void Close() = 0;
};

class CNullProgressObserver : public IProgressObserver
{
public:
    void Show(const std::string&) override {}
    void SetLine1(const std::string&) override {}
    void SetLine2(const std::string&) override {}
    void SetLine3(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    void StartMarquee() override {}
    void Close() override {}
};
