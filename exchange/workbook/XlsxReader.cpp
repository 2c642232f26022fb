// The .xlsx side of WorkbookReader: the zip with libzip, its XML parts streamed through expat.
// Nothing holds a part whole: the sheet and the shared texts are read as they unpack, and the
// caps (rows, cells, texts) stop the reading the moment they are passed, so what a small zip
// claims costs no more memory than what a project can hold.

#include "TextUtil.h"
#include "WorkbookReader.h"
#include "WorkbookTexts.h"

#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct ZipCloser
{
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct ParserFree
{
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Writers put namespace prefixes on the names ("x:row", "r:id") or not; only the local name counts.
const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const char* name, const char* local)
{
    return std::strcmp(LocalName(name), local) == 0;
}

// The value of attribute `local` (unprefixed, or with `prefixed` any prefix); null when absent.
const char* Attribute(const char** attributes, const char* local, bool prefixed = false)
{
    // Expat passes attributes as name, value, name, value and then a null, hence the step of two.
    // The parser is created without namespace handling, so declarations arrive here too, and a
    // search for plain "r" must not take "xmlns:r".
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const bool hasPrefix = std::strchr(attributes[i], ':') != nullptr;
        if (hasPrefix == prefixed && Is(attributes[i], local))
            return attributes[i + 1];
    }
    return nullptr;
}

std::string TooLarge(const char* what)
{
    return StrFormat(WorkbookText::TooLarge, what);
}

std::string Damaged(const std::string& what)
{
    return StrFormat(WorkbookText::Damaged, what.c_str());
}

// What a part's elements mean to the reader. A handler that sets `m_error` stops the parse.
class CPartHandler
{
public:
    virtual ~CPartHandler() = default;
    virtual void Start(const char* name, const char** attributes) = 0;
    virtual void End(const char* name) = 0;
    virtual void Text(const char* text, int length) = 0;

    // Empty while all is well. The expat callbacks test it after calling the handler and stop the
    // parser, and ParsePart then reports it in preference to expat's own message.
    std::string m_error;
    // Nesting depth of the element being read: 1 for the root.
    int m_nDepth = 0;
};

struct SParse
{
    XML_ParserStruct* parser;
    CPartHandler* handler;
};

// No part of a workbook nests this deep; the parser keeps every open element, so a part of
// nothing but opening tags would otherwise cost memory by the million.
constexpr int kMaxDepth = 100;

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* parse = static_cast<SParse*>(data);
    // Counted before the handler runs, so that it sees 1 for the root; the 101st open level is
    // refused without reaching it.
    if (++parse->handler->m_nDepth > kMaxDepth)
        parse->handler->m_error = Damaged("elements nested more than 100 deep");
    else
        parse->handler->Start(name, attributes);
    if (!parse->handler->m_error.empty())
        XML_StopParser(parse->parser, XML_FALSE);
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    auto* parse = static_cast<SParse*>(data);
    // The handler runs before the depth drops, so an element's End sees the same m_nDepth as its
    // Start. The handlers' tests on depth rely on that.
    parse->handler->End(name);
    --parse->handler->m_nDepth;
    if (!parse->handler->m_error.empty())
        XML_StopParser(parse->parser, XML_FALSE);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto* parse = static_cast<SParse*>(data);
    parse->handler->Text(text, length);
    if (!parse->handler->m_error.empty())
        XML_StopParser(parse->parser, XML_FALSE);
}

// A workbook part needs no document type, and one could declare entities that expand a few
// bytes into gigabytes.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto* parse = static_cast<SParse*>(data);
    parse->handler->m_error = Damaged("a document type declaration, which no workbook part has");
    XML_StopParser(parse->parser, XML_FALSE);
}

