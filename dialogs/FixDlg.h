#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tint {

// The dialog of one fix over the selected hues: what the fix does, the hue whose lightness it takes
// where it takes one, what it comes to, and OK, which applies it. It holds no table: its caller works
// the fix out, again whenever the hue to take from changes, and says what it comes to with
// ShowOutcome, while the preview shows the result.
class TdlgFix : public QDialog
{
    Q_OBJECT
public:
    // With a reference, a field asks for the hue to take from, 0 to hueCount - 1, starting there.
    TdlgFix(const QString &title, const QString &what, std::optional<qint64> reference, qint64 hueCount,
        QWidget *parent = nullptr);

    // The hue the fix takes from, or -1 for a fix that takes from none.
    qint64 Reference() const;
    // Says what the fix comes to; OK applies only when it can.
    void ShowOutcome(const QString &text, bool canApply);

signals:
    // The user chose another hue to take from: typed and confirmed, or stepped to.
    void ReferenceChanged(qint64 hue);

private:
    QSpinBox *m_spnReference = nullptr;
    QLabel *m_lblOutcome = nullptr;
    QPushButton *m_btnOK = nullptr;
};

} // namespace tint
