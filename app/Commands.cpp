/*
 * Builds menu commands: AddCommand makes a named action with its shortcuts, and each trigger goes
 * through RunCommand, which hands the command to RunWhenNoWork wrapped in Guarded. The helpers
 * merge or drop key bindings, ask before a destructive step, and switch groups of actions on or
 * off.
 */
#include "Commands.h"

#include "platform/ErrorBox.h"
#include "platform/ProgressRun.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace tint {

QAction *AddCommand(QMenu *menu, QWidget *window, const QString &name, const QString &text,
    const QList<QKeySequence> &keys, std::function<void()> command)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    // With the window as the connection's context, the command stops being called once the window
    // is destroyed; the lambda owns the moved-in command.
    QObject::connect(action, &QAction::triggered, window,
        [window, command = std::move(command)] { RunCommand(window, command); });
    return action;
}

void RunCommand(QWidget *window, std::function<void()> command)
{
    RunWhenNoWork(window, [command = std::move(command)] { Guarded(command); });
}

QList<QKeySequence> Keys(QKeySequence::StandardKey key, std::initializer_list<QKeySequence> also)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // The platform's bindings come first, and an extra is added only if it is not already among
    // the keys.
    for (const QKeySequence &extra : also) {
        if (!keys.contains(extra))
            keys << extra;
    }
    return keys;
}

QList<QKeySequence> Without(QList<QKeySequence> keys, const QKeySequence &taken)
{
    keys.removeAll(taken);
    return keys;
}

bool ConfirmLoss(QWidget *parent, const QString &title, const QString &text, const QString &action)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *chosen = box.addButton(action, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Cancel is both default and escape button, so Enter, Esc or closing the box never confirms;
    // only the action button returns true.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == chosen;
}

void SetEnabled(const QList<QAction *> &actions, bool enabled)
{
    for (QAction *action : actions)
        action->setEnabled(enabled);
}

} // namespace tint