// Streams one part of the zip through `handler`, at most WorkbookReader::kMaxPartBytes unpacked
// whatever the zip's directory claims. `missing` tells a part that is not there from one that
// cannot be read.
bool ParsePart(zip_t* zip, const std::string& name, CPartHandler& handler, std::string& error,
               bool& missing)
{
    missing = false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, name.c_str(), 0, &stat) != 0)
    {
        // `error` stays untouched here: the caller decides whether a missing part matters.
        missing = true;
        return false;
    }
    // An early refusal by the declared size, where the zip gives one. The count kept in the loop
    // below still holds when this figure is too small.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > WorkbookReader::kMaxPartBytes)
    {
        error = TooLarge(name.c_str());
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(zip, name.c_str(), 0));
    if (!file)
    {
        error = Damaged(name + ": " + zip_strerror(zip));
        return false;
    }
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
    {
        error = "not enough memory";
        return false;
    }
    SParse parse{parser.get(), &handler};
    XML_SetUserData(parser.get(), &parse);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);

    std::vector<char> buffer(65536);
    size_t total = 0;
    for (;;)
    {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0)
        {
            error = Damaged(name + ": " + zip_file_strerror(file.get()));
            return false;
        }
        // The cap is tested before the bytes are parsed, so the handler gets nothing from the read
        // that passes it.
        total += static_cast<size_t>(got);
        if (total > WorkbookReader::kMaxPartBytes)
        {
            error = TooLarge(name.c_str());
            return false;
        }
        // A read of zero bytes is the end. The empty last call to XML_Parse, with its final flag
        // set, is what reports a part that breaks off inside an element.
        const bool last = got == 0;
        if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(got), last) !=
            XML_STATUS_OK)
        {
            // A parser stopped from a callback fails with no more than "parsing aborted", so the
            // handler's own reason goes first.
            if (!handler.m_error.empty())
                error = handler.m_error;
            else
                error = Damaged(name + ": " + XML_ErrorString(XML_GetErrorCode(parser.get())));
            return false;
        }
        if (last)
            return true;
    }
}

// The workbook's list of sheets and the relations that say which part each one is.
class CWorkbookList : public CPartHandler
{
public:
    void Start(const char* name, const char** attributes) override
    {
        // workbook / sheets / sheet
        if (m_nDepth == 2)
            m_bInSheets = Is(name, "sheets");
        else if (m_nDepth == 3 && m_bInSheets && Is(name, "sheet") &&
                 m_ids.size() < WorkbookReader::kMaxZipEntries)
        {
            // The relationship id carries a prefix, as in r:id="rId3". The list keeps the
            // workbook's order of sheets, by which FindParts decides which worksheet is the first.
            const char* id = Attribute(attributes, "id", true);
            m_ids.push_back(id ? id : "");
        }
    }
    void End(const char*) override
    {
        if (m_nDepth == 2)
            m_bInSheets = false;
    }
    void Text(const char*, int) override {}

    std::vector<std::string> m_ids;

private:
    bool m_bInSheets = false;
};

// Collects the relations directly under the root, in file order. Past kMaxZipEntries further ones
// are skipped quietly rather than failing the part.
class CRelations : public CPartHandler
{
public:
    struct SRelation
    {
        std::string id, type, target;
    };
    void Start(const char* name, const char** attributes) override
    {
        if (m_nDepth != 2 || !Is(name, "Relationship") ||
            m_relations.size() >= WorkbookReader::kMaxZipEntries)
            return;
        const char* id = Attribute(attributes, "Id");
        const char* type = Attribute(attributes, "Type");
        const char* target = Attribute(attributes, "Target");
        m_relations.push_back({id ? id : "", type ? type : "", target ? target : ""});
    }
    void End(const char*) override {}
    void Text(const char*, int) override {}

    std::vector<SRelation> m_relations;
};

