#pragma once
// A push button with a face colour of its own: the setpoint editor's step buttons light up blue
// under the pointer.

#include <QColor>
#include <QPushButton>

class CButtonColor : public QPushButton
{
    Q_OBJECT

public:
    explicit CButtonColor(const QString& text, QWidget* parent = nullptr);

    // With useSystem the face follows the style's button colour again; otherwise it becomes
    // `colour`. Repaints only when the face changes.
    void SetFaceColor(const QColor& colour, bool useSystem);
    QColor FaceColor() const;
    bool UsesSystemFace() const { return m_bSystem; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face;
    bool m_bSystem = true;
};
