/*
 * Reads a second project, from the device or from a file, compares it with the one open in theApp
 * and shows the result in a CDlgCompare. The device path has to borrow theApp for its read, so
 * CReadAside puts the open project aside and brings it back before the comparison is made. The
 * file path reads into a separate SProjectCopy and only silences the application's messages
 * meanwhile. In both, the open project is the left side and the other one the right side.
 */
#include "CompareActions.h"

#include "CompareTexts.h"
#include "DlgCompare.h"
#include "DlgReadProject.h"
#include "DocTexts.h"
#include "MessageService.h"
#include "PathUtil.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace CompareActions
{
namespace
{
// The device's read fills theApp; while it runs the open project waits aside. The read also
// empties the clipboards and the selection, which the aside does not keep, so they come back here.
class CReadAside
{
public:
    CReadAside()
        : m_clipPrograms(theApp.m_clipPrograms), m_clipSetPoints(theApp.m_clipSetPoints),
          m_strLastError(theApp.m_strLastError)
    {
        // The indices are taken while the open project is still in place, before m_aside is filled
        // below.
        m_nProgram = theApp.GetSelectedProgramIndex();
        m_nSetPoint = theApp.GetSelectedSetPointIndex();
        theApp.m_strLastError = m_strLastError;
        // Built here and not as a plain member, so that the project is put aside only after
        // everything above has been saved.
        m_aside.emplace();
    }
    ~CReadAside()
    {
        // The open project has to be back first: the selected indices set below refer to its
        // lists, and the size status at the end is to be that of the open project.
        m_aside.reset();
        theApp.m_clipPrograms = m_clipPrograms;
        theApp.m_clipSetPoints = m_clipSetPoints;
        theApp.SetSelectedProgramIndex(m_nProgram);
        theApp.SetSelectedSetPointIndex(m_nSetPoint);
        theApp.m_strLastError = m_strLastError;
        theApp.UpdateProjectSizeStatus();
    }
    // A copy would restore the saved state a second time, at the end of its own life.
    CReadAside(const CReadAside&) = delete;
    CReadAside& operator=(const CReadAside&) = delete;

private:
    CProgramList m_clipPrograms;
    CSetPointList m_clipSetPoints;
    std::string m_strLastError;
    int m_nProgram = -1;
    int m_nSetPoint = -1;
    std::optional<CProjectAside> m_aside;
};

// The file reader would tell of a damaged file in words meant for opening it; the compare says
// in its own words why it does not compare such a file.
class CQuietMessages : public IMessageService
{
public:
    // Installs itself for the length of its scope and puts the previous service back at the end.
    // It does not own that service, which has to outlive it.
    CQuietMessages() : m_pPrevious(&theApp.GetMessageService()) { theApp.SetMessageService(this); }
    ~CQuietMessages() override { theApp.SetMessageService(m_pPrevious); }
    CQuietMessages(const CQuietMessages&) = delete;
    CQuietMessages& operator=(const CQuietMessages&) = delete;
    // Nothing is shown; the caller gets the default answer for the box's flags.
    int MessageBox(const std::string&, unsigned flags) override { return DefaultAnswer(flags); }

private:
    IMessageService* m_pPrevious;
};

// Compares with whatever theApp holds at the time of the call, so a device read must have ended
// and its CReadAside be gone. Passing the open project first makes a program found only there
// count as removed.
SProjectDiff CompareWithOpen(const SProjectCopy& other, bool storedOnly)
{
    SCompareOptions options;
    options.bStoredOnly = storedOnly;
    return CompareProjects(theApp.m_sysAttr, theApp.m_programs, other.attr, other.programs,
                           options);
}
} // namespace

bool ReadDeviceProject(QWidget* parent, SProjectCopy& project, int& skipped, CPanelLink& link)
{
    // Set before the read, so that a failed one leaves 0. In that case project is not touched
    // either.
    skipped = 0;
    // Declared before the dialog, so it is destroyed after it: the open project returns only when
    // the dialog that filled theApp is gone.
    CReadAside aside;
    CDlgReadProject dialog(parent, link);
    dialog.SetPurpose(QString::fromLatin1(CompareText::ReadTitle),
                      QString::fromLatin1(CompareText::ReadNote));
    dialog.exec();
    if (!dialog.Succeeded())
        return false;
    // Until aside ends, theApp holds the device's project, so the copies must be made before
    // returning.
    project.attr = theApp.m_sysAttr;
    project.programs = theApp.m_programs;
    skipped = static_cast<int>(dialog.Sequence().GetSkipped().size());
    return true;
}

std::unique_ptr<CDlgCompare> DeviceCompare(QWidget* parent, const SProjectCopy& device,
                                           int skipped)
{
    // The device keeps less than the project file (no descriptions, ...): only what a transfer
    // would put there is a difference.
    auto dialog = std::make_unique<CDlgCompare>(
        CompareWithOpen(device, true), QString::fromLatin1(CompareText::DeviceTitle),
        QString::fromLatin1(CompareText::Device), parent);
    // One program has its own sentence for the singular; 3 gives "3 programs of the DRAXO ...",
    // and 0 adds no note.
    if (skipped == 1)
        dialog->AddNote(QString::fromLatin1(CompareText::DeviceSkippedOne));
    else if (skipped > 1)
        dialog->AddNote(QString::fromLatin1(CompareText::DeviceSkipped)
                            .replace(QStringLiteral("%d"), QString::number(skipped)));
    return dialog;
}

std::unique_ptr<CDlgCompare> FileCompare(QWidget* parent, const QString& path)
{
    SProjectCopy other;
    std::string error;
    std::vector<std::string> warnings;
    bool read = false;
    {
        // The inner block ends the silence right after the read; otherwise the message boxes below
        // would be answered by CQuietMessages and never seen.
        CQuietMessages quiet;
        read = ReadProjectFile(path.toStdString(), other, error, warnings);
    }
    if (!read)
    {
        // The reader's own reason is preferred; the general text with the path serves when it gave
        // none.
        AfxMessageBox(!error.empty() ? error
                                     : StrFormat(CompareText::CannotRead,
                                                 path.toLocal8Bit().constData()),
                      MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    const QString name = QFileInfo(path).fileName();
    // A read that succeeded with warnings is refused too, because the parts lost would show up as
    // differences.
    if (!warnings.empty())
    {
        AfxMessageBox(StrFormat(CompareText::FileDamaged, name.toLatin1().constData()),
                      MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    // Unlike a device, a file is compared without the bStoredOnly limit.
    return std::make_unique<CDlgCompare>(CompareWithOpen(other, false),
                                         QString::fromLatin1(CompareText::FileTitle), name,
                                         parent);
}

void CompareWithDevice(QWidget* parent)
{
    SProjectCopy device;
    int skipped = 0;
    if (!ReadDeviceProject(parent, device, skipped))
        return;
    std::unique_ptr<CDlgCompare> dialog = DeviceCompare(parent, device, skipped);
    dialog->exec();
}

void CompareWithFile(QWidget* parent, const QString& path)
{
    QString chosen = path;
    if (chosen.isEmpty())
    {
        // The file dialog starts in the nearest existing folder to the project folder, or in the
        // user's documents when there is none.
        QString folder = QString::fromStdString(NearestExistingFolder(theApp.m_strProjectFolder));
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        chosen = QFileDialog::getOpenFileName(parent, QString::fromLatin1(CompareText::OpenFileTitle),
                                              folder, QString::fromLatin1(DocText::FileFilter));
    }
    if (chosen.isEmpty())
        return;
    // A null result needs no message here, since FileCompare has already shown one.
    if (std::unique_ptr<CDlgCompare> dialog = FileCompare(parent, chosen))
        dialog->exec();
}
} // namespace CompareActions
