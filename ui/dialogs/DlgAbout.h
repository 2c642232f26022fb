#pragma once
// Help > About DRAXO.

#include <QDialog>

class CDlgAbout : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent = nullptr);
};
