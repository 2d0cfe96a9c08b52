#!/usr/bin/env bash
# The watch as a log-on start runs it: `velmora --veille F`, on a desktop
# whose notification server is a stand-in on a private session bus. A saved
# search whose site has two new offers at its second answer gives one
# notification naming them; the suivi holds the round; the next visit shows
# them new; a second `--veille` on the same file runs no round of its own.
# Run under dbus-run-session and xvfb-run (CTest does):
#   veille-notification.sh VELMORA VELMORA_CLI SITE BUREAU_FACTICE
set -euo pipefail
velmora="$1" cli="$2" site="$3" bureau="$4"
dossier="$(mktemp -d)"
pids=()
finir() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dossier"
}
trap finir EXIT
echec() { echo "ÉCHEC : $*" >&2; for f in "$dossier"/*.txt "$dossier"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done; exit 1; }
attendre() {  # attendre SECONDES COMMANDE…: until the command succeeds
  local limite=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$limite" ] || return 1; sleep 0.2; done
}

/usr/bin/python3 "$bureau" "$dossier/notifications.txt" > "$dossier/bureau.txt" 2>&1 & pids+=($!)
attendre 10 grep -q prêt "$dossier/bureau.txt" || echec "le bureau factice n'a pas démarré"
openbox > /dev/null 2>&1 & pids+=($!)
"$site" veille 300 > "$dossier/site.txt" 2> "$dossier/requetes.txt" & pids+=($!)
attendre 10 test -s "$dossier/site.txt" || echec "le site factice n'a pas démarré"
adresse="$(head -n1 "$dossier/site.txt")"
suivi="$dossier/recherche.velmora"

# Day 1: the person saves a search (2 offers) and looks at it.
"$cli" rechercher --commune 86194 --metier Développeur --rayon 10 --site "$adresse" --suivi "$suivi" --nom "Dev Poitiers" --vues \
  > /dev/null || echec "la première recherche a échoué"
# Today's declaration made, if one is open: the watch's one notification is the new offers'.
"$cli" actualisation "$suivi" --faite > /dev/null 2>&1 || true

# The log-on start, twice (a second session, say): one watcher only.
export VELMORA_VEILLE_SECONDES=30 QT_QPA_PLATFORM=xcb
"$velmora" --veille "$suivi" --site "$adresse" > "$dossier/veille1.log" 2>&1 & pids+=($!)
attendre 10 test -e "$suivi.veille" || echec "la première veille n'a pas pris son verrou"
"$velmora" --veille "$suivi" --site "$adresse" > "$dossier/veille2.log" 2>&1 & pids+=($!)

attendre 30 grep -q "nouvelles offres" "$dossier/notifications.txt" 2>/dev/null || echec "aucune notification"
sleep 2
[ "$(grep -c . "$dossier/notifications.txt")" -eq 1 ] || echec "une seule notification attendue"
grep -qx "2 nouvelles offres — Dev Poitiers (2) | Poste V3 / Poste V4" "$dossier/notifications.txt" ||
  echec "la notification ne nomme pas les deux nouvelles offres"
[ "$(tail -n1 "$dossier/requetes.txt")" = "recherches : 2" ] || echec "la veille a fait plus d'un tour de recherches"
[ "$(/usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM execution").fetchone()[0])' "$suivi")" = 2 ] ||
  echec "le tour n'est pas enregistré dans le suivi"

# The next visit: the two offers are new.
for pid in "${pids[@]:3}"; do kill "$pid"; wait "$pid" 2> /dev/null || true; done  # gone, their lock with them
nouvelles="$("$cli" suivi "$suivi" --offres --nouvelles --format csv | tail -n +2 | cut -d';' -f1 | sort | tr '\n' ' ')"
[ "$nouvelles" = "V3 V4 " ] || echec "nouvelles à la visite suivante : « $nouvelles »"
# The window, its watch on, closed: Velmora stays, in the notification area, or, on a desktop
# without one, unseen, saying so through the desktop's notifications (it used to end, and the watch with it).
: > "$dossier/notifications.txt"
"$velmora" "$suivi" --site "$adresse" > "$dossier/fenetre.log" 2>&1 & fenetre=$!; pids+=($fenetre)
attendre 20 xdotool search --name "recherche.velmora" > "$dossier/fenetre.txt" || echec "la fenêtre ne s'est pas ouverte"
sleep 2  # the suivi's watch settings read (the title names the suivi as soon as it opens)
# Alt+F4 as the person presses it, again while the window is still shown (a key the window manager missed).
fermee() { ! xdotool search --onlyvisible --name "recherche.velmora" > /dev/null 2>&1; }
for _ in 1 2 3; do
  xdotool windowactivate --sync "$(head -n1 "$dossier/fenetre.txt")" key alt+F4 2> /dev/null || true
  attendre 5 fermee && break
done
fermee || echec "Alt+F4 n'a pas fermé la fenêtre"
sleep 1
kill -0 "$fenetre" 2> /dev/null || echec "fermer la fenêtre a arrêté la veille"
if [ -n "${VELMORA_BUREAU_SANS_PLATEAU:-}" ]; then
  attendre 10 grep -q "^La veille continue | Velmora surveille « recherche.velmora » sans fenêtre" "$dossier/notifications.txt" ||
    echec "fermer la fenêtre n'a pas dit que la veille continue"
fi
echo "Veille : une notification, un seul tour, les nouvelles offres nouvelles à la visite suivante ; la fenêtre fermée, elle continue."
