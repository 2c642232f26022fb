#include "QSettingsProfileStore.h"

#include "TextUtil.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <filesystem>

namespace
{
constexpr char kIgnored[] =
    "The settings file %s is not a regular file (%s); it is not read and nothing is written to "
    "it. The default settings are used.";

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}

// Opening a pipe waits for a writer that may never come, and a device or a folder holds no
// settings; only a regular file (or none yet) is handed to QSettings. Its lock file is opened
// too when the settings are written, so it must not be one of those either.
const char* NotARegularFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    switch (status.type())
    {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
        return nullptr;
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a pipe";
    case std::filesystem::file_type::socket:
        return "a socket";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "a device";
    default:
        return "not a file";
    }
}

#ifndef _WIN32
// Where QSettings keeps the user's file for organisation "DRAXO", application "1.0".
std::string UserSettingsPath()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/DRAXO/1.0.conf"))
        .toStdString();
}
#endif
} // namespace

CQSettingsProfileStore::CQSettingsProfileStore()
{
#ifdef _WIN32
    // The registry: no file whose type could block.
    m_settings = std::make_unique<QSettings>(QStringLiteral("DRAXO"), QStringLiteral("1.0"));
    m_strPath = m_settings->fileName().toStdString();
#else
    // Named explicitly, so the file checked is the file read; the system-wide fallbacks QSettings
    // would read beside it hold nothing of this program's.
    Open(UserSettingsPath(), true);
#endif
}

CQSettingsProfileStore::CQSettingsProfileStore(const std::string& iniPath)
{
    Open(iniPath, false);
}

CQSettingsProfileStore::~CQSettingsProfileStore() = default;

void CQSettingsProfileStore::Open(const std::string& path, bool native)
{
    m_strPath = path;
    const char* what = NotARegularFile(path);
    if (what == nullptr)
        what = NotARegularFile(path + ".lock");
    if (what != nullptr)
    {
        m_strWarning = StrFormat(kIgnored, path.c_str(), what);
        std::fprintf(stderr, "warning: %s\n", m_strWarning.c_str());
        return;
    }
    m_settings = std::make_unique<QSettings>(QString::fromStdString(path),
                                             native ? QSettings::NativeFormat : QSettings::IniFormat);
}

int CQSettingsProfileStore::GetProfileInt(const std::string& section, const std::string& entry,
                                          int defaultValue)
{
    const std::string text = GetProfileString(section, entry, std::string());
    bool ok = false;
    const int number = QString::fromStdString(text).trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

std::string CQSettingsProfileStore::GetProfileString(const std::string& section,
                                                     const std::string& entry,
                                                     const std::string& defaultValue)
{
    if (!m_settings)
    {
        const auto it = m_session.find({section, entry});
        return it == m_session.end() ? defaultValue : it->second;
    }
    const QVariant value = m_settings->value(Key(section, entry));
    if (!value.isValid())
        return defaultValue;
    return value.toString().toStdString();
}

bool CQSettingsProfileStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                             int value)
{
    if (!m_settings)
    {
        m_session[{section, entry}] = std::to_string(value);
        return false;
    }
    m_settings->setValue(Key(section, entry), value);
    return Flush();
}

bool CQSettingsProfileStore::WriteProfileString(const std::string& section,
                                                const std::string& entry, const std::string& value)
{
    if (!m_settings)
    {
        m_session[{section, entry}] = value;
        return false;
    }
    m_settings->setValue(Key(section, entry), QString::fromStdString(value));
    return Flush();
}

std::string CQSettingsProfileStore::FilePath() const
{
    return m_strPath;
}

bool CQSettingsProfileStore::Flush()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