// The text of a shared or inline string item: its own <t>, or the <t> of each run; the phonetic
// hints (<rPh>) are not part of it. Fed the elements below the item, `depth` 1 for its children.
class CStringItem
{
public:
    void Reset()
    {
        m_text.clear();
        m_bInText = false;
        m_bInRun = false;
        m_bRunHadText = false;
    }
    void Start(int depth, const char* name)
    {
        // A direct child is either the text itself or a run. Any other child clears both flags, so
        // a <t> below it is not taken: a run "Ab", a phonetic hint and a run "c" give "Abc".
        if (depth == 1)
        {
            m_bInText = Is(name, "t");
            m_bInRun = Is(name, "r");
            m_bRunHadText = false;
        }
        else if (depth == 2 && m_bInRun && !m_bRunHadText && Is(name, "t"))
        {
            m_bInText = true;
        }
    }
    void End(int depth)
    {
        if (depth == 1)
        {
            m_bInText = false;
            m_bInRun = false;
        }
        else if (depth == 2 && m_bInText)
        {
            m_bInText = false;
            // Only the first <t> of a run counts; the flag is cleared when the item's next child
            // starts.
            m_bRunHadText = true;
        }
    }
    void Text(const char* text, int length)
    {
        if (m_bInText)
            m_text.append(text, static_cast<size_t>(length));
    }

    std::string m_text;

private:
    bool m_bInText = false;
    bool m_bInRun = false;
    bool m_bRunHadText = false;
};

// A shared text as the cells take it: trimmed and in Latin-1, stored once in the sheet's pool.
struct SSharedText
{
    CWorkbookSheet::STextRef ref;
    // False when the text has no Latin-1 form; `ref` is then left at its default and must not be
    // used. It becomes an error only when a cell names the text, so an unused one does not fail
    // the workbook.
    bool latin1 = true;
};

// Builds m_texts with one entry per <si>, whose position is the index that cells of type "s" give.
// The texts go into the same sheet that CSheetCells fills later, so the stored references belong
// to that sheet's pool.
class CSharedStrings : public CPartHandler
{
public:
    explicit CSharedStrings(CWorkbookSheet& sheet) : m_sheet(sheet) {}

    void Start(const char* name, const char**) override
    {
        // sst / si / (t | r / t | rPh ...)
        if (m_nDepth == 2)
        {
            m_bInItem = Is(name, "si");
            if (m_bInItem)
            {
                if (m_texts.size() >= WorkbookReader::kMaxCells)
                {
                    m_error = TooLarge("too many texts");
                    return;
                }
                m_item.Reset();
            }
        }
        else if (m_bInItem && m_nDepth > 2)
        {
            m_item.Start(m_nDepth - 2, name);
        }
    }
    void End(const char*) override
    {
        if (m_nDepth == 2 && m_bInItem)
        {
            m_bInItem = false;
            SSharedText shared;
            std::string latin1;
            shared.latin1 = WorkbookCell::Latin1FromUtf8(WorkbookCell::Trim(m_item.m_text), latin1);
            if (shared.latin1)
                shared.ref = m_sheet.AddText(latin1);
            // Pushed even when the text is not Latin-1: leaving one out would shift the index of
            // the texts after it.
            m_texts.push_back(shared);
        }
        else if (m_bInItem && m_nDepth > 2)
        {
            m_item.End(m_nDepth - 2);
        }
    }
    void Text(const char* text, int length) override
    {
        if (m_bInItem)
            m_item.Text(text, length);
    }

    std::vector<SSharedText> m_texts;

private:
    CWorkbookSheet& m_sheet;
    CStringItem m_item;
    bool m_bInItem = false;
};

// "BC12" -> column 55, row 12. False for anything else.
bool ParseReference(const char* ref, uint32_t& row, uint32_t& column)
{
    uint64_t c = 0;
    uint64_t r = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p)
    {
        // Base 26 with A as 1: "BC" gives 2, then 2 * 26 + 3 = 55. Testing after each letter keeps
        // a long run of letters from overflowing. "XFD" makes exactly 16384 and passes, "XFE" does
        // not.
        c = c * 26 + static_cast<uint64_t>(*p - 'A' + 1);
        if (c > 16384)
            return false;
    }
    if (p == ref)
        return false;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        r = r * 10 + static_cast<uint64_t>(*p - '0');
        if (r > 0xFFFFFFFFu)
            return false;
    }
    // Refuses missing digits, anything after them, and row 0. The results are written only past
    // this point, so a failed call leaves the caller's values as they were.
    if (p == digits || *p != '\0' || r == 0)
        return false;
    row = static_cast<uint32_t>(r);
    column = static_cast<uint32_t>(c);
    return true;
}

