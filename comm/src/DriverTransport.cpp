/*
 * Fits a driver that does a whole exchange in one blocking call to the stepwise transport
 * interface. Write makes that call and keeps the reply, which BytesWaiting, Read and Poll then
 * serve from memory. m_nReadPos never passes m_nReplyLen, so their unsigned difference cannot
 * wrap.
 */
#include "DriverTransport.h"

#include <algorithm>
#include <cstring>

CDriverTransport::CDriverTransport(QVSendPacketWithRespFn pfnSend) : m_pfnSend(pfnSend)
{
    m_strPath = "QVSendPacketWithResp";
}

bool CDriverTransport::Purge()
{
    m_nReplyLen = 0;
    m_nReadPos = 0;
    return true;
}

long CDriverTransport::BytesWaiting()
{
    return static_cast<long>(m_nReplyLen - m_nReadPos);
}

long CDriverTransport::Read(std::uint8_t* pBuf, std::size_t nMax)
{
    const std::size_t n = std::min(nMax, m_nReplyLen - m_nReadPos);
    std::memcpy(pBuf, m_reply + m_nReadPos, n);
    m_nReadPos += n;
    return static_cast<long>(n);
}

// Returns true even without a reply; that outcome shows as zero waiting bytes and a timed-out
// Poll.
bool CDriverTransport::Write(const std::uint8_t* pData, std::size_t nLen,
                             Clock::time_point deadline)
{
    std::uint8_t request[REPLY_BUF_SIZE] = {};
    std::memcpy(request, pData, std::min<std::size_t>(nLen, sizeof request));
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    std::memset(m_reply, 0, sizeof m_reply);
    m_nReadPos = 0;
    m_nReplyLen = 0;
    // A passed deadline is clamped to 0, since a negative count cast to unsigned long would become
    // a huge time-out. A length byte of 255 gives 256, exactly the buffer size.
    if (m_pfnSend(request, m_reply,
                  static_cast<unsigned long>(std::max<long long>(0, left.count())), m_scratch) != 0)
    {
        // The driver vouches for one whole frame from index 0; its length byte tells how long.
        m_nReplyLen =
            std::min<std::size_t>(static_cast<std::size_t>(m_reply[1]) + 1, sizeof m_reply);
    }
    return true;
}

EPollResult CDriverTransport::Poll(Clock::time_point)
{
    // The driver already spent the reply time-out inside its call.
    return m_nReadPos < m_nReplyLen ? EPollResult::Ready : EPollResult::TimedOut;
}
