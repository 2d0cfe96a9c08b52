#!/usr/bin/env bash
# Tries the Windows build under Wine against the Linux build:
# - velmora-cli.exe gives the same bytes as velmora-cli on the test fixtures
#   and on whole searches against a local site (an accented keyword included);
# - a self-signed certificate and one from an unknown authority are refused
#   with the French TLS message;
# - the engine tests pass under Wine;
# - with the installer (VELMORA_WINDOWS_INSTALLATEUR), a silent install into a
#   clean prefix, a search by the installed velmora-cli.exe, the .velmora
#   association, then a silent uninstall that leaves no file and no key;
# - with the zip (VELMORA_WINDOWS_ZIP), velmora.exe opens its window under
#   Xvfb from the unpacked folder: dist/velmora-wine.png shows it.
# Called at the end of tools/build-windows.sh, which sets VELMORA_WINDOWS_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$PWD"
build="${VELMORA_WINDOWS_BUILD:-$racine/build-windows}"
export VELMORA_WINDOWS_PREFIX="${VELMORA_WINDOWS_PREFIX:-${VELMORA_WINDOWS_CACHE:-/var/cache/velmora-windows}/win64}"
export WINEPREFIX="${WINEPREFIX:-$VELMORA_WINDOWS_PREFIX/../wine}"
wine_run="$racine/tools/wine-run.sh"
travail="$(mktemp -d)"
pids=()
nettoyer() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$travail"
}
trap nettoyer EXIT

echecs=0
reussites=0
sautes=()
verifier() {  # NAME COMMAND...: counts a check that passes or fails
  local nom="$1"; shift
  if "$@"; then reussites=$((reussites + 1)); echo "ok    $nom"; else echecs=$((echecs + 1)); echo "ÉCHEC $nom"; fi
}
sauter() {  # REASON NAME...: checks that cannot run here, each said with why
  local raison="$1"; shift
  for nom in "$@"; do sautes+=("$nom ($raison)"); echo "sauté $nom ($raison)"; done
}
memes_octets() { cmp -s "$1" "$2" || { diff <(od -c "$1" | head -20) <(od -c "$2" | head -20) || true; return 1; }; }

# The Linux programs to compare with, built when missing (a fresh clone). The
# Windows prefix's pkg-config setting must not reach this native build.
if [ ! -x build/cli/velmora-cli ] || [ ! -x build/bench/velmora_site_hostile ]; then
  echo "Construction des programmes Linux de comparaison (build/)"
  ./tools/install-deps.sh
  env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR cmake --preset release > /dev/null
  env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR \
    cmake --build build -j"$(nproc)" --target velmora-cli velmora_site_hostile > /dev/null
fi
linux=build/cli/velmora-cli
cd "$travail"
cp "$build/cli/velmora-cli.exe" .
windows() { VELMORA_WINE_DELAI=120 "$wine_run" ./velmora-cli.exe "$@" 2> /dev/null; }

wineboot -i > /dev/null 2>&1 || true

# --- Page readers on the fixtures ----------------------------------------------
f="$racine/tests/fixtures"
cp "$f"/resultats_20.html "$f"/detail_7412KQP.html "$f"/descriptif_7412KQP.json .
for cas in "identifiants resultats_20.html" "suivante resultats_20.html" \
           "texte --identifiant 7412KQP detail_7412KQP.html" "texte-json descriptif_7412KQP.json" "communes saint-étienne"; do
  read -r -a arguments <<< "$cas"
  "$racine/$linux" "${arguments[@]}" > linux.out
  windows "${arguments[@]}" > windows.out || true
  verifier "velmora-cli ${arguments[0]} : mêmes octets" memes_octets linux.out windows.out
done

# --- Whole searches against a local site ----------------------------------------
# Started in this shell, not in a $(…) subshell: its process number is then
# known to the cleanup, which stops it when the checks end (else it ran 10 minutes).
site() {  # KIND: starts the local site; its address in site-KIND.url
  "$racine/build/bench/velmora_site_hostile" "$1" 600 > "site-$1.url" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "site-$1.url" ] && break; sleep 0.1; done
}
site ordinaire
site vide
ordinaire="$(cat site-ordinaire.url)"
vide="$(cat site-vide.url)"
for cas in "$ordinaire|Développeur|rechercher" "$vide|Éducateur spécialisé|rechercher" "$ordinaire|B2|offre"; do
  IFS='|' read -r adresse mot commande <<< "$cas"
  if [ "$commande" = offre ]; then
    "$racine/$linux" offre --site "$adresse" "$mot" > linux.out || true
    windows offre --site "$adresse" "$mot" > windows.out || true
  else
    "$racine/$linux" rechercher --site "$adresse" --commune 86194 --metier "$mot" --rayon 20 > linux.out || true
    windows rechercher --site "$adresse" --commune 86194 --metier "$mot" --rayon 20 > windows.out || true
  fi
  verifier "velmora-cli $commande « $mot » : même rapport" memes_octets linux.out windows.out
