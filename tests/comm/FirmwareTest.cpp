// S-record reading into blocks, and the firmware upload over a scripted boot loader.
#include "DRAXOComm/CommStrings.h"
#include "DRAXOComm/FirmwareFile.h"
#include "DRAXOComm/TextProgressCtrl.h"
#include "LinkHelpers.h"
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// One S-record before it is turned into text. The type digit also sets the address width: 2 bytes
// for '1', 3 for '2' and 4 for '3'.
struct SRec
{
    char type;
    std::uint32_t address;
    Bytes data;
};

// Pads with zeros to the given width but never cuts, so a value too big for its field would
// lengthen the line and shift what follows.
std::string Hex(std::uint32_t v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// Writes a record with a correct count and checksum. The count covers address, data and the
// checksum byte, so 16 data bytes in an S2 record give 16 + 3 + 1 = 20, written 14. The checksum
// is the inverted low byte of the sum of count, address and data bytes: for S804000000 the sum is
// 4, which gives FB. The count has two hex digits, so an S2 record can hold at most 251 data
// bytes.
std::string RecordLine(const SRec& r)
{
    const int addrBytes = r.type == '1' ? 2 : r.type == '2' ? 3 : 4;
    const std::uint32_t count = static_cast<std::uint32_t>(r.data.size()) + addrBytes + 1;
    unsigned sum = count;
    for (int i = 0; i < addrBytes; ++i)
        sum += (r.address >> (8 * i)) & 0xFF;
    std::string line = std::string("S") + r.type + Hex(count, 2) + Hex(r.address, addrBytes * 2);
    for (std::uint8_t b : r.data)
    {
        line += Hex(b, 2);
        sum += b;
    }
    return line + Hex(~sum & 0xFF, 2);
}

// Consecutive S2 records of recSize bytes from the given address covering the image.
std::vector<SRec> Records(std::uint32_t address, const Bytes& image, std::size_t recSize)
{
    std::vector<SRec> recs;
    for (std::size_t at = 0; at < image.size(); at += recSize)
    {
        // The last record takes what remains: 241 bytes in sixteens make 15 full records and one
        // of a single byte.
        const std::size_t n = std::min(recSize, image.size() - at);
        recs.push_back({'2', address + static_cast<std::uint32_t>(at),
                        Bytes(image.begin() + static_cast<long>(at),
                              image.begin() + static_cast<long>(at + n))});
    }
    return recs;
}

// Values stay within 0..250, so 0xFF never occurs and filler or padding can't be mistaken for
// image data. The sequence repeats after 251 bytes, not 240, so swapped or repeated blocks also
// show. Seed 1 starts 1, 32, 63.
Bytes Pattern(std::size_t n, unsigned seed = 1)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 31 + seed) % 251);
    return b;
}