std::string TooManyRows()
{
    return TooLarge(StrFormat("more than %u rows", CWorkbookSheet::kMaxRows).c_str());
}

// The worksheet's rows and cells, each cell stored as it closes.
class CSheetCells : public CPartHandler
{
public:
    CSheetCells(CWorkbookSheet& sheet, const std::vector<SSharedText>& shared)
        : m_sheet(sheet), m_shared(shared)
    {
    }

    void Start(const char* name, const char** attributes) override
    {
        // worksheet / sheetData / row / c / (v | is / ...)
        switch (m_nDepth)
        {
        case 2:
            m_bInData = Is(name, "sheetData");
            break;
        case 3:
            // Each level's flag depends on the one above, so a <row> outside sheetData, or a <c>
            // outside such a row, is passed over.
            m_bInRow = m_bInData && Is(name, "row");
            if (m_bInRow)
                StartRow(Attribute(attributes, "r"));
            break;
        case 4:
            m_bInCell = m_bInRow && Is(name, "c");
            if (m_bInCell)
                StartCell(attributes);
            break;
        case 5:
            if (!m_bInCell)
                break;
            // Only the first <v> of a cell is read. m_bHasValue outlasts the element and is set by
            // an empty <v/> too, which tells that from a cell with no value at all.
            m_bInValue = !m_bHasValue && Is(name, "v");
            m_bHasValue = m_bHasValue || m_bInValue;
            m_bInInline = !m_bHadInline && Is(name, "is");
            if (m_bInInline)
                m_item.Reset();
            break;
        default:
            if (m_bInInline && m_nDepth > 5)
                m_item.Start(m_nDepth - 5, name);
            break;
        }
    }

    void End(const char*) override
    {
        switch (m_nDepth)
        {
        case 2:
            m_bInData = false;
            break;
        case 3:
            m_bInRow = false;
            break;
        case 4:
            if (m_bInCell)
                EndCell();
            m_bInCell = false;
            break;
        case 5:
            m_bInValue = false;
            if (m_bInInline)
                m_bHadInline = true;
            m_bInInline = false;
            break;
        default:
            if (m_bInInline && m_nDepth > 5)
                m_item.End(m_nDepth - 5);
            break;
        }
    }

    void Text(const char* text, int length) override
    {
        // Expat may deliver one text in several pieces, so they are appended, never assigned.
        if (m_bInValue)
            m_value.append(text, static_cast<size_t>(length));
        else if (m_bInInline)
            m_item.Text(text, length);
    }

private:
    void StartRow(const char* r)
    {
        if (r != nullptr)
        {
            char* end = nullptr;
            const unsigned long long number = std::strtoull(r, &end, 10);
            // Clamped before narrowing: a plain cast would turn 4294967297 into row 1, whereas the
            // clamped value goes on to the limit test below.
            m_nRow = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(number);
            if (m_nRow == 0)
            {
                m_error = Damaged(std::string("row number ") + r);
                return;
            }
        }
        else
        {
            // A row without a number follows the one before it; m_nRow starts at 0, so a first
            // such row is row 1.
            ++m_nRow;
        }
        if (m_nRow > CWorkbookSheet::kMaxRows)
            m_error = TooManyRows();
        m_nColumn = 0;
    }

    void StartCell(const char** attributes)
    {
        // Empty cells and those beyond the kept columns count too, so the limit bounds the work
        // done and not just what is stored.
        if (++m_nCells > WorkbookReader::kMaxCells)
        {
            m_error = TooLarge("too many cells");
            return;
        }
        // Kept apart from m_nRow because the cell's own reference wins. In row 5 a cell "A9" is
        // stored in row 9, yet a following row without a number is still row 6.
        m_nCellRow = m_nRow;
        if (const char* ref = Attribute(attributes, "r"))
        {
            if (!ParseReference(ref, m_nCellRow, m_nColumn))
            {
                m_error = Damaged(std::string("cell reference ") + ref);
                return;
            }
            if (m_nCellRow > CWorkbookSheet::kMaxRows)
            {
                m_error = TooManyRows();
                return;
            }
        }
        else
        {
            // After "D7" a cell without a reference lands in column 5, as parsing that reference
            // left 4 in m_nColumn.
            ++m_nColumn;
        }
        const char* type = Attribute(attributes, "t");
        m_type = type ? type : "";
        // These members are reused from cell to cell; uncleared, one cell's value would run on
        // into the next.
        m_value.clear();
        m_bHasValue = false;
        m_bInValue = false;
        m_bHadInline = false;
        m_bInInline = false;
        m_item.Reset();
    }