done
# The JSON's date: the machine's time zone offset as Linux writes it (msvcrt's %z gives the zone's
# name). Both in the machine's own zone: a TZ variable reaches the Windows program, whose C runtime
# reads it its own way ("Europe/Paris" as a zone named "Eur" at UTC), which no Windows user has.
env -u TZ "$racine/$linux" rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 --format json > linux.json || true
env -u TZ VELMORA_WINE_DELAI=120 "$wine_run" ./velmora-cli.exe rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 \
  --format json > windows.json 2> /dev/null || true
decalage() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["date"][19:])' "$1" 2> /dev/null; }
meme_decalage() { [[ "$(decalage linux.json)" =~ ^[+-][0-9]{2}:[0-9]{2}$ ]] && [ "$(decalage linux.json)" = "$(decalage windows.json)" ]; }
verifier "JSON : la date finit par le décalage horaire de Linux ($(decalage linux.json))" meme_decalage
"$racine/$linux" rechercher --site "$vide" --commune 86194 --metier "Éducateur spécialisé" --rayon 20 > vide.out || true
verifier "le mot-clé accentué arrive encodé" grep -q 'motsCles=%C3%89ducateur+sp%C3%A9cialis%C3%A9' vide.out
windows rechercher --site "$vide" --commune 86194 --metier "Éducateur spécialisé" --rayon 20 --sortie "rapport é.txt" > /dev/null || true
printf '\xef\xbb\xbf' > attendu.txt; cat vide.out >> attendu.txt
verifier "--sortie avec un nom accentué" memes_octets attendu.txt "rapport é.txt"

# --- The tracking file: same offers recorded, accented file name --------------------
for programme in linux windows; do
  suivi="suivi $programme é.velmora"
  for passe in 1 2; do
    if [ "$programme" = linux ]; then
      "$racine/$linux" rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 --suivi "$suivi" --nom Dev > /dev/null || true
      "$racine/$linux" suivi "$suivi" --offres --format csv > "suivi-$programme.csv" || true
    else
      windows rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 --suivi "$suivi" --nom Dev > /dev/null || true
      windows suivi "$suivi" --offres --format csv > "suivi-$programme.csv" || true
    fi
  done
done
verifier "suivi : mêmes offres enregistrées (nom accentué)" memes_octets suivi-linux.csv suivi-windows.csv
verifier "suivi : fichier Windows lisible sous Linux" test "$(sqlite3 "suivi windows é.velmora" 'PRAGMA integrity_check')" = ok

# --- TLS: refused certificates ---------------------------------------------------
port_libre() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
serveur_tls() {  # CERT KEY: an HTTPS server on a free port, prints the port
  local port; port="$(port_libre)"
  openssl s_server -quiet -accept "127.0.0.1:$port" -cert "$1" -key "$2" -www > /dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  echo "$port"
}
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout auto.key -out auto.crt > /dev/null 2>&1
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Autorite inconnue" -keyout ac.key -out ac.crt > /dev/null 2>&1
openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout feuille.key -out feuille.csr > /dev/null 2>&1
printf 'subjectAltName=IP:127.0.0.1\n' > san.ext
openssl x509 -req -in feuille.csr -CA ac.crt -CAkey ac.key -CAcreateserial -days 2 -extfile san.ext -out feuille.crt > /dev/null 2>&1
for cas in "auto-signé|auto.crt|auto.key" "autorité inconnue|feuille.crt|feuille.key"; do
  IFS='|' read -r nom cert cle <<< "$cas"
  port="$(serveur_tls "$cert" "$cle")"
  for programme in linux windows; do
    if [ "$programme" = linux ]; then
      "$racine/$linux" offre --site "https://127.0.0.1:$port" A1 > tls.out 2>&1 || true
    else
      windows offre --site "https://127.0.0.1:$port" A1 > tls.out 2>&1 || true
    fi
    verifier "TLS $nom refusé ($programme)" grep -q "Erreur de connexion sécurisée (TLS) ou de certificat" tls.out
  done
done

# --- Engine tests under Wine -----------------------------------------------------
cd "$racine"
# A Wine process now and then fails to start under a full machine (no output,
# 0.03 s): such a test is run once more; one that fails twice fails.
verifier "tests du moteur sous Wine" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --repeat until-pass:2

