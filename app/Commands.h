#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;

namespace tint {

// Adds a menu entry called name whose command runs through RunCommand for window; the command's
// errors show in the error box.
QAction *AddCommand(QMenu *menu, QWidget *window, const QString &name, const QString &text,
    const QList<QKeySequence> &keys, std::function<void()> command);

// Runs command for window, showing what it throws in the error box. Commands can come from timers and
// drops while a long job runs; they wait until it has ended, so that none replaces or edits the table
// the job is reading.
void RunCommand(QWidget *window, std::function<void()> command);

// The platform's keys for a standard command, then each of the keys given that the platform's list
// lacks, so that the keys of the usual Linux desktops work on every platform theme.
QList<QKeySequence> Keys(QKeySequence::StandardKey key, std::initializer_list<QKeySequence> also = {});

// The keys without one that another command has: a key that two commands share starts neither.
QList<QKeySequence> Without(QList<QKeySequence> keys, const QKeySequence &taken);

// Asks before a command drops something: a warning box with text, a button called action and
// Cancel, the default. True when action was chosen.
bool ConfirmLoss(QWidget *parent, const QString &title, const QString &text, const QString &action);

// Enables or disables every action of actions.
void SetEnabled(const QList<QAction *> &actions, bool enabled);

} // namespace tint
