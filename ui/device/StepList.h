#pragma once
// The numbered steps of a transfer or read, each with a check mark that appears once the step
// has succeeded. Hidden marks keep their room, so the texts do not move.

#include <QWidget>

#include <vector>

class QLabel;

class CStepMark : public QWidget
{
    Q_OBJECT
public:
    explicit CStepMark(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CStepList : public QWidget
{
    Q_OBJECT
public:
    explicit CStepList(QWidget* parent = nullptr);

    // Appends a step; its number is its position from 1.
    void AddStep(const QString& text, bool bVisible = true);
    void SetDone(int nStep, bool bDone);
    void ClearAll();
    bool IsDone(int nStep) const;
    int Count() const { return static_cast<int>(m_marks.size()); }

private:
    std::vector<CStepMark*> m_marks;
    std::vector<QLabel*> m_labels;
};
