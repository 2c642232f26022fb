#pragma once
// "Upload Firmware": the file choice with the file's and the device's exec revisions, then boot,
// data and exec over CFirmwareUploadSequence. Success is shown before the dialog closes; a failure
// leaves it open with the file still chosen.

#include "DlgDeviceSequence.h"
#include "FirmwareUpgrade.h"

#include <QString>

#include <functional>

class CTextProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgFirmwareUpload : public CDlgDeviceSequence
{
    Q_OBJECT
public:
    explicit CDlgFirmwareUpload(const DeviceInfo& info, QWidget* parent = nullptr,
                                CPanelLink& link = ThePanelLink());

    // The file dialog, replaceable so that tests can answer it; empty = nothing chosen.
    using FileChooser = std::function<QString()>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    void OnSelectFile();
    void OnUpload();

    QLineEdit* PathField() const { return m_path; }
    QLineEdit* FileRevisionField() const { return m_fileRevision; }
    QLineEdit* DeviceRevisionField() const { return m_deviceRevision; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* UploadButton() const { return m_upload; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* ActionLine() const { return m_action; }
    CTextProgressBar* ProgressBar() const { return m_progress; }
    const CFirmwareUploadSequence& Sequence() const { return m_seq; }

protected:
    void UpdateControls() override;
    void SequenceEnded(ESequenceResult eResult) override;
    void OnAction(const std::string& strText) override;
    void OnProgress(int nPercent) override;
    void OnProgressText(const std::string& strText) override;

private:
    QString ChooseFile();

    CFirmwareUploadSequence m_seq;
    FileChooser m_chooser;
    bool m_bFileChosen = false;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_fileRevision = nullptr;
    QLineEdit* m_deviceRevision = nullptr;
    QPushButton* m_select = nullptr;
    QLabel* m_action = nullptr;
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_cancel = nullptr;
};
