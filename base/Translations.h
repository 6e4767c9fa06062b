#pragma once

class QCoreApplication;

namespace tint {

// Installs the program's texts for the user: a translation into QLocale()'s language where the
// program has one, and beneath it the English singular and plural of every count text, which the
// texts' own "%Ln hue(s)" cannot say. Each program calls it right after making its application
// object, which owns the translators from then on.
void InstallTranslations(QCoreApplication &app);

} // namespace tint
