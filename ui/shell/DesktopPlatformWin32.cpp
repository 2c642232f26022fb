#include "DesktopPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace DesktopPlatform
{
QString SimulatorPath()
{
    // Native separators: the path appears in the message when the simulator is missing.
    return QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("draxo-sim.exe")));
}

QString UsualSerialDevice(int com)
{
    return QStringLiteral("COM%1").arg(com);
}

bool OpenManualInBrowser(const QString& anchor)
{
    // The installer puts the manual beside the program; a build run from its folder has none
    // there and keeps the manual window.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html"));
    if (!QFileInfo::exists(path))
        return false;
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return QDesktopServices::openUrl(url);
}
} // namespace DesktopPlatform
