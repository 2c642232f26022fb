/*
 * Runs the program from its arguments to its exit status. The command line is parsed first, and
 * help, version and errors return before a QApplication exists. Otherwise the message service and
 * the profile store are set in theApp, the main window is built and shown, and the event loop
 * runs. All these objects are locals, so their order of declaration and the clearing of theApp's
 * pointers at the end decide what is still alive when.
 */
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
#include "ZorveCommandLine.h"
#include "ZorveVersion.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The one argument fills both places of the pattern, so 16 gives
// ":/icons/hicolor/16x16/apps/zorve.png".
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
    // Answered before the toolkit starts: over ssh or in a script there may be no display.
    const SZorveCommandLine line =
        ParseZorveCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.action)
    {
    case SZorveCommandLine::EAction::Help:
    case SZorveCommandLine::EAction::HelpAll:
        std::fputs(ZorveUsage(line.action == SZorveCommandLine::EAction::HelpAll).c_str(), stdout);
        return 0;
    case SZorveCommandLine::EAction::Version:
        std::printf("zorve %s\n", ZORVE_VERSION);
        return 0;
    case SZorveCommandLine::EAction::Error:
        // Goes to stderr, so that a script reading stdout does not take the message for output.
        std::fprintf(stderr, "zorve: %s\n%s\n", line.error.c_str(), ShellText::UsageSeeHelp);
        return ZORVE_EXIT_USAGE;
    case SZorveCommandLine::EAction::Run:
        break;
    }

    // The toolkit sees only its own options; ours have been taken.
    std::vector<std::string> toolkitArgs;
    toolkitArgs.emplace_back(argc > 0 ? argv[0] : "zorve");
    toolkitArgs.insert(toolkitArgs.end(), line.toolkit.begin(), line.toolkit.end());
    // Holds pointers into the strings of toolkitArgs, so that vector must not change from here on
    // and must live as long as the application object.
    std::vector<char*> toolkitArgv;
    for (std::string& arg : toolkitArgs)
        toolkitArgv.push_back(arg.data());
    // Ends the array as argv requires; the count below is taken from toolkitArgs and so leaves it
    // out.
    toolkitArgv.push_back(nullptr);
    // QApplication keeps a reference to this variable, so it must outlive app and cannot be a
    // temporary.
    int toolkitArgc = static_cast<int>(toolkitArgs.size());

    QApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QStringLiteral("zorve"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(DocText::AppTitle));
    QApplication::setApplicationVersion(QStringLiteral(ZORVE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("DRAXO"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zorve"));
    QApplication::setWindowIcon(ProgramIcon());
    // Installed before the demo's simulator starts, so that a signal from then on still takes
    // it down on the way out.
    CQuitSignals quitSignals;

    CQtMessageService messages;
    theApp.SetMessageService(&messages);

    // Declared outside the window's block, so both outlive the window. The store goes before the
    // simulator, since locals are destroyed in reverse order.
    std::unique_ptr<CDemoSimulator> simulator;
    std::unique_ptr<CQSettingsProfileStore> store;
    QString demoNote;
    QString demoError;
    if (line.demo)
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
        // The block destroys the window while the store and the message service are still set in
        // theApp.
        CMainFrame frame;
        messages.SetParent(&frame);
        frame.LoadSettings();
        if (simulator != nullptr)
            frame.SetDemoNote(demoNote);
        frame.ShowWithPlacement();
        theApp.UpdateProjectSizeStatus();

        const QStringList files =
            line.file.empty() ? QStringList() : QStringList{QString::fromLocal8Bit(line.file.c_str())};
        // A settings file that is a pipe or a folder was passed over; say so where a user sees it.
        const std::string settingsWarning = store->Warning();
        // Runs once the event loop has started, so the message boxes and the opening of the file
        // come after the window is shown. With the frame as context the call is dropped if the
        // frame is gone. demoError is taken by reference, which holds because it outlives the
        // frame.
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
        // Must come before the block ends, or the service would keep a pointer to a destroyed
        // window.
        messages.SetParent(nullptr);
    }
    // theApp outlives this function, so it must not keep pointers to the locals about to be
    // destroyed.
    theApp.SetProfileStore(nullptr);
    theApp.SetMessageService(nullptr);
    return result;
}