# --- The installer: silent install into a clean prefix, a search, the association, silent uninstall ---
installation=("installateur : programmes sous %LOCALAPPDATA%\\Programs\\Velmora" "installateur : raccourci du menu Démarrer"
              "installateur : velmora.exe --raccourci inscrit l'AppUserModelID dans le raccourci (notifications de Windows)"
              "installateur : velmora-cli.exe installé donne le même rapport"
              "la tâche planifiée du README lance velmora-cli.exe et écrit nouvelles.txt"
              "installateur : .velmora associé" "installateur : ouverture par velmora.exe FICHIER"
              "installateur : un .velmora ouvert ouvre sa fenêtre" "installateur : listé dans les Applications"
              "veille à l'ouverture de session : valeur Run présente" "désinstallation : aucun fichier laissé"
              "désinstallation : raccourci retiré" "désinstallation : valeur Run « Velmora » retirée")
cles_retirees=('HKCU\Software\Classes\.velmora' 'HKCU\Software\Classes\Velmora.Suivi'
               'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' 'HKCU\Software\Velmora')
for reste in "${cles_retirees[@]}"; do installation+=("désinstallation : clé retirée $reste"); done
if [ -n "${VELMORA_WINDOWS_INSTALLATEUR:-}" ] && [ -f "${VELMORA_WINDOWS_INSTALLATEUR}" ]; then
  cd "$travail"
  propre="$travail/wine-installation"
  # No menu entries written into this machine's home by Wine.
  wine_propre() {
    WINEPREFIX="$propre" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" timeout 300 "$@"
  }
  cle() { wine_propre wine reg query "$1" > /dev/null 2>&1; }
  wine_propre wineboot -i > /dev/null 2>&1 || true
  cp "$VELMORA_WINDOWS_INSTALLATEUR" setup.exe
  wine_propre wine setup.exe /S > /dev/null 2>&1 || true
  wine_propre wineserver -w || true
  profil="$propre/drive_c/users/$(whoami)"
  installe="$profil/AppData/Local/Programs/Velmora"
  verifier "${installation[0]}" test -f "$installe/velmora.exe" -a -f "$installe/velmora-cli.exe"
  verifier "${installation[1]}" test -f "$profil/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
  # The installer's own step, run again: it succeeds. What it writes is seen only on Windows: Wine's
  # property store of a shortcut is a stub that keeps nothing.
  identite() {
    wine_propre wine 'C:\users\'"$(whoami)"'\AppData\Local\Programs\Velmora\velmora.exe' --raccourci \
      'C:\users\'"$(whoami)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Velmora.lnk' > /dev/null 2>&1
  }
  verifier "${installation[2]}" identite
  wine_propre wine "$installe/velmora-cli.exe" rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 \
    > installe.out 2> /dev/null || true
  "$racine/$linux" rechercher --site "$ordinaire" --commune 86194 --metier Développeur --rayon 20 > linux.out || true
  verifier "${installation[3]}" memes_octets linux.out installe.out
  # The README's scheduled task: its /TR value run as the scheduler runs it
  # (cmd /c and that line), through a .bat so that its quotes stay as they are.
  documents="$profil/Documents"
  # Wine links Documents to the machine's home: a folder of the prefix's own, so that nothing is written there.
  [ -L "$documents" ] && rm "$documents"
  mkdir -p "$documents"
  cp "$travail/suivi windows é.velmora" "$documents/recherche.velmora"
  executions() { sqlite3 "$documents/recherche.velmora" 'SELECT count(*) FROM execution' 2> /dev/null; }
  avant="$(executions)"
  sed -n 's/^schtasks \/Create .* \/TR "\(.*\)"$/\1/p' "$racine/README.md" | sed 's/\\"/"/g' > tache.bat
  wine_propre wine cmd /c tache.bat > /dev/null 2>&1 || true
  tache_faite() { [ -s tache.bat ] && [ -f "$documents/nouvelles.txt" ] && [ "$(executions)" -gt "$avant" ]; }
  verifier "${installation[4]}" tache_faite
  verifier "${installation[5]}" cle 'HKCU\Software\Classes\.velmora'
  association() { wine_propre wine reg query 'HKCU\Software\Classes\Velmora.Suivi\shell\open\command' 2> /dev/null | grep -q 'velmora.exe" "%1"'; }
  verifier "${installation[6]}" association
  # The suivi opened as Explorer opens it: the association's command, "%1" the file, in a window named
  # after it (Wine's own "start" reads no per-user association, which Windows merges).
  ouverture="$(wine_propre wine reg query 'HKCU\Software\Classes\Velmora.Suivi\shell\open\command' /ve 2> /dev/null |
    sed -n 's/.*REG_SZ *//p' | tr -d '\r' | sed 's/%1/%USERPROFILE%\\Documents\\recherche.velmora/')"
  printf 'start "" %s\r\n' "$ouverture" > ouvrir.bat
  # The programs run so far had no display: a Wine session they started draws no window, so a new one starts under Xvfb.
  wine_propre wineserver -k 2> /dev/null || true
  WINEPREFIX="$propre" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" xvfb-run -a bash -c '
    openbox > /dev/null 2>&1 &
    wine cmd /c ouvrir.bat > /dev/null 2>&1 &  # under timeout, what "start" started died with it
    for _ in $(seq 90); do xdotool search --name "recherche.velmora" > fenetre.txt 2> /dev/null && break; sleep 1; done
    wineserver -k 2> /dev/null || true' || true
  verifier "${installation[7]}" test -s fenetre.txt
  desinstallation='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
  verifier "${installation[8]}" cle "$desinstallation"
  # The watch started at log-on, as "Veille…" registers it: the uninstaller takes it away too.
  run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
  wine_propre wine reg add "$run" /v Velmora /d '"C:\velmora.exe" --veille "C:\recherche.velmora"' /f > /dev/null 2>&1 || true
  valeur_run() { wine_propre wine reg query "$run" /v Velmora > /dev/null 2>&1; }
  verifier "${installation[9]}" valeur_run
  wine_propre wine reg add 'HKCU\Software\Velmora\reprise' /v suivi /d 'C:\recherche.velmora' /f > /dev/null 2>&1 || true  # as the window writes it
  # The uninstaller by its registered command, through a .bat so that its quotes stay.
  wine_propre wine reg query "$desinstallation" /v QuietUninstallString 2> /dev/null | sed -n 's/.*REG_SZ *//p' | tr -d '\r' > desinstaller.bat
  wine_propre wine cmd /c desinstaller.bat > /dev/null 2>&1 || true
  wine_propre wineserver -w || true
  verifier "${installation[10]}" test ! -e "$installe"
  verifier "${installation[11]}" test ! -e "$profil/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
  verifier "${installation[12]}" bash -c "! WINEPREFIX='$propre' WINEDEBUG=-all timeout 120 wine reg query '$run' /v Velmora > /dev/null 2>&1"
  for reste in "${cles_retirees[@]}"; do
    verifier "désinstallation : clé retirée $reste" bash -c "! WINEPREFIX='$propre' WINEDEBUG=-all timeout 120 wine reg query '$reste' > /dev/null 2>&1"
  done
  cd "$racine"
