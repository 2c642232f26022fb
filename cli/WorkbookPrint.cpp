/*
 * Checks the print options, loads the project and paints its report into a PDF. Run settles all
 * usage errors before it touches the project, then starts QtGui if needed and lets CReportPrinter
 * draw into a temporary file beside the staged output path. That file is renamed into place only
 * after the writer has closed it, and the staged output is finished last. Each failure after the
 * temporary file exists removes it again.
 */
#include "WorkbookPrint.h"

#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "Commands.h"
#include "ProjectIo.h"
#include "StandardStreams.h"
#include "WorkbookCliTexts.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"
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

// For a wrong command line; Fail below is for a correct one whose work went wrong, and the two
// give different exit statuses.
int Usage(const std::string& message)
{
    std::fprintf(stderr, "zorve-cli %s: %s\nRun \"zorve-cli %s --help\" for its options.\n",
                 kCommand, message.c_str(), kCommand);
    return ExitUsage;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zorve-cli %s: %s\n", kCommand, message.c_str());
    return ExitFailed;
}

bool ParseNumber(const std::string& text, uint32_t& number)
{
    // Digits only, so a sign or blank is refused, and at most five of them, so stoul cannot
    // overflow. 99999 passes this line and is refused by the limit below.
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
    // Null here means an application already exists and the caller owns nothing.
    if (QGuiApplication::instance() != nullptr)
        return nullptr;
    // Set before the application is constructed, because that is when Qt picks its platform. A
    // QT_QPA_PLATFORM given by the user is left alone.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(QuietQt);
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "zorve-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}
} // namespace

namespace WorkbookPrint
{
SCommandGrammar Grammar()
{
    SCommandGrammar grammar;
    // A null value name makes a switch; the zeros mean that there is no short form.
    grammar.options = {{"pdf", 0, "OUT.pdf"},
                       {"program", 0, "N"},
                       {"no-system", 0, nullptr},
                       {"no-graphics", 0, nullptr}};
    grammar.minOperands = 1;
    grammar.maxOperands = 1;
    return grammar;
}

int Run(const CCommandLine& line)
{
    const std::string& input = line.Operands()[0];
    const std::string pdf = line.Value("pdf").value_or("");
    SReportOptions options;
    if (const auto program = line.Value("program"))
    {
        // On success this has already stored the number in options; only the all-programs default
        // remains to be turned off.
        if (!ParseNumber(*program, options.programNumber))
            return Usage(WorkbookCliTexts::BadProgramNumber + *program);
        options.allPrograms = false;
    }
    options.systemAttributes = !line.Has("no-system");
    options.graphics = !line.Has("no-graphics");
    if (pdf.empty())
        return Usage(WorkbookCliTexts::MissingPdf);

    namespace fs = std::filesystem;
    std::error_code ec;
    if (!StandardStreams::IsDash(input) && !StandardStreams::IsDash(pdf) &&
        (fs::equivalent(input, pdf, ec) ||
         fs::absolute(input, ec).lexically_normal() == fs::absolute(pdf, ec).lexically_normal()))
    {
        return Fail(WorkbookCliTexts::SameFile + pdf);
    }
    if (!LoadProject(kCommand, input))
        return ExitFailed;

    // Declared outside the block that holds the writer, so that the application outlives
    // everything painting with it.
    std::unique_ptr<QGuiApplication> app = MakeGuiApplication();
    // The PDF is made beside the target and renamed over it only when complete.
    std::string error;
    CStagedOutput output;
    if (!output.Open(pdf, error))
        return Fail(error);
    const fs::path target = fs::path(output.Path());
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // In the target's own folder, so the rename stays within one file system. A target out/r.pdf
    // gives out/.r.pdf.XXXXXX, whose X's mkstemp replaces in place.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    // A directory is refused now rather than at the rename, after the whole report has been
    // painted.
    if (fd < 0 || fs::is_directory(target, ec))
    {
        if (fd >= 0)
        {
            close(fd);
            fs::remove(temp, ec);
        }
        return Fail(WorkbookCliTexts::PdfFailed + pdf);
    }
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file for its owner alone; this gives it the usual rights, for example
    // 0644 with a mask of 022.
    fchmod(fd, 0666 & ~mask);
    // The writer opens the file by name, so the descriptor is no longer needed.
    close(fd);
    bool ok = false;
    {
        QPdfWriter writer(QString::fromLocal8Bit(temp.c_str()));
        writer.setTitle(QStringLiteral("DRAXO Programs / SetPoint Details"));
        writer.setCreator(QStringLiteral("zorve-cli"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        CReportPrinter report;
        ok = report.Print(writer, options);
        // Copied out because the report object ends with this block. The writer ends here too,
        // which completes the file before it is renamed.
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
    if (!output.Finish(error))
        return Fail(error);
    return ExitOk;
}
} // namespace WorkbookPrint
