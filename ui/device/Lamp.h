#pragma once
// One on/off lamp of the I/O status window: a filled circle, green when on, grey when off. Its
// accessible name says what it stands for, its description whether it is on.

#include <QWidget>

class CLamp : public QWidget
{
    Q_OBJECT
public:
    explicit CLamp(const QString& name, QWidget* parent = nullptr);

    // Repaints only when the state changes: a monitor sets every lamp ten times a second.
    void SetOn(bool bOn);
    bool IsOn() const { return m_bOn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bOn = false;
};
