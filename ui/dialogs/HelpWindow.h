#pragma once
// Help > Help Topics: the user manual shipped inside the program, in a window of its own.

#include <QDialog>

class QTextBrowser;

class CHelpWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr char MANUAL_URL[] = "qrc:/manual/index.html";

    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the manual at `anchor` (a section id; empty: the start).
    void ShowTopic(const QString& anchor = QString());
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
