#pragma once
// The project files zorve-cli reads and writes, over the file and exchange layers. Headless: the
// busy-window texts go nowhere, and the model's messages come back as texts for stderr.

#include <cstdint>
#include <string>
#include <vector>

namespace ProjectIo
{
// Resets the project and reads the .zrv file into theApp. False (with `error`) when nothing could
// be read; a file read only in part returns true with the damage in `warnings`.
bool Load(const std::string& path, std::string& error, std::vector<std::string>& warnings);
// Writes theApp's project; the previous file survives a failed write.
bool Save(const std::string& path, std::string& error);
bool ExportCsv(const std::string& path, std::string& error);
// Replaces theApp's project by the file's; the programs imported before a refusal stay.
bool ImportCsv(const std::string& path, std::string& error);

// True when `output` names the same file as `input` (the same device and inode, through any
// links; "-" is standard input). Writing it would replace the input with the output.
bool SameFile(const std::string& input, const std::string& output);
// Reads a text input ("-" for standard input) of at most `limit` bytes.
bool ReadText(const std::string& path, uint64_t limit, std::string& text, std::string& error);
} // namespace ProjectIo
