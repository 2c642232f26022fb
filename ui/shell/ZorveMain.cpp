#include "ZorveMain.h"

#include "DemoSimulator.h"
#include "DesktopPlatform.h"
#include "DocTexts.h"
#include "MainFrame.h"
#include "QSettingsProfileStore.h"
#include "QtMessageService.h"
#include "QuitSignals.h"
#include "ShellTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "ZorveVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include <memory>

namespace
{
QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/zorve.png").arg(size),
                     QSize(size, size));
    return icon;
}
} // namespace

int ZorveMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorve"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(DocText::AppTitle));
    QApplication::setApplicationVersion(QStringLiteral(ZORVE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("DRAXO"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zorve"));
    QApplication::setWindowIcon(ProgramIcon());
    // Installed before the demo's simulator starts, so that a signal from then on still takes
    // it down on the way out.
    CQuitSignals quitSignals;

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(ShellText::Description));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QString::fromLatin1(ShellText::UsageDemo));
    parser.addOption(demo);
    parser.addPositionalArgument(QStringLiteral("file"), QString::fromLatin1(ShellText::UsageFile),
                                 QStringLiteral("[FILE.zrv]"));
    parser.process(app);

    CQtMessageService messages;
    theApp.SetMessageService(&messages);

    std::unique_ptr<CDemoSimulator> simulator;
    std::unique_ptr<CQSettingsProfileStore> store;
    QString demoNote;
    QString demoError;
    if (parser.isSet(demo))
    {
        simulator = std::make_unique<CDemoSimulator>();
        if (simulator->Start(DesktopPlatform::SimulatorPath(), demoError))
            demoNote = QString::fromLatin1(ShellText::Demo)
                           .arg(QString::fromLatin1(CDemoSimulator::HOST))
                           .arg(simulator->Port());
        // Even without a simulator a demo run keeps its hands off the user's settings.
        store = std::make_unique<CQSettingsProfileStore>(simulator->SettingsPath().toStdString());
    }
    else
        store = std::make_unique<CQSettingsProfileStore>();
    theApp.SetProfileStore(store.get());

    int result = 0;
    {
        CMainFrame frame;
        messages.SetParent(&frame);
        frame.LoadSettings();
        if (simulator != nullptr)
            frame.SetDemoNote(demoNote);
        frame.ShowWithPlacement();
        theApp.UpdateProjectSizeStatus();

        const QStringList files = parser.positionalArguments();
        // A settings file that is a pipe or a folder was passed over; say so where a user sees it.
        const std::string settingsWarning = store->Warning();
        QTimer::singleShot(0, &frame,
                           [&frame, &demoError, files, settingsWarning]
                           {
                               if (!settingsWarning.empty())
                                   AfxMessageBox(settingsWarning, MB_OK | MB_ICONWARNING);
                               if (!demoError.isEmpty())
                                   AfxMessageBox(StrFormat(ShellText::SimulatorMissing,
                                                           demoError.toLocal8Bit().constData()),
                                                 MB_OK | MB_ICONWARNING);
                               if (!files.isEmpty())
                                   frame.OpenFile(files.front());
                           });
        result = app.exec();
        messages.SetParent(nullptr);
    }
    theApp.SetProfileStore(nullptr);
    theApp.SetMessageService(nullptr);
    return result;
}