// Writes the lines to a uniquely named file and removes it on destruction. The suffix is part of
// the name on disk but not of Path(), because in the PLC case the code under test is given the
// bare path and has to find the .PLC file itself.
class TempFile
{
public:
    explicit TempFile(const std::vector<std::string>& lines, const std::string& suffix = "")
    {
        static std::atomic<int> counter{0};
        // The process id separates test processes running at the same time, and the counter
        // separates files within one process.
        m_path = ::testing::TempDir() + "fw-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++) + ".hex";
        // Binary mode keeps the CR LF endings exactly as written. The stream closes when the
        // constructor returns, so a reader opened afterwards sees the complete file.
        std::ofstream out(m_path + suffix, std::ios::binary);
        for (const std::string& l : lines)
            out << l << "\r\n";
        m_suffix = suffix;
    }
    ~TempFile() { std::remove((m_path + m_suffix).c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_suffix;
};

// Puts an S0 header before the records and, unless told otherwise, an S8 termination record after
// them.
std::vector<std::string> Lines(const std::vector<SRec>& recs, bool bTerminate = true)
{
    std::vector<std::string> lines = {"S00600004844521B"};
    for (const SRec& r : recs)
        lines.push_back(RecordLine(r));
    if (bTerminate)
        lines.push_back("S804000000FB");
    return lines;
}

struct Block
{
    Bytes data;
    std::uint8_t flags;
};

// Reads up to and including the block flagged FRAME_LAST. The guard stops after 10000 blocks, so a
// reader that never sets the flag fails the later comparisons instead of hanging the test.
std::vector<Block> ReadAll(CFirmwareFile& file)
{
    std::vector<Block> out;
    for (int guard = 0; guard < 10000; ++guard)
    {
        std::uint16_t len = 0;
        std::uint8_t flags = 0;
        std::uint32_t pct = 0;
        const std::uint8_t* p = file.NextBlock(&len, &flags, &pct);
        // Copies the bytes before the next call, since p points to storage this function doesn't
        // own.
        out.push_back({Bytes(p, p + len), flags});
        if (flags & FRAME_LAST)
            break;
    }
    return out;
}

Bytes Joined(const std::vector<Block>& blocks)
{
    Bytes all;
    for (const Block& b : blocks)
        all.insert(all.end(), b.data.begin(), b.data.end());
    return all;
}
} // namespace

// One input file with the blocks expected from it. The lengths and flags pin down where the blocks
// are split, while image pins down the bytes, filler included.
struct ReaderCase
{
    const char* name;
    std::vector<std::string> lines;
    bool plc;
    std::vector<std::pair<std::size_t, std::uint8_t>> blocks; // length, flags
    Bytes image;
};

// gtest calls this to describe a parameter; without it a failure would show a raw byte dump. It is
// found through the parameter's type, so it has to stay in the same namespace as ReaderCase.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Reader : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(Reader, DeliversTheImageInBlocks)
{
    const ReaderCase& c = GetParam();
    TempFile file(c.lines, c.plc ? ".PLC" : "");
    // Blocks may hold up to 240 bytes. The path goes in without the suffix in both variants.
    CFirmwareFile reader(file.Path(), 240, c.plc);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_FALSE(reader.IsBadStart());
    const std::vector<Block> blocks = ReadAll(reader);
    // Must be an ASSERT, as the loop indexes c.blocks with positions taken from blocks.
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(blocks[i].data.size(), c.blocks[i].first) << "block " << i;
        EXPECT_EQ(blocks[i].flags, c.blocks[i].second) << "block " << i;
    }
    EXPECT_EQ(Joined(blocks), c.image);
}

namespace
{
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The sizes sit around the block limit: 480 is exactly two blocks, 241 one byte more than a block,
// and 224 stops 16 bytes short of one. The different seeds keep neighbouring pieces
// distinguishable.
const Bytes P480 = Pattern(480);
const Bytes P241 = Pattern(241);
const Bytes A16 = Pattern(16, 3);
const Bytes B16 = Pattern(16, 5);
const Bytes P224 = Pattern(224, 7);

// The data ends at offset 224 and resumes at 256, a gap of 32 bytes across the limit at 240.
// Sixteen filler bytes complete the first block, and the other sixteen open the second, followed
// by B16, which makes it 32 long.
std::vector<std::string> GapAcrossBoundary(bool bTerminate)
{
    std::vector<SRec> recs = Records(FIRMWARE_BASE, P224, 16);
    recs.push_back({'2', FIRMWARE_BASE + 0x100, B16});
    return Lines(recs, bTerminate);
}

// Mixes what a tolerant reader should accept or skip: comments, an empty line, a lower-case S3
// record, an S5 record without image data, and a data record after the termination. Reading that
// last one too would give 48 bytes instead of 32.
std::vector<std::string> MixedLines()
{
    std::vector<std::string> lines = {"; made by hand", "", "S00600004844521B"};
    std::string first = RecordLine({'3', FIRMWARE_BASE, A16});
    // The cast is needed because tolower is undefined for negative char values.
    for (char& ch : first)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    lines.push_back(first);
    lines.push_back("S5030001FB");
    lines.push_back("# between records");
    lines.push_back(RecordLine({'2', FIRMWARE_BASE + 16, B16}));
    lines.push_back("S804000000FB");
    lines.push_back(RecordLine({'2', FIRMWARE_BASE + 32, A16})); // after the end: ignored
    return lines;
}
} // namespace

