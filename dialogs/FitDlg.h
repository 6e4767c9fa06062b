#pragma once

#include "exchange/PaletteFit.h"

#include <QDialog>

#include <optional>
#include <span>

class QButtonGroup;
class QGridLayout;

namespace tint {

// Asks how a palette that is not a whole number of hues of 32 becomes hues: one choice for each fit,
// each drawn as the first strips it would write, with the number of hues it fills. kept is what the
// table holds at the last hue that place fills, which place keeps past the last colour.
class TdlgFit : public QDialog
{
    Q_OBJECT
public:
    TdlgFit(const QString &palette, std::span<const Color15> colors, const TRamp &kept,
        QWidget *parent = nullptr);

    TPaletteFit Fit() const;

private:
    void AddChoice(TPaletteFit fit, std::span<const Color15> colors, const TRamp &kept);

    QButtonGroup *m_choices;
    QGridLayout *m_grid; // a row of choice and count, then its strips, for each fit
};

// Runs the dialog; the chosen fit on OK, nullopt on Cancel.
std::optional<TPaletteFit> ChooseFit(
    QWidget *parent, const QString &palette, std::span<const Color15> colors, const TRamp &kept);

} // namespace tint
