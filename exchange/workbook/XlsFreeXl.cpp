/*
 * Reads the first worksheet of an .xls file with FreeXL and hands its size and then its cells, row
 * by row, to two callbacks. Except on Windows the reading normally runs in a forked child, so that
 * a crash or an endless loop in the library ends only that child. Child() turns the results of
 * Run() into tagged messages on a pipe; ReadFirstSheet() takes them apart and calls the caller's
 * callbacks in the parent. A last message carries the outcome and FreeXL's code. A callback that
 * returns false stops the reading, which still counts as EOutcome::Read.
 */
#include "XlsFreeXl.h"

#include <freexl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{
using XlsFreeXl::EOutcome;
using XlsFreeXl::SCell;

// Closes the workbook on whichever path Run() returns; a null handle means there is nothing to
// close.
class CXlsHandle
{
public:
    ~CXlsHandle()
    {
        if (m_handle != nullptr)
            freexl_close(m_handle);
    }
    const void* m_handle = nullptr;
};

// The reading itself, the same in the child and in-process.
EOutcome Run(const std::string& path, uint16_t columnsWanted,
             const std::function<bool(uint32_t, uint16_t)>& dimension,
             const std::function<bool(const SCell&)>& cell, int& code)
{
    CXlsHandle xls;
    code = freexl_open(path.c_str(), &xls.m_handle);
    if (code != FREEXL_OK)
        return EOutcome::OpenFailed;
    // FreeXL answers a file whose records contradict each other (a cell outside the sheet's
    // dimension, a text index past the shared texts) with success and no workbook.
    if (xls.m_handle == nullptr)
        return EOutcome::Inconsistent;
    unsigned int info = 0;
    // info counts only if the query succeeded; if it fails, reading goes on as for an unprotected
    // file.
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return EOutcome::Encrypted;
    unsigned int sheets = 0;
    code = freexl_get_info(xls.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (code != FREEXL_OK)
        return EOutcome::Failed;
    if (sheets == 0)
        return EOutcome::NoWorksheet;
    code = freexl_select_active_worksheet(xls.m_handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(xls.m_handle, &rows, &columns);
    if (code != FREEXL_OK)
        return EOutcome::Failed;
    // A refusal is the caller's own decision and no error here, so the caller has to remember why
    // it refused.
    if (!dimension(rows, columns))
        return EOutcome::Read;
    const unsigned short readColumns = columns < columnsWanted ? columns : columnsWanted;
    SCell out;
    for (unsigned int r = 0; r < rows; ++r)
    {
        for (unsigned short c = 0; c < readColumns; ++c)
        {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.m_handle, r, c, &value) != FREEXL_OK)
                continue;
            // out is reused from cell to cell. Only the text is cleared, so integer and number may
            // be left from an earlier cell, and kind tells which field counts.
            out.row = r;
            out.column = c;
            out.text.clear();
            switch (value.type)
            {
            case FREEXL_CELL_INT:
                out.kind = SCell::Int;
                out.integer = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                out.kind = SCell::Double;
                out.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.kind = SCell::Text;
                if (value.value.text_value != nullptr)
                    out.text = value.value.text_value;
                break;
            default:
                out.kind = SCell::Other;
                break;
            }
            if (!cell(out))
                return EOutcome::Read;
        }
    }
    return EOutcome::Read;
}

#ifndef _WIN32
// What the child sends: a tag byte, then the fields in the machine's own byte order.
enum ETag : char
{
    kTagDimension = 'D',
    kTagCell = 'C',
    kTagEnd = 'Z',
};

class CPipeWriter
{
public:
    explicit CPipeWriter(int fd) : m_fd(fd) {}
    template <typename T> void Put(const T& value)
    {
        Append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void Append(const char* data, size_t size)
    {
        m_buffer.append(data, size);
        // Gathers small fields into writes of about 64 KB; what stays below that needs a final
        // Flush().
        if (m_buffer.size() >= 65536)
            Flush();
    }
    bool Flush()
    {
        size_t done = 0;
        while (done < m_buffer.size())
        {
            const ssize_t n = write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1); // the parent stopped reading
            done += static_cast<size_t>(n);
        }
        m_buffer.clear();
        return true;
    }

private:
    int m_fd;
    std::string m_buffer;
};

// Ends through _exit(), which skips the exit handlers and the stdio buffers copied from the
// parent. With SIGPIPE ignored, a closed pipe shows up as a failed write() in Flush(), which then
// ends the child with status 1.
[[noreturn]] void Child(int fd, const std::string& path, uint16_t columnsWanted)
{
    // The child dies of what ends the program, instead of running the program's own handlers.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    CPipeWriter out(fd);
    int code = 0;
    const EOutcome outcome = Run(
        path, columnsWanted,
        [&](uint32_t rows, uint16_t columns)
        {
            // Makes 1 + 4 + 2 = 7 bytes, as ETag is based on char. The callbacks return true
            // because the parent's answer does not come back here; after a refusal the parent
            // kills the child.
            out.Put(kTagDimension);
            out.Put(rows);
            out.Put(columns);
            return true;
        },
        [&](const SCell& cell)
        {
            // Order and types of these fields must match the reads for kTagCell in
            // ReadFirstSheet(). integer and number are sent whatever the kind, so that the layout
            // stays the same.
            out.Put(kTagCell);
            out.Put(cell.row);
            out.Put(cell.column);
            out.Put(cell.kind);
            out.Put(cell.integer);
            out.Put(cell.number);
            out.Put(static_cast<uint32_t>(cell.text.size()));
            out.Append(cell.text.data(), cell.text.size());
            return true;
        },
        code);
    out.Put(kTagEnd);
    out.Put(static_cast<int32_t>(outcome));
    out.Put(static_cast<int32_t>(code));
    out.Flush();
    _exit(0);
}

