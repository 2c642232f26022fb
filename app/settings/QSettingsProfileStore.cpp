#include "QSettingsProfileStore.h"

#include <QSettings>
#include <QString>

namespace
{
QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}
} // namespace

CQSettingsProfileStore::CQSettingsProfileStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("DRAXO"), QStringLiteral("1.0")))
{
}

CQSettingsProfileStore::CQSettingsProfileStore(const std::string& iniPath)
    : m_settings(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat))
{
}

CQSettingsProfileStore::~CQSettingsProfileStore() = default;

int CQSettingsProfileStore::GetProfileInt(const std::string& section, const std::string& entry,
                                          int defaultValue)
{
    const QVariant value = m_settings->value(Key(section, entry));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

std::string CQSettingsProfileStore::GetProfileString(const std::string& section,
                                                     const std::string& entry,
                                                     const std::string& defaultValue)
{
    const QVariant value = m_settings->value(Key(section, entry));
    if (!value.isValid())
        return defaultValue;
    return value.toString().toStdString();
}

bool CQSettingsProfileStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                             int value)
{
    m_settings->setValue(Key(section, entry), value);
    return Flush();
}

bool CQSettingsProfileStore::WriteProfileString(const std::string& section,
                                                const std::string& entry, const std::string& value)
{
    m_settings->setValue(Key(section, entry), QString::fromStdString(value));
    return Flush();
}

std::string CQSettingsProfileStore::FilePath() const
{
    return m_settings->fileName().toStdString();
}

bool CQSettingsProfileStore::Flush()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