// In the exact 480 case the second full block must already carry FRAME_LAST, so the reader has to
// know that nothing follows instead of sending an empty block later. The gap inside a block gives
// 16 + 16 filler + 16 = 48 bytes. With records of 100, two fit and a third would reach 300, above
// 240, so that block ends at 200: records are not split between blocks.
INSTANTIATE_TEST_SUITE_P(
    Files, Reader,
    ::testing::Values(ReaderCase{"Exactly480InSixteens",
                                 Lines(Records(FIRMWARE_BASE, P480, 16)),
                                 false,
                                 {{240, FRAME_FIRST}, {240, FRAME_LAST}},
                                 P480},
                      ReaderCase{"OneByteOverABlock",
                                 Lines(Records(FIRMWARE_BASE, P241, 16)),
                                 false,
                                 {{240, FRAME_FIRST}, {1, FRAME_LAST}},
                                 P241},
                      ReaderCase{"GapInsideABlockIsFilled",
                                 Lines({{'2', FIRMWARE_BASE, A16}, {'2', FIRMWARE_BASE + 32, B16}}),
                                 false,
                                 {{48, FRAME_FIRST | FRAME_LAST}},
                                 Concat({A16, Bytes(16, 0xFF), B16})},
                      ReaderCase{"GapAcrossABlockBoundary",
                                 GapAcrossBoundary(true),
                                 false,
                                 {{240, FRAME_FIRST}, {32, FRAME_LAST}},
                                 Concat({P224, Bytes(32, 0xFF), B16})},
                      ReaderCase{"NoTerminationRecord",
                                 GapAcrossBoundary(false),
                                 false,
                                 {{240, FRAME_FIRST}, {32, FRAME_LAST}},
                                 Concat({P224, Bytes(32, 0xFF), B16})},
                      ReaderCase{"LowerCaseAndForeignLines",
                                 MixedLines(),
                                 false,
                                 {{32, FRAME_FIRST | FRAME_LAST}},
                                 Concat({A16, B16})},
                      ReaderCase{"PlcFromAddressZero",
                                 Lines({{'1', 0, A16}, {'1', 16, B16}}),
                                 true,
                                 {{32, FRAME_FIRST | FRAME_LAST}},
                                 Concat({A16, B16})},
                      // Records whose count leaves no data bytes, the very first one included.
                      ReaderCase{"RecordsWithoutDataBytes",
                                 Lines({{'2', FIRMWARE_BASE, {}},
                                        {'2', FIRMWARE_BASE, A16},
                                        {'2', FIRMWARE_BASE + 16, {}},
                                        {'2', FIRMWARE_BASE + 16, B16}}),
                                 false,
                                 {{32, FRAME_FIRST | FRAME_LAST}},
                                 Concat({A16, B16})},
                      ReaderCase{"RecordsThatDoNotFitEndTheBlockEarly",
                                 Lines(Records(FIRMWARE_BASE, Pattern(300), 100)),
                                 false,
                                 {{200, FRAME_FIRST}, {100, FRAME_LAST}},
                                 Pattern(300)}),
    [](const auto& p) { return std::string(p.param.name); });

// A bad start is separate from a failed open: the file opens, but its first data lies 16 bytes
// past the expected address. Plain tests can share the suite name because the parameterised ones
// run as Files/Reader.
TEST(Reader, WrongStartAddressIsABadStart)
{
    TempFile file(Lines({{'2', FIRMWARE_BASE + 0x10, A16}}));
    CFirmwareFile reader(file.Path(), 240, false);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.IsBadStart());
}

TEST(Reader, FileWithoutDataIsABadStart)
{
    // Header and termination only, so there is no first data address to check.
    TempFile file({"S00600004844521B", "S804000000FB"});
    CFirmwareFile reader(file.Path(), 240, false);
    EXPECT_TRUE(reader.IsBadStart());
}

TEST(Reader, MissingFileIsReportedThroughTheCallback)
{
    std::vector<std::string> messages;
    CFirmwareFile reader("/nonexistent/fw.hex", 240, false,
                         [&](const std::string& s) { messages.push_back(s); });
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to open /nonexistent/fw.hex file"});
}

TEST(Reader, ImageLengthComesFromTheFirstTwoBytes)
{
    // The high byte comes first: 0x01, 0x02 gives 1 * 256 + 2 = 258. The third byte must not
    // count.
    TempFile file(Lines({{'2', FIRMWARE_BASE, {0x01, 0x02, 0x03}}}));
    CFirmwareFile reader(file.Path(), 240, false);
    EXPECT_EQ(reader.GetImageLength(), 0x0102);
}

