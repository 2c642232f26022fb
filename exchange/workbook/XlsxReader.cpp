// The .xlsx side of WorkbookReader: the zip with libzip, its XML parts with pugixml.

#include "TextUtil.h"
#include "WorkbookReader.h"
#include "WorkbookTexts.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// Writers put namespace prefixes on the elements ("x:row") or not; only the local name counts.
const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node child : node.children())
    {
        if (Is(child, local))
            return child;
    }
    return pugi::xml_node();
}

std::string TooLarge(const char* what)
{
    return StrFormat(WorkbookText::TooLarge, what);
}

std::string Damaged(const std::string& what)
{
    return StrFormat(WorkbookText::Damaged, what.c_str());
}

// One part of the zip, at most WorkbookReader::kMaxPartBytes unpacked. `missing` tells a part that
// is not there from one that cannot be read.
bool ReadPart(zip_t* zip, const std::string& name, std::string& data, std::string& error,
              bool& missing)
{
    missing = false;
    data.clear();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, name.c_str(), 0, &stat) != 0)
    {
        missing = true;
        return false;
    }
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
    // The size in the directory is the writer's claim; the bytes that really come out are counted.
    char buffer[65536];
    for (;;)
    {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
        {
            error = Damaged(name + ": " + zip_file_strerror(file.get()));
            return false;
        }
        if (got == 0)
            break;
        if (data.size() + static_cast<size_t>(got) > WorkbookReader::kMaxPartBytes)
        {
            error = TooLarge(name.c_str());
            return false;
        }
        data.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

bool ParsePart(const std::string& data, const std::string& name, pugi::xml_document& doc,
               std::string& error)
{
    const pugi::xml_parse_result result =
        doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
    {
        error = Damaged(name + ": " + result.description());
        return false;
    }
    return true;
}

// The text of a shared string or an inline string: its own <t>, or the <t> of each run; the
// phonetic hints (<rPh>) are not part of it.
std::string StringItemText(const pugi::xml_node& item)
{
    std::string text;
    for (pugi::xml_node child : item.children())
    {
        if (Is(child, "t"))
        {
            text += child.text().get();
        }
        else if (Is(child, "r"))
        {
            if (pugi::xml_node t = Child(child, "t"))
                text += t.text().get();
        }
    }
    return text;
}

// "xl/worksheets/sheet1.xml" for the target "worksheets/sheet1.xml" or "/xl/worksheets/sheet1.xml".
std::string PartName(const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    return std::filesystem::path("xl/" + target).lexically_normal().generic_string();
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The parts of the first worksheet and of the shared strings, from the workbook and its relations.
void FindParts(zip_t* zip, std::string& sheetPart, std::string& stringsPart)
{
    sheetPart = "xl/worksheets/sheet1.xml";
    stringsPart = "xl/sharedStrings.xml";
    std::string data;
    std::string ignored;
    bool missing = false;
    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (!ReadPart(zip, "xl/workbook.xml", data, ignored, missing) ||
        !ParsePart(data, "xl/workbook.xml", workbook, ignored) ||
        !ReadPart(zip, "xl/_rels/workbook.xml.rels", data, ignored, missing) ||
        !ParsePart(data, "xl/_rels/workbook.xml.rels", rels, ignored))
    {
        return;
    }
    struct Relation
    {
        std::string id, type, target;
    };
    std::vector<Relation> relations;
    for (pugi::xml_node rel : Child(rels, "Relationships").children())
    {
        if (!Is(rel, "Relationship"))
            continue;
        relations.push_back({rel.attribute("Id").value(), rel.attribute("Type").value(),
                             rel.attribute("Target").value()});
        if (EndsWith(relations.back().type, "/sharedStrings"))
            stringsPart = PartName(relations.back().target);
    }
    const pugi::xml_node sheets = Child(Child(workbook, "workbook"), "sheets");
    for (pugi::xml_node sheet : sheets.children())
    {
        if (!Is(sheet, "sheet"))
            continue;
        std::string id;
        for (pugi::xml_attribute attribute : sheet.attributes())
        {
            if (std::strcmp(LocalName(attribute.name()), "id") == 0 &&
                std::strchr(attribute.name(), ':') != nullptr)
            {
                id = attribute.value();
            }
        }
        for (const Relation& relation : relations)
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

// "BC12" -> column 55, row 12. False for anything else.
bool ParseReference(const char* ref, uint32_t& row, uint32_t& column)
{
    uint64_t c = 0;
    uint64_t r = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p)
    {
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
    if (p == digits || *p != '\0' || r == 0)
        return false;
    row = static_cast<uint32_t>(r);
    column = static_cast<uint32_t>(c);
    return true;
}

bool TooManyRows(uint32_t row, std::string& error)
{
    if (row <= CWorkbookSheet::kMaxRows)
        return false;
    error = TooLarge(StrFormat("more than %u rows", CWorkbookSheet::kMaxRows).c_str());
    return true;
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

    std::string data;
    bool missing = false;
    std::vector<std::string> strings;
    if (ReadPart(zip.get(), stringsPart, data, error, missing))
    {
        pugi::xml_document doc;
        if (!ParsePart(data, stringsPart, doc, error))
            return false;
        for (pugi::xml_node item : Child(doc, "sst").children())
        {
            if (!Is(item, "si"))
                continue;
            if (strings.size() >= kMaxCells)
            {
                error = TooLarge("too many texts");
                return false;
            }
            strings.push_back(StringItemText(item));
        }
    }
    else if (!missing)
    {
        return false;
    }

    if (!ReadPart(zip.get(), sheetPart, data, error, missing))
    {
        if (missing)
            error = WorkbookText::NoWorksheet;
        return false;
    }
    pugi::xml_document doc;
    if (!ParsePart(data, sheetPart, doc, error))
        return false;
    data.clear();
    data.shrink_to_fit();

    const pugi::xml_node sheetData = Child(Child(doc, "worksheet"), "sheetData");
    uint32_t rowNumber = 0;
    size_t cells = 0;
    for (pugi::xml_node row : sheetData.children())
    {
        if (!Is(row, "row"))
            continue;
        const pugi::xml_attribute r = row.attribute("r");
        rowNumber = r ? r.as_uint() : rowNumber + 1;
        if (rowNumber == 0)
        {
            error = Damaged(std::string("row number ") + r.value());
            return false;
        }
        if (TooManyRows(rowNumber, error))
            return false;
        uint32_t column = 0;
        for (pugi::xml_node cell : row.children())
        {
            if (!Is(cell, "c"))
                continue;
            if (++cells > kMaxCells)
            {
                error = TooLarge("too many cells");
                return false;
            }
            uint32_t cellRow = rowNumber;
            if (const pugi::xml_attribute ref = cell.attribute("r"))
            {
                if (!ParseReference(ref.value(), cellRow, column))
                {
                    error = Damaged(std::string("cell reference ") + ref.value());
                    return false;
                }
                if (TooManyRows(cellRow, error))
                    return false;
            }
            else
            {
                ++column;
            }
            const std::string name = WorkbookCell::Name(cellRow, column);
            if (column > static_cast<uint32_t>(CWorkbookSheet::kColumns))
            {
                sheet.SetCell(cellRow, column, std::string());
                continue;
            }
            const std::string type = cell.attribute("t").value();
            const pugi::xml_node value = Child(cell, "v");
            std::string utf8;
            std::string text;
            if (type == "s")
            {
                char* end = nullptr;
                const char* digits = value.text().get();
                const unsigned long index = std::strtoul(digits, &end, 10);
                if (!value || end == digits || index >= strings.size())
                {
                    error = Damaged("cell " + name + " names a text the workbook does not have");
                    return false;
                }
                utf8 = strings[index];
            }
            else if (type == "inlineStr")
            {
                utf8 = StringItemText(Child(cell, "is"));
            }
            else if (type == "str")
            {
                utf8 = value.text().get();
            }
            else if ((type.empty() || type == "n") && value)
            {
                const std::string number = WorkbookCell::Trim(value.text().get());
                char* end = nullptr;
                const double parsed = std::strtod(number.c_str(), &end);
                if (number.empty() || *end != '\0')
                {
                    error = Damaged("cell " + name + " holds no number");
                    return false;
                }
                if (!WorkbookCell::NumberText(parsed, text))
                {
                    error = StrFormat(WorkbookText::NumberTooLarge, name.c_str(), text.c_str());
                    return false;
                }
                sheet.SetCell(cellRow, column, std::move(text));
                continue;
            }
            // Logical values, errors, dates and empty cells read as empty text.
            if (!WorkbookCell::Latin1FromUtf8(WorkbookCell::Trim(utf8), text))
            {
                error = StrFormat(WorkbookText::NotLatin1, name.c_str());
                return false;
            }
            sheet.SetCell(cellRow, column, std::move(text));
        }
    }
    return true;
}
} // namespace WorkbookReader
