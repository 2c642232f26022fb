#include "DesktopPlatform.h"

#include <QCoreApplication>
#include <QDir>

namespace DesktopPlatform
{
QString SimulatorPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("draxo-sim"));
}

QString UsualSerialDevice(int com)
{
    return QStringLiteral("/dev/ttyS%1").arg(com - 1);
}

bool OpenManualInBrowser(const QString& /*anchor*/)
{
    // The manual window inside the program needs no browser, which a service desktop may lack.
    return false;
}
} // namespace DesktopPlatform
