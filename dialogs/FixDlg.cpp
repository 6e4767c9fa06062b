/*
 * Builds the dialog of one fix: its explanation, an optional spin box for the hue to take from, a
 * label for the outcome, and OK and Cancel. The caller listens to ReferenceChanged, works the fix
 * out again, and reports through ShowOutcome, which also enables or disables OK. Reference returns
 * -1 when no spin box was made.
 */
#include "FixDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tint {

TdlgFix::TdlgFix(const QString &title, const QString &what, std::optional<qint64> reference, qint64 hueCount,
    QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFix"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *lblWhat = new QLabel(what, this);
    lblWhat->setWordWrap(true);
    layout->addWidget(lblWhat);
    // Without a reference, m_spnReference stays null, which Reference checks to return -1.
    if (reference) {
        m_spnReference = new QSpinBox(this);
        m_spnReference->setObjectName(QStringLiteral("spnReference"));
        // Both bounds are narrowed to int; with 256 hues the range is 0 to 255.
        m_spnReference->setRange(0, int(hueCount - 1));
        // Set before the signal is connected, so the starting hue emits no ReferenceChanged.
        m_spnReference->setValue(int(*reference));
        // A typed number is taken on Enter or on leaving the field, not at each digit: each change
        // works the fix out again over every selected hue.
        m_spnReference->setKeyboardTracking(false);
        auto *form = new QFormLayout;
        form->addRow(tr("&Hue:"), m_spnReference);
        layout->addLayout(form);
        connect(
            m_spnReference, &QSpinBox::valueChanged, this, [this](int hue) { emit ReferenceChanged(hue); });
    }
    // Empty, with OK enabled, until the caller's first ShowOutcome.
    m_lblOutcome = new QLabel(this);
    m_lblOutcome->setObjectName(QStringLiteral("lblOutcome"));
    m_lblOutcome->setWordWrap(true);
    layout->addWidget(m_lblOutcome);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOK = buttons->button(QDialogButtonBox::Ok);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

qint64 TdlgFix::Reference() const
{
    return m_spnReference ? m_spnReference->value() : -1;
}

void TdlgFix::ShowOutcome(const QString &text, bool canApply)
{
    m_lblOutcome->setText(text);
    m_btnOK->setEnabled(canApply);
}

} // namespace tint
