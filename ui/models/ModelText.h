#pragma once
// The core keeps texts as bytes; files written by this program hold UTF-8, older ones may hold
// single-byte text. Both show readably.

#include <QString>

#include <string>

inline QString ToQt(const std::string& text)
{
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.contains(QChar::ReplacementCharacter))
    {
        return QString::fromLatin1(bytes);
    }
    return decoded;
}

inline std::string FromQt(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