// Takes the child's messages apart as they arrive.
class CPipeReader
{
public:
    void Add(const char* data, size_t size) { m_data.append(data, size); }
    template <typename T> bool Get(T& value)
    {
        // A field is taken whole or not at all. m_pos never passes the end of the data, so the
        // subtraction cannot wrap.
        if (m_data.size() - m_pos < sizeof value)
            return false;
        std::memcpy(&value, m_data.data() + m_pos, sizeof value);
        m_pos += sizeof value;
        return true;
    }
    bool GetBytes(std::string& out, size_t size)
    {
        if (m_data.size() - m_pos < size)
            return false;
        out.assign(m_data, m_pos, size);
        m_pos += size;
        return true;
    }
    // Mark() and Rewind() give back the fields of a message whose rest has not arrived. A mark is
    // void after Drop(), which moves the unread data to the front.
    size_t Mark() const { return m_pos; }
    void Rewind(size_t mark) { m_pos = mark; }
    void Drop()
    {
        m_data.erase(0, m_pos);
        m_pos = 0;
    }

private:
    std::string m_data;
    size_t m_pos = 0;
};
#endif
} // namespace

namespace XlsFreeXl
{
EOutcome ReadFirstSheet(const std::string& path, uint16_t columnsWanted,
                        const std::function<bool(uint32_t rows, uint16_t columns)>& dimension,
                        const std::function<bool(const SCell& cell)>& cell, int& code)
{
    code = 0;
#ifdef _WIN32
    return Run(path, columnsWanted, dimension, cell, code);
#else
    // Longer than any file under the size cap takes; a reader stuck in a loop of its own ends.
    constexpr auto kTimeLimit = std::chrono::seconds(60);
    int fds[2];
    // Without a pipe or a child the reading runs in-process, where neither the time limit nor the
    // shelter from a crash applies.
    if (pipe(fds) != 0)
        return Run(path, columnsWanted, dimension, cell, code);
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return Run(path, columnsWanted, dimension, cell, code);
    }
    if (pid == 0)
    {
        close(fds[0]);
        Child(fds[1], path, columnsWanted);
    }
    // The parent must give up its own writing end, or read() would not report the end of the data
    // once the child is gone.
    close(fds[1]);

    // One deadline covers the whole reading, however many waits it takes.
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    CPipeReader in;
    std::vector<char> buffer(65536);
    bool stopped = false;
    bool ended = false;
    bool timedOut = false;
    EOutcome outcome = EOutcome::ReaderDied;
    SCell item;
    while (!stopped && !ended)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            timedOut = true;
            break;
        }
        pollfd watch{fds[0], POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A wait that ran out returns to the deadline check at the top of the loop.
        if (ready <= 0)
            continue;
        const ssize_t got = read(fds[0], buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the child is gone
        in.Add(buffer.data(), static_cast<size_t>(got));
        for (;;)
        {
            const size_t mark = in.Mark();
            char tag = 0;
            if (!in.Get(tag))
                break;
            bool complete = false;
            if (tag == kTagDimension)
            {
                uint32_t rows = 0;
                uint16_t columns = 0;
                complete = in.Get(rows) && in.Get(columns);
                if (complete && !dimension(rows, columns))
                    stopped = true;
            }
            else if (tag == kTagCell)
            {
                uint32_t length = 0;
                complete = in.Get(item.row) && in.Get(item.column) && in.Get(item.kind) &&
                           in.Get(item.integer) && in.Get(item.number) && in.Get(length) &&
                           in.GetBytes(item.text, length);
                if (complete && !cell(item))
                    stopped = true;
            }
            else if (tag == kTagEnd)
            {
                int32_t result = 0;
                int32_t error = 0;
                complete = in.Get(result) && in.Get(error);
                if (complete)
                {
                    outcome = static_cast<EOutcome>(result);
                    code = error;
                    ended = true;
                }
            }
            else
            {
                stopped = true; // not a message the child sends
                break;
            }
            if (!complete)
            {
                // If 5 of the 7 bytes of a dimension message are here, tag and rows can be read
                // but columns cannot; going back to mark keeps all 5 for the next round. The
                // callbacks run only on complete messages, so none is delivered twice.
                in.Rewind(mark);
                break;
            }
            if (stopped || ended)
                break;
        }
        in.Drop();
    }
    close(fds[0]);
    // Without an end message the child may still be working or stuck, and waitpid() would wait for
    // it. It is waited for in either case, so that no zombie stays behind.
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Tested before the exit status, because a child killed after a refusal or a timeout would
    // otherwise look like one that died by itself.
    if (stopped)
        return EOutcome::Read;
    if (timedOut)
        return EOutcome::TimedOut;
    // The end message alone is not enough: the child must also have exited with 0.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return EOutcome::ReaderDied;
    return outcome;
#endif
}
} // namespace XlsFreeXl
