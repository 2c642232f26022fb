#pragma once
// Setup > Project Information: the descriptive texts at the head of the project file.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class CDlgProjectInfo : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MAX_TEXT = 32;
    static constexpr int MAX_COMMENTS = 128;

    explicit CDlgProjectInfo(QWidget* parent = nullptr);

    // OK stores the four texts into theApp's project information and marks the project modified.
    void accept() override;

signals:
    void helpRequested();

private:
    void LimitComments();

    QLineEdit* m_plant;
    QLineEdit* m_machine;
    QLineEdit* m_job;
    QPlainTextEdit* m_comments;
};