namespace
{
// Records calls instead of drawing. The range starts at -1, -1 so that a SetRange(0, 100) can't be
// confused with no call at all.
class CRecordingProgress final : public CTextProgressCtrl
{
public:
    void SetRange(int lo, int hi) override { range = {lo, hi}; }
    void SetPos(int p) override { positions.push_back(p); }
    void SetStep(int) override {}
    void StepIt() override {}
    void SetShowText(bool) override {}
    void SetWindowText(const std::string& s) override { texts.push_back(s); }
    std::pair<int, int> range{-1, -1};
    std::vector<int> positions;
    std::vector<std::string> texts;
};

// A boot loader that accepts every block except the one numbered reject (1-based), if any,
// which it refuses with the error number byError.
class Upload : public ::testing::Test
{
protected:
    // Connects the link to a peer on a pseudo terminal; call it before any upload. The peer counts
    // requests from 0 and reject counts from 1, so a reject of 0 refuses nothing. The handler
    // outlives this function, hence the captures by value.
    void Start(std::size_t reject = 0, std::uint8_t byError = 10)
    {
        m_peer = std::make_unique<CScriptedPeer>(CScriptedPeer::EMedium::Pty,
                                                 [reject, byError](const Bytes& rq, std::size_t i)
                                                 {
                                                     if (reject != 0 && i + 1 == reject)
                                                         return std::vector<Bytes>{
                                                             ErrorReplyTo(rq, byError)};
                                                     return std::vector<Bytes>{ReplyTo(rq, {1})};
                                                 });
        // Short ticks keep waits and retries brief.
        m_comm.SetTickMs(4);
        m_comm.SetMessageCallback([this](const std::string& s) { m_messages.push_back(s); });
        ASSERT_EQ(m_comm.OpenCOMPortPath(m_peer->DevicePath()), COMM_OK);
    }

    // The payload of every firmware frame: [sequence][flags][count][count bytes].
    std::vector<Block> Frames() const
    {
        // Turns the recorded requests back into blocks, checking on the way that each is a
        // firmware frame whose count byte agrees with its length. The sequence byte is left out,
        // so a test that cares reads it from the raw request at index 5.
        std::vector<Block> out;
        for (const Bytes& rq : m_peer->Requests())
        {
            EXPECT_EQ(rq[4], MSG_FIRMWARE_DATA);
            const Bytes d = DataOf(rq);
            EXPECT_EQ(d.size(), static_cast<std::size_t>(d[2]) + 3);
            out.push_back({Bytes(d.begin() + 3, d.end()), d[1]});
        }
        return out;
    }

    // Members are destroyed in reverse order, so the link goes away before the peer it is
    // connected to.
    std::unique_ptr<CScriptedPeer> m_peer;
    CSerialComm m_comm;
    std::vector<std::string> m_messages;
};
} // namespace

TEST_F(Upload, OddImageReachesTheDeviceWholeInEvenBlocks)
{
    Start();
    TempFile file(Lines(Records(FIRMWARE_BASE, P241, 16)));
    CRecordingProgress progress;
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), &progress, false), COMM_OK);
    const std::vector<Block> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].flags, FRAME_FIRST);
    EXPECT_EQ(frames[0].data.size(), 240u);
    EXPECT_EQ(frames[1].flags, FRAME_LAST);
    // The image's last byte stands alone in the second block, so a 0xFF is added to make the count
    // even.
    EXPECT_EQ(frames[1].data, (Bytes{P241[240], 0xFF}));
    EXPECT_EQ(m_peer->Requests()[0][5], 1) << "sequence";
    EXPECT_EQ(m_peer->Requests()[1][5], 2) << "sequence";
    EXPECT_EQ(progress.range, std::make_pair(0, 100));
    EXPECT_EQ(progress.positions.front(), 0);
}

TEST_F(Upload, OddBlocksInsideTheImageHandTheirLastByteOn)
{
    Start();
    // 11-byte records fill 231 bytes of a block, an odd count.
    const Bytes image = Pattern(484);
    // 231 is 21 * 11, and a 22nd record would need 242 bytes. The reader's blocks are thus 231,
    // 231 and 22 bytes, and the odd byte of one has to travel with the next. The total of 484 is
    // even, so no padding may appear at the end.
    TempFile file(Lines(Records(FIRMWARE_BASE, image, 11)));
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), nullptr, false), COMM_OK);
    const std::vector<Block> frames = Frames();
    ASSERT_GE(frames.size(), 3u);
    for (const Block& f : frames)
    {
        EXPECT_EQ(f.data.size() % 2, 0u);
        EXPECT_LE(f.data.size(), MAX_CHUNK);
    }
    EXPECT_EQ(frames.front().flags, FRAME_FIRST);
    EXPECT_EQ(frames.back().flags, FRAME_LAST);
    // Comparing the joined bytes catches a held byte that is lost, doubled or put in the wrong
    // place.
    EXPECT_EQ(Joined(frames), image);
}

