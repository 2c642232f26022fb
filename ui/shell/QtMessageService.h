/*
 * Keeps the parent in a QPointer, so a window destroyed before the service reads as null and the
 * next box simply opens without a parent. The parent may also be set after construction.
 */
#pragma once
// The core's message boxes as QMessageBox over the main window.

#include "MessageService.h"

#include <QPointer>
#include <QWidget>

class CQtMessageService : public IMessageService
{
public:
    explicit CQtMessageService(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    int MessageBox(const std::string& text, unsigned flags) override;
    int MessageBoxWithAction(const std::string& text, unsigned flags,
                             const std::string& action) override;

private:
    int Show(const std::string& text, unsigned flags, const std::string* action);

    QPointer<QWidget> m_parent;
};
