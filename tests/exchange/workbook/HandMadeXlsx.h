/*
 * Builds small .xlsx files for tests in two stages: XML text for the sheet and the shared strings
 * first, then a zip archive holding them beside fixed package parts. A test can start from CSV
 * lines, from a list of cells or from raw XML, and each way ends in the same archive writer. The
 * link between the two stages is the list of shared strings: a cell of type "s" holds an index
 * into it, so the list filled while the sheet is made must be written unchanged with that sheet.
 * The XML builders check nothing, which lets tests write broken references and indexes on purpose.
 */
#pragma once
// Workbooks written part by part with libzip, the way other spreadsheet programs lay them out:
// shared and inline strings, number, logical and error cells, prefixed element names. Lets a test
// make exactly the sheet that shows a fault.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace xlsxtest
{
struct Cell
{
    std::string ref;   // "C5"
    std::string type;  // "" (number), "s", "inlineStr", "str", "b", "e"
    std::string value; // number, shared index, text, 0/1
};

// For element text only: quotes pass through, so the result does not fit an attribute value. Each
// input character is looked at once, so a text that already reads "&lt;" becomes "&amp;lt;" and is
// read back as typed.
inline std::string Escape(const std::string& text)
{
    std::string out;
    for (char ch : text)
    {
        if (ch == '<')
            out += "&lt;";
        else if (ch == '&')
            out += "&amp;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// Row numbers are taken from the references; cells must come in row order.
inline std::string SheetXml(const std::vector<Cell>& cells)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData>";
    std::string openRow;
    for (const Cell& cell : cells)
    {
        // The row is everything from the first digit on: "C5" gives "5", while the malformed "1A"
        // gives "1A" and still reaches the file. A reference without a digit makes substr throw.
        const std::string row = cell.ref.substr(cell.ref.find_first_of("0123456789"));
        // Only the row opened last is remembered. Cells A1, A2, B1 would therefore produce two
        // separate elements for row 1.
        if (row != openRow)
        {
            if (!openRow.empty())
                xml += "</row>";
            xml += "<row r=\"" + row + "\">";
            openRow = row;
        }
        xml += "<c r=\"" + cell.ref + "\"";
        // A cell without the t attribute is a number by the format's default, so the empty type
        // must leave the attribute out.
        if (!cell.type.empty())
            xml += " t=\"" + cell.type + "\"";
        xml += ">";
        // Inline text sits in its own is/t element, whereas the other types, shared indexes
        // included, use v. The xml:space attribute marks blanks at the ends as part of the text,
        // so trimming them is left to the reader under test.
        if (cell.type == "inlineStr")
            xml += "<is><t xml:space=\"preserve\">" + Escape(cell.value) + "</t></is>";
        else
            xml += "<v>" + Escape(cell.value) + "</v>";
        xml += "</c>";
    }
    // Closes the last row; with no cells no row was opened and sheetData stays empty.
    if (!openRow.empty())
        xml += "</row>";
    return xml + "</sheetData></worksheet>";
}

inline std::string SharedStringsXml(const std::vector<std::string>& strings)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& s : strings)
    {
        // Every other text as two runs, as rich text arrives.
        if (s.size() > 3 && (&s - strings.data()) % 2 == 1)
            xml += "<si><r><t>" + Escape(s.substr(0, 2)) + "</t></r><r><rPr/><t xml:space=\"preserve\">" +
                   Escape(s.substr(2)) + "</t></r><rPh><t>ignored</t></rPh></si>";
        else
            xml += "<si><t xml:space=\"preserve\">" + Escape(s) + "</t></si>";
    }
    return xml + "</sst>";
}