    void Store(const std::string& text)
    {
        if (!m_sheet.SetCell(m_nCellRow, m_nColumn, text))
            m_error = TooLarge(WorkbookText::TooMuchText);
    }

    // Turns what was gathered since StartCell into the text the sheet keeps. The type picks the
    // source: an index into the shared texts, the inline item, or the value read as text or as a
    // number. It has to wait for the closing tag, as the content is complete only then.
    void EndCell()
    {
        const uint32_t row = m_nCellRow;
        const uint32_t column = m_nColumn;
        if (column > static_cast<uint32_t>(CWorkbookSheet::kColumns))
        {
            // A column past kColumns is handed on as empty text whatever it holds, so a bad number
            // or a text outside Latin-1 out there does not fail the workbook.
            Store(std::string());
            return;
        }
        const std::string name = WorkbookCell::Name(row, column);
        std::string utf8;
        if (m_type == "s")
        {
            char* end = nullptr;
            const char* digits = m_value.c_str();
            // The index counts from 0, so "2" names the third <si>. strtoul also returns 0 when it
            // finds no digits; `end == digits` tells that case from a real 0.
            const unsigned long index = std::strtoul(digits, &end, 10);
            if (!m_bHasValue || end == digits || index >= m_shared.size())
            {
                m_error = Damaged("cell " + name + " names a text the workbook does not have");
                return;
            }
            const SSharedText& shared = m_shared[index];
            if (!shared.latin1)
            {
                m_error = StrFormat(WorkbookText::NotLatin1, name.c_str());
                return;
            }
            if (!m_sheet.SetCellRef(row, column, shared.ref))
                m_error = TooLarge(WorkbookText::TooMuchText);
            return;
        }
        if (m_type == "inlineStr")
        {
            utf8 = m_item.m_text;
        }
        else if (m_type == "str")
        {
            utf8 = m_value;
        }
        else if ((m_type.empty() || m_type == "n") && m_bHasValue)
        {
            const std::string number = WorkbookCell::Trim(m_value);
            char* end = nullptr;
            const double parsed = std::strtod(number.c_str(), &end);
            std::string text;
            // Empty text needs its own test: strtod would stop at its terminator at once and let
            // it pass as 0. A tail, as in "12abc", is refused by the second test.
            if (number.empty() || *end != '\0')
            {
                m_error = Damaged("cell " + name + " holds no number");
                return;
            }
            if (!WorkbookCell::NumberText(parsed, text))
            {
                m_error = StrFormat(WorkbookText::NumberTooLarge, name.c_str(), text.c_str());
                return;
            }
            Store(text);
            return;
        }
        // Logical values, errors, dates and empty cells read as empty text.
        std::string text;
        if (!WorkbookCell::Latin1FromUtf8(WorkbookCell::Trim(utf8), text))
        {
            m_error = StrFormat(WorkbookText::NotLatin1, name.c_str());
            return;
        }
        Store(text);
    }

    CWorkbookSheet& m_sheet;
    const std::vector<SSharedText>& m_shared;
    bool m_bInData = false;
    bool m_bInRow = false;
    bool m_bInCell = false;
    bool m_bInValue = false;
    bool m_bHasValue = false;
    bool m_bInInline = false;
    bool m_bHadInline = false;
    uint32_t m_nRow = 0;
    uint32_t m_nCellRow = 0;
    uint32_t m_nColumn = 0;
    size_t m_nCells = 0;
    std::string m_type;
    std::string m_value;
    CStringItem m_item;
};