TEST_F(Upload, HeldByteBeforeAFullLastBlockGetsOneMoreFrame)
{
    Start();
    // A first block of 231 bytes (the next record does not fit), then two records of 120 bytes
    // that end the image: the held byte, 240 bytes and the pad are more than one frame holds.
    const Bytes head = Pattern(231);
    const Bytes tail = Pattern(240, 9);
    std::vector<SRec> recs = Records(FIRMWARE_BASE, head, 11);
    // The tail starts right behind the head, at offset 231, so there is no gap and no filler: the
    // single 0xFF at the end can only be the pad.
    for (const SRec& r : Records(FIRMWARE_BASE + 231, tail, 120))
        recs.push_back(r);
    TempFile file(Lines(recs));
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), nullptr, false), COMM_OK);
    const std::vector<Block> frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    // 231 bytes go out as 230 with one held. That byte and the 240 that follow make 241, of which
    // 240 fit, and the last one leaves with the pad as a frame of 2. In total 230 + 240 + 2 = 472,
    // which is 471 image bytes plus one.
    EXPECT_EQ(frames[0].data.size(), 230u);
    EXPECT_EQ(frames[1].data.size(), 240u);
    EXPECT_EQ(frames[2].data.size(), 2u);
    EXPECT_EQ(frames[0].flags, FRAME_FIRST);
    EXPECT_EQ(frames[1].flags, 0);
    // FRAME_LAST has to move from the image's last block to the additional frame; set on the
    // second one, it would announce the end too early.
    EXPECT_EQ(frames[2].flags, FRAME_LAST);
    EXPECT_EQ(Joined(frames), Concat({head, tail, Bytes{0xFF}}));
}

TEST_F(Upload, RejectedBlockStopsWith26)
{
    // 720 bytes make three blocks, so a refusal of the second leaves one that must not be sent.
    Start(2);
    TempFile file(Lines(Records(FIRMWARE_BASE, Pattern(720), 16)));
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), nullptr, false), COMM_FILE_OPEN_FAILED);
    EXPECT_EQ(m_peer->Requests().size(), 2u) << "no block after the rejected one";
    // The refusal is reported through the return value alone; the link's status goes back to idle,
    // ready for the next call.
    EXPECT_EQ(m_comm.GetCommErrorCode(), COMM_IDLE);
}

// The device's number 27 is the link's running status. The upload waits while the status reads
// 27, so, taken as is, it would never end. Once the block's call has been collected, the idle
// callback should not run again; if it does, the test records it and ends the wait itself.
TEST_F(Upload, RefusalNumbered27EndsTheUploadLikeAnyOther)
{
    Start(1, 27);
    TempFile file(Lines(Records(FIRMWARE_BASE, Pattern(480), 16)));
    bool bWaitedAfterTheEnd = false;
    m_comm.SetIdleCallback(
        [&]
        {
            // No worker means that the block's call is over, so being called in this state shows
            // that the upload is still waiting. Setting the status to idle by hand turns an
            // endless loop into a failed expectation.
            if (!m_comm.HasWorker())
            {
                bWaitedAfterTheEnd = true;
                m_comm.m_dwCommErrorCode = COMM_IDLE;
            }
        });
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), nullptr, false), COMM_FILE_OPEN_FAILED);
    EXPECT_FALSE(bWaitedAfterTheEnd) << "the upload kept waiting for a call that had ended";
    EXPECT_EQ(m_peer->Requests().size(), 1u);
    EXPECT_EQ(m_comm.GetCommErrorCode(), COMM_IDLE);
}

TEST_F(Upload, WrongStartGives25MissingFileGives26NothingSent)
{
    Start();
    TempFile bad(Lines({{'2', FIRMWARE_BASE + 0x10, A16}}));
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(bad.Path(), nullptr, false),
              COMM_START_ADDRESS_MISMATCH);
    EXPECT_EQ(m_comm.UploadDriverExecToPanel("/nonexistent/fw.hex", nullptr, false),
              COMM_FILE_OPEN_FAILED);
    // Both files are rejected before the first frame, so the device never sees the start of an
    // upload that can't be completed.
    EXPECT_TRUE(m_peer->Requests().empty());
    // One message for two failures: the wrong start address is reported by its return code only.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Unable to open /nonexistent/fw.hex file");
}

