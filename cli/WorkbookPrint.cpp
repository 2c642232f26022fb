#include "WorkbookPrint.h"

#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "Commands.h"
#include "ProjectIo.h"
#include "WorkbookCliTexts.h"
#include "ZORVEApp.h"
#include "report/ReportPrinter.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kCommand = "print";

int Usage(const std::string& message)
{
    std::fprintf(stderr, "zorve-cli %s: %s\n%s", kCommand, message.c_str(), WorkbookCliTexts::HelpPrint);
    return ExitUsage;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zorve-cli %s: %s\n", kCommand, message.c_str());
    return ExitFailed;
}

bool ParseNumber(const std::string& text, uint32_t& number)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = static_cast<uint32_t>(std::stoul(text));
    return number <= 65535;
}

// Qt's own notes (a missing runtime folder and the like) are no business of a script reading
// stderr; the command prints its own errors.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "zorve-cli %s: %s\n", kCommand, message.toLocal8Bit().constData());
}

// QtGui needs a platform; without a display the offscreen one paints PDFs just as well.
std::unique_ptr<QGuiApplication> MakeGuiApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return nullptr;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(QuietQt);
    static int argc = 1;
    static char name[] = "zorve-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}
} // namespace

namespace WorkbookPrint
{
int Run(const std::vector<std::string>& args)
{
    std::string input;
    std::string pdf;
    SReportOptions options;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--pdf" || arg == "--program")
        {
            if (i + 1 >= args.size())
                return Usage(WorkbookCliTexts::MissingValue + arg);
            const std::string& value = args[++i];
            if (arg == "--pdf")
            {
                pdf = value;
            }
            else
            {
                if (!ParseNumber(value, options.programNumber))
                    return Usage(WorkbookCliTexts::BadProgramNumber + value);
                options.allPrograms = false;
            }
        }
        else if (arg == "--no-system")
        {
            options.systemAttributes = false;
        }
        else if (arg == "--no-graphics")
        {
            options.graphics = false;
        }
        else if (arg.rfind("--", 0) == 0 || !input.empty())
        {
            return Usage(WorkbookCliTexts::UnknownOption + arg);
        }
        else
        {
            input = arg;
        }
    }
    if (input.empty())
        return Usage(CliTexts::WrongArguments);
    if (pdf.empty())
        return Usage(WorkbookCliTexts::MissingPdf);

    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(input, pdf, ec) ||
        fs::absolute(input, ec).lexically_normal() == fs::absolute(pdf, ec).lexically_normal())
    {
        return Fail(WorkbookCliTexts::SameFile + pdf);
    }
    if (!LoadProject(kCommand, input))
        return ExitFailed;

    std::unique_ptr<QGuiApplication> app = MakeGuiApplication();
    // The PDF is made beside the target and renamed over it only when complete.
    const fs::path target = fs::path(pdf);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0 || fs::is_directory(target, ec))
    {
        if (fd >= 0)
        {
            close(fd);
            fs::remove(temp, ec);
        }
        return Fail(WorkbookCliTexts::PdfFailed + pdf);
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    bool ok = false;
    std::string error;
    {
        QPdfWriter writer(QString::fromLocal8Bit(temp.c_str()));
        writer.setTitle(QStringLiteral("DRAXO Programs / SetPoint Details"));
        writer.setCreator(QStringLiteral("zorve-cli"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        CReportPrinter report;
        ok = report.Print(writer, options);
        error = report.Error();
    }
    if (!ok)
    {
        fs::remove(temp, ec);
        return Fail(error);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0)
    {
        fs::remove(temp, ec);
        return Fail(WorkbookCliTexts::PdfFailed + pdf);
    }
    return ExitOk;
}
} // namespace WorkbookPrint
