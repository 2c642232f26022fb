#pragma once
// Collects the plain message boxes of one batch operation (a load, a paste, an import, a device
// read) and shows them as one box when the batch ends, instead of one click per row. Questions
// still go to the user at once, after whatever was collected before them.

#include "MessageService.h"

#include <string>
#include <vector>

class CMessageBatch : public IMessageService
{
public:
    // Takes theApp's message service for the lifetime of the object.
    CMessageBatch();
    ~CMessageBatch() override;
    CMessageBatch(const CMessageBatch&) = delete;
    CMessageBatch& operator=(const CMessageBatch&) = delete;

    int MessageBox(const std::string& text, unsigned flags) override;
    // Shows what was collected so far (nothing when nothing was).
    void Flush();

private:
    IMessageService* m_pTarget;
    std::vector<std::string> m_texts;
    unsigned m_nIcon = 0;
};
