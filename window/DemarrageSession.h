#pragma once

// "Lancer la veille à l'ouverture de session": `velmora --veille "<suivi>"`
// registered to start when the person logs on — on Windows the value
// "Velmora" under HKCU\Software\Microsoft\Windows\CurrentVersion\Run, on
// Linux an XDG autostart entry (fr.velmora.Velmora-veille.desktop under
// $XDG_CONFIG_HOME/autostart, ~/.config by default). Nothing else is written.
#include <QString>

// The suivi whose watch starts at log-on; "" when none does.
QString SuiviDemarreALaSession();
// Registers the watch of `suivi` (replacing another's); false with `erreur` when it could not be written.
bool InscrireDemarrage(const QString& programme, const QString& suivi, QString& erreur);
// Removes the registration when it is that suivi's (or any, for "").
void RetirerDemarrage(const QString& suivi = {});

// The autostart entry's Exec line: each argument quoted and escaped as the
// freedesktop.org rules for Desktop Entry files ask, so that no path changes the command.
QString LigneExec(const QString& programme, const QString& suivi);
