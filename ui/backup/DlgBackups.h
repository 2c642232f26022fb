#pragma once
// File > Device Backups...: the projects kept before transfers, newest first; Open (or a double
// click) hands the chosen file to the opener, which asks about saving the open project first.

#include <QDialog>

#include <functional>
#include <string>

class CBackupListModel;
class QLabel;
class QPushButton;
class QTableView;

class CDlgBackups : public QDialog
{
    Q_OBJECT
public:
    // Opens a project file the way File > Open does; false when nothing was opened (the user
    // cancelled the save-changes question, or the file could not be read).
    using Opener = std::function<bool(const QString& path)>;

    // Sends a backup file to the DRAXO (in the transfer window); no restore button without one.
    using Restorer = std::function<void(const QString& path)>;

    // `folder` empty: the user's backups folder.
    CDlgBackups(Opener opener, const std::string& folder = std::string(),
                QWidget* parent = nullptr, Restorer restorer = {});

    void OnOpen();
    void OnRestore();
    void Reload();

    // The file of the selected row; empty when none.
    QString SelectedPath() const;
    QTableView* Table() const { return m_table; }
    CBackupListModel* Model() const { return m_model; }
    QLabel* Note() const { return m_note; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* RestoreButton() const { return m_restore; }
    QPushButton* CloseButton() const { return m_close; }

private:
    void UpdateControls();

    Opener m_opener;
    Restorer m_restorer;
    std::string m_strFolder;
    CBackupListModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_folder = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_close = nullptr;
};