TEST_F(Upload, PlcVariantReadsThePlcFile)
{
    Start();
    const Bytes image = Pattern(33);
    // The file on disk ends in .PLC while the upload gets the path without it. Its 33 bytes fit
    // one block with an odd count, and no pad byte is added in this variant.
    TempFile file(Lines(Records(PLC_BASE, image, 11)), ".PLC");
    EXPECT_EQ(m_comm.UploadDriverExecToPanel(file.Path(), nullptr, true), COMM_OK);
    EXPECT_EQ(Joined(Frames()), image) << "odd blocks go out as they are";
}

TEST(UploadCancel, AbortFromTheIdleCallbackEndsTheUploadWith26)
{
    // Accepts the first block and never answers the second.
    CScriptedPeer peer(
        CScriptedPeer::EMedium::Pty, [](const Bytes& rq, std::size_t i)
        { return i == 0 ? std::vector<Bytes>{ReplyTo(rq, {1})} : std::vector<Bytes>{}; });
    CSerialComm comm; // real ticks: without the abort the second block would wait ~9 s
    ASSERT_EQ(comm.OpenCOMPortPath(peer.DevicePath()), COMM_OK);
    TempFile file(Lines(Records(FIRMWARE_BASE, Pattern(720), 16)));
    CRecordingProgress progress;
    // Runs while the upload waits for a reply. Two recorded requests mean that the second block
    // has arrived and will stay unanswered, which is the moment to abort.
    comm.SetIdleCallback(
        [&]
        {
            // What a Cancel button does while the program serves its events.
            if (peer.Requests().size() >= 2)
                comm.AbortCommunication();
        });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.UploadDriverExecToPanel(file.Path(), &progress, false), COMM_FILE_OPEN_FAILED);
    // Well below the wait without an abort, so a cancel that only took effect after the time-out
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // The abort also has to prevent repeats of the unanswered block.
    EXPECT_EQ(peer.Requests().size(), 2u);

    // While the second block was in flight the bar showed 480 bytes against the file's estimate.
    const auto estimate = static_cast<std::uint32_t>(
        static_cast<double>(std::filesystem::file_size(file.Path())) * 0.36363636363636365);
    // The file holds 45 record lines of 46 bytes, 18 bytes of header and 14 of termination, 2102
    // in all. The estimate is then 764 and the result 48000 / 764 = 62, with the division rounding
    // down.
    const std::uint32_t percent = 480u * 100u / estimate;
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.back(), std::to_string(percent) + "%");
    // The estimate can fall below the real size, so the bar position is capped at 100 while the
    // text shows the uncapped figure.
    EXPECT_EQ(progress.positions.back(), static_cast<int>(std::min(percent, 100u)));
}

TEST(UploadCancel, AbortAndReleaseFromTheIdleCallbackEndUploadAndLeaveTheLinkReset)
{
    CScriptedPeer peer(
        CScriptedPeer::EMedium::Pty, [](const Bytes& rq, std::size_t i)
        { return i == 0 ? std::vector<Bytes>{ReplyTo(rq, {1})} : std::vector<Bytes>{}; });
    CSerialComm comm;
    ASSERT_EQ(comm.OpenCOMPortPath(peer.DevicePath()), COMM_OK);
    TempFile file(Lines(Records(FIRMWARE_BASE, Pattern(720), 16)));
    int calls = 0;
    // Releases the medium from inside the wait, so the upload has to cope with the link closing
    // underneath it when the callback returns. The IsPortOpen check makes the cancel happen once
    // even if the callback is called again.
    comm.SetIdleCallback(
        [&]
        {
            ++calls;
            // A dialog's Cancel: abort, then release the medium, while the block is in flight.
            if (peer.Requests().size() >= 2 && comm.IsPortOpen())
            {
                // The order counts: the abort ends the running exchange before the medium it uses
                // is released.
                comm.AbortCommunication();
                comm.Free_CommunicationMedium();
            }
        });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.UploadDriverExecToPanel(file.Path(), nullptr, false), COMM_FILE_OPEN_FAILED);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(peer.Requests().size(), 2u) << "nothing after the cancel";
    EXPECT_FALSE(comm.IsPortOpen());
    // Together with the checks around it, this shows that no state of the cancelled upload
    // remains: port closed, worker gone, abort request cleared and status idle.
    EXPECT_FALSE(comm.HasWorker());
    EXPECT_FALSE(comm.IsAbortRequested());
    EXPECT_EQ(comm.GetCommErrorCode(), COMM_IDLE);
    // Without a progress control the idle callback must still run, or a dialog could never cancel.
    EXPECT_GT(calls, 0);
}
