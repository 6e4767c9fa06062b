#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace tint {

// Runs a dialog modally and gives what it made: start readies it (its starting value), prepare, when
// given, sees it next (to follow its signals), and result reads it once OK closed it; nothing on
// Cancel. The dialog lives on the stack, so it is gone when the call returns.
template<typename TDialog, typename TStart, typename TResult>
auto RunModal(QWidget *parent, TStart &&start, const std::function<void(TDialog &dialog)> &prepare,
    TResult &&result) -> std::optional<std::decay_t<std::invoke_result_t<TResult, const TDialog &>>>
{
    TDialog dialog(parent);
    std::invoke(start, dialog);
    if (prepare)
        prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::invoke(result, std::as_const(dialog));
}

} // namespace tint