// "xl/worksheets/sheet1.xml" for the target "worksheets/sheet1.xml" or "/xl/worksheets/sheet1.xml".
std::string PartName(const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    // Other targets are relative to the folder of workbook.xml, so "../custom/s.xml" becomes
    // "custom/s.xml". The zip is searched by exact name with forward slashes, hence the normal
    // form and generic_string.
    return std::filesystem::path("xl/" + target).lexically_normal().generic_string();
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    // The length test must come first, or the subtraction would wrap round for a shorter text.
    // Comparing only the tail accepts a relation type whatever address precedes its last word.
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The parts of the first worksheet and of the shared strings, from the workbook and its relations.
void FindParts(zip_t* zip, std::string& sheetPart, std::string& stringsPart)
{
    // The usual names stand in when either part cannot be read or no relation matches, and the
    // reason is dropped. If the guess is wrong too, ReadXlsx finds the part missing and deals with
    // it there.
    sheetPart = "xl/worksheets/sheet1.xml";
    stringsPart = "xl/sharedStrings.xml";
    std::string ignored;
    bool missing = false;
    CWorkbookList workbook;
    CRelations rels;
    if (!ParsePart(zip, "xl/workbook.xml", workbook, ignored, missing) ||
        !ParsePart(zip, "xl/_rels/workbook.xml.rels", rels, ignored, missing))
    {
        return;
    }
    for (const CRelations::SRelation& relation : rels.m_relations)
    {
        if (EndsWith(relation.type, "/sharedStrings"))
            stringsPart = PartName(relation.target);
    }
    // The order of sheets comes from the workbook's list, not from the relations. The first id
    // that leads to a worksheet ends the search.
    for (const std::string& id : workbook.m_ids)
    {
        for (const CRelations::SRelation& relation : rels.m_relations)
        {
            // A chart sheet comes before the first worksheet in some workbooks.
            if (relation.id == id && EndsWith(relation.type, "/worksheet"))
            {
                sheetPart = PartName(relation.target);
                return;
            }
        }
    }
}
} // namespace

namespace WorkbookReader
{
bool ReadXlsx(const std::string& path, CWorkbookSheet& sheet, std::string& error)
{
    sheet.Clear();
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (!ec && fileSize > kMaxFileBytes)
    {
        error = TooLarge(StrFormat("%llu bytes", static_cast<unsigned long long>(fileSize)).c_str());
        return false;
    }
    int zipError = 0;
    ZipPtr zip(zip_open(path.c_str(), ZIP_RDONLY, &zipError));
    if (!zip)
    {
        // With no archive opened there is only a code to go by, and this object turns it into
        // words. The message is copied into `error` before zip_error_fini releases the object.
        zip_error_t detail;
        zip_error_init_with_code(&detail, zipError);
        error = Damaged(zip_error_strerror(&detail));
        zip_error_fini(&detail);
        return false;
    }
    if (zip_get_num_entries(zip.get(), 0) > static_cast<zip_int64_t>(kMaxZipEntries))
    {
        error = TooLarge("too many parts");
        return false;
    }

    std::string sheetPart;
    std::string stringsPart;
    FindParts(zip.get(), sheetPart, stringsPart);

    bool missing = false;
    // The texts are read before the cells because CSheetCells looks up each index as the cell
    // closes. It keeps a reference to m_texts, so `strings` must outlive it.
    CSharedStrings strings(sheet);
    // A workbook without texts may lack this part, so a missing one is no failure. The list then
    // stays empty, and a cell of type "s" is refused in EndCell.
    if (!ParsePart(zip.get(), stringsPart, strings, error, missing) && !missing)
    {
        sheet.Clear();
        return false;
    }
    CSheetCells cells(sheet, strings.m_texts);
    if (!ParsePart(zip.get(), sheetPart, cells, error, missing))
    {
        if (missing)
            error = WorkbookText::NoWorksheet;
        // Cells are stored while the part is still being parsed, so a late failure would otherwise
        // leave half a sheet with the caller.
        sheet.Clear();
        return false;
    }
    return true;
}
} // namespace WorkbookReader