else
  sauter "pas d'installateur : VELMORA_WINDOWS_INSTALLATEUR, que tools/build-windows.sh donne" "${installation[@]}"
fi

# --- The window, from the unpacked zip -------------------------------------------
fenetre=("velmora.exe ouvre sa fenêtre (capture : dist/velmora-wine.png)"
         "velmora.exe : une recherche au clavier, enregistrée dans le suivi"
         "velmora.exe du zip : ses réglages dans son dossier parametres, rien dans le registre"
         "le zip porte le guide en français que F1 ouvre"
         "velmora-cli.exe journal --format pdf (le Qt du zip)"
         "velmora-cli.exe dossier (le qpdf du zip) : l'annexe PDF placée"
         "velmora-cli.exe dossier : la photo JPEG et l'image PNG dessinées (les modules d'images du zip)"
         "velmora-cli.exe dossier : la police des documents du zip (DejaVu Sans)"
         "velmora-cli.exe dossier : aucun dossier de travail laissé dans %TEMP%")
if [ -n "${VELMORA_WINDOWS_ZIP:-}" ] && [ -d "${VELMORA_WINDOWS_ZIP}" ]; then
  capture="$racine/dist/velmora-wine.png"
  rm -f "$capture"
  # A Wine prefix without the build's paths: only what the zip holds. A
  # window manager, as Windows always has one (without it Wine leaves a
  # maximised window at its first size); a screen tall enough for the design
  # size, 1047 pixels wide, which is what the capture shows. The window opens
  # a suivi and searches the local site as a person would: the keyword
  # typed, Alt+C, the commune typed, Entrée.
  executions() { sqlite3 "$travail/suivi windows é.velmora" 'SELECT count(*) FROM execution' 2> /dev/null; }
  avant="$(executions)"
  WINEPREFIX="$travail/wine-propre" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 1366x1024x24" bash -c '
      wineboot -i > /dev/null 2>&1
      openbox > /dev/null 2>&1 &
      cd "'"$VELMORA_WINDOWS_ZIP"'" && timeout 120 wine velmora.exe --site "'"$ordinaire"'" "'"$travail/suivi windows é.velmora"'" > /dev/null 2>&1 & pid=$!
      sleep 25
      xdotool type --delay 40 "Développeur"; xdotool key alt+c; xdotool type --delay 40 86194; sleep 1; xdotool key Return
      sleep 15
      import -window root "'"$capture"'"
      kill $pid 2>/dev/null; wineserver -k 2>/dev/null || true' || true
  verifier "${fenetre[0]}" test -s "$capture"
  recherche_faite() { [ "$(executions)" -gt "$avant" ]; }
  verifier "${fenetre[1]}" recherche_faite
  portable() {
    [ -f "$VELMORA_WINDOWS_ZIP/parametres/Velmora/Velmora.ini" ] &&
      ! WINEPREFIX="$travail/wine-propre" WINEDEBUG=-all timeout 120 wine reg query 'HKCU\Software\Velmora' > /dev/null 2>&1
  }
  verifier "${fenetre[2]}" portable
  rm -rf "$VELMORA_WINDOWS_ZIP/parametres/Velmora"  # the zip's folder as it was made
  verifier "${fenetre[3]}" grep -q "Une première recherche" "$VELMORA_WINDOWS_ZIP/guide/guide.html"

  # The journal's PDF from the zip's velmora-cli.exe: drawn by the zip's Qt, no window shown.
  offre="$(sed -n 2p "$travail/suivi-windows.csv" | cut -d';' -f1)"
  "$racine/$linux" marquer "$travail/suivi windows é.velmora" "$offre" candidature --date 02/12/2026 --canal courriel > /dev/null || true
  rm -f "$travail/journal.pdf"
  WINEPREFIX="$travail/wine-propre" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a bash -c 'cd "'"$VELMORA_WINDOWS_ZIP"'" && timeout 120 wine velmora-cli.exe journal "'"$travail"'/suivi windows é.velmora" \
      --du 01/12/2026 --au 31/12/2026 --format pdf --nom "Camille Martin" --sortie "'"$travail"'/journal.pdf" > /dev/null 2>&1;
      wineserver -k 2>/dev/null || true' || true
  verifier "${fenetre[4]}" test "$(head -c 4 "$travail/journal.pdf" 2>/dev/null)" = "%PDF"

  # The control's dossier from the zip: that journal joined to the application, placed as an annex by the zip's qpdf.
  convert -size 400x300 xc:steelblue "$travail/photo.jpg"  # a phone's photo, read through the zip's JPEG plugin
  convert -size 300x400 xc:orange "$travail/scan.png"
  "$racine/$linux" joindre "$travail/suivi windows é.velmora" "$offre" "$travail/journal.pdf" "$travail/photo.jpg" "$travail/scan.png" > /dev/null || true
  rm -f "$travail/dossier.pdf"
  WINEPREFIX="$travail/wine-propre" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a bash -c 'cd "'"$VELMORA_WINDOWS_ZIP"'" && timeout 120 wine velmora-cli.exe dossier "'"$travail"'/suivi windows é.velmora" \
      --du 01/12/2026 --au 31/12/2026 --sortie "'"$travail"'/dossier.pdf" > /dev/null 2>&1;
      wineserver -k 2>/dev/null || true' || true
  verifier "${fenetre[5]}" bash -c 'pdftotext "$1" - 2>/dev/null | grep -q "Annexe 1 — journal.pdf"' _ "$travail/dossier.pdf"
  verifier "${fenetre[6]}" \
    bash -c '! pdftotext "$1" - 2>/dev/null | grep -q "Cette image n.a pas pu être lue" && [ "$(pdfimages -list "$1" 2>/dev/null | grep -c " image ")" -ge 2 ]' _ "$travail/dossier.pdf"
  verifier "${fenetre[7]}" bash -c 'pdffonts "$1" 2>/dev/null | grep -q DejaVuSans' _ "$travail/dossier.pdf"
  restes() { ! ls -d "$travail"/wine-propre/drive_c/users/*/AppData/Local/Temp/velmora-* > /dev/null 2>&1 && ! ls -d "$travail"/wine-propre/drive_c/users/*/Temp/velmora-* > /dev/null 2>&1; }
  verifier "${fenetre[8]}" restes
else
  sauter "pas de zip avec la fenêtre : VELMORA_WINDOWS_ZIP, que tools/build-windows.sh donne" "${fenetre[@]}"
fi

echo "$reussites passed, $echecs failed, ${#sautes[@]} skipped"
for saute in "${sautes[@]}"; do echo "  sauté : $saute"; done
[ "$echecs" -eq 0 ]
