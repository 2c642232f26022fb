#pragma once
// Block sink that keeps every block it is given; it can refuse from a given block on.

#include "BlockSink.h"

#include <vector>

class CRecordingBlockSink : public IBlockSink
{
public:
    // refuseFrom: zero-based number of the first block to refuse (-1: accept all).
    explicit CRecordingBlockSink(int refuseFrom = -1) : m_nRefuseFrom(refuseFrom) {}

    bool WriteProgramBlock(const uint8_t* block, size_t length) override
    {
        m_blocks.emplace_back(block, block + length);
        return m_nRefuseFrom < 0 || static_cast<int>(m_blocks.size()) <= m_nRefuseFrom;
    }

    const std::vector<std::vector<uint8_t>>& Blocks() const { return m_blocks; }
    void Clear() { m_blocks.clear(); }

private:
    std::vector<std::vector<uint8_t>> m_blocks;
    int m_nRefuseFrom;
};