// A workbook whose first sheet entry is `sheetXml`, its shared strings part `stringsXml` as it
// stands; a chart sheet comes first in its list.
inline bool WriteXlsxParts(const std::string& path, const std::string& sheetXml,
                           const std::string& stringsXml)
{
    // The layout defeats shortcuts in a reader. The sheet wanted is the second one listed and is
    // reached through rId3, the strings part is called texts.xml, and one target is absolute while
    // the others are relative. The chart sheet's target has no part in the archive, so opening it
    // finds nothing.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><x:workbook "
         "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<x:sheets><x:sheet name=\"Chart\" sheetId=\"1\" r:id=\"rId9\"/>"
         "<x:sheet name=\"Data\" sheetId=\"2\" r:id=\"rId3\"/>"
         "<x:sheet name=\"Other\" sheetId=\"3\" r:id=\"rId4\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/data.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"/xl/worksheets/other.xml\"/>"
         "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/sharedStrings\" Target=\"texts.xml\"/></Relationships>"},
        {"xl/worksheets/data.xml", sheetXml},
        {"xl/worksheets/other.xml", SheetXml({{"A1", "inlineStr", "not read"}})},
        {"xl/texts.xml", stringsXml},
    };
    int error = 0;
    // Truncating lets a test write to the same path again, without entries of the earlier archive
    // surviving.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr)
        return false;
    for (const auto& [name, data] : parts)
    {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only while
        // closing. The strings in `parts` must therefore stay alive and unchanged until zip_close
        // returns, which is why the loop binds by reference and not to copies.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        if (source == nullptr || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
        {
            // Drops the archive without writing any of the entries added so far.
            zip_discard(zip);
            return false;
        }
    }
    // The data is compressed and written here, so a full disk or a bad folder may show up only in
    // this result.
    return zip_close(zip) == 0;
}

inline bool WriteXlsx(const std::string& path, const std::string& sheetXml,
                      const std::vector<std::string>& strings)
{
    // The position in `strings` is the index that cells of type "s" refer to, so the order must be
    // the one the sheet was built with.
    return WriteXlsxParts(path, sheetXml, SharedStringsXml(strings));
}

// Turns CSV lines into cells: whole numbers as number cells, every second text shared, the
// others inline. `firstRow` moves the block down.
inline std::string SheetFromLines(const std::vector<std::string>& lines,
                                  std::vector<std::string>& strings, int firstRow = 1)
{
    std::vector<Cell> cells;
    // Counts texts over the whole sheet and is not reset per line, so the same column can be
    // shared in one row and inline in the next.
    int textCount = 0;
    for (size_t r = 0; r < lines.size(); ++r)
    {
        std::vector<std::string> values;
        size_t start = 0;
        for (;;)
        {
            // There is no quoting: each comma separates. "A,,B" gives three values, a comma at the
            // end gives a last empty one, and an empty line gives a single empty value.
            const size_t comma = lines[r].find(',', start);
            values.push_back(lines[r].substr(start, comma == std::string::npos ? std::string::npos
                                                                                 : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (size_t c = 0; c < values.size(); ++c)
        {
            const std::string& v = values[c];
            // An empty value writes no cell but still uses up its column, so "A,,B" fills columns
            // A and C. An empty line leaves a gap in the row numbers.
            if (v.empty())
                continue;
            // One letter only, so a line may have at most 26 values. Line index 0 with firstRow 2
            // starts at "A2".
            const std::string ref =
                std::string(1, static_cast<char>('A' + c)) + std::to_string(firstRow + static_cast<int>(r));
            // Digits and minus signs alone make a number: "-5" is one, while "12.5" and "ModZ - 1"
            // are texts.
            const bool number = v.find_first_not_of("-0123456789") == std::string::npos;
            if (number)
            {
                cells.push_back({ref, "", v});
            }
            else if (textCount++ % 2 == 0)
            {
                // Added before the index is taken, so size() - 1 points at this text. Repeated
                // texts get an entry each, and entries the caller already had keep their indexes.
                strings.push_back(v);
                cells.push_back({ref, "s", std::to_string(strings.size() - 1)});
            }
            else
            {
                cells.push_back({ref, "inlineStr", v});
            }
        }
    }
    return SheetXml(cells);
}
} // namespace xlsxtest
