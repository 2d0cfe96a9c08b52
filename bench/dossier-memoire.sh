#!/usr/bin/env bash
# The control's dossier with the pieces people really attach, its peak memory
# and its time measured as the system sees them (GNU time: the largest
# resident size of velmora-cli and of the velmora-pdf it starts), beside qpdf
# concatenating the same PDFs in the same run:
#   bench/dossier-memoire.sh [BUILD] [SCANS]
# BUILD is the release tree (build by default), SCANS the number of 15 MB
# scanned PDFs (50). Prints a table and whether each target holds:
#   scans: peak under the largest piece plus 150 MB (the PDF and the ZIP),
#   time within 1.5x qpdf's;
#   60 mixed pieces (PDF letters, 12 MP phone photos, e-mails): under 200 MB;
#   a 16 MB deflate bomb: a dossier in under a minute and under 500 MB.
# Exits 1 when a target is missed. Needs python3, ImageMagick's convert, qpdf.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
scans="${2:-50}"
cli="$build/cli/velmora-cli"
faire_suivi="$build/bench/velmora_faire_suivi"
pieces="$racine/bench/pieces-lourdes.py"
travail="$(mktemp -d)"
trap 'rm -rf "$travail"' EXIT
cd "$travail"

manque=0
mesurer() {  # NAME COMMAND...: "seconds peak_kB" of the command, in mesure
  sync  # what was written before (the suivi, the pieces) is not flushed during the measure
  /usr/bin/time -f '%e %M' -o mesure "${@:2}" > /dev/null 2> erreurs || { cat erreurs >&2; echo "$1 : échec" >&2; exit 1; }
  read -r secondes pic < mesure
  printf '%-44s %8.2f s %8d Mo\n' "$1" "$secondes" $((pic / 1024))
}
tenu() {  # TEXT CONDITION (awk)
  if awk "BEGIN { exit !($2) }"; then echo "  tenu : $1"; else echo "  MANQUÉ : $1"; manque=1; fi
}

# A suivi of one offer and as many free applications as needed, dated in December.
suivi() {  # FILE APPLICATIONS
  "$faire_suivi" "$1" 1 > /dev/null
  for i in $(seq 1 "$2"); do
    "$cli" candidature "$1" --employeur "Employeur $i" --intitule Vendeur --date "$(printf '%02d' $(((i - 1) % 28 + 1)))/12/2026" > /dev/null
  done
}
joindre() {  # FILE NUMBER PIECES...
  "$cli" joindre "$@" > /dev/null
}
periode=(--du 01/12/2026 --au 31/12/2026)

echo "== ${scans} PDF scannés de 15 Mo"
convert -size 3508x4960 xc:gray +noise Random -quality 97 scan.jpg
mkdir scans
for i in $(seq 1 "$scans"); do python3 "$pieces" scan scan.jpg 3508 4960 "scans/scan$i.pdf" "$i"; done
plus_grosse=$(($(stat -c %s scans/scan1.pdf) / 1048576))
suivi scans.velmora $(((scans + 1) / 2))
for i in $(seq 1 "$scans"); do joindre scans.velmora "$(printf 'C%04d' $(((i + 1) / 2)))" "scans/scan$i.pdf"; done
mesurer "qpdf --empty --pages … --" qpdf --empty --pages scans/*.pdf -- qpdf.pdf
read -r qpdf_s _ < mesure
mesurer "velmora-cli dossier" "$cli" dossier scans.velmora "${periode[@]}" --sortie scans.pdf
read -r dossier_s dossier_pic < mesure
tenu "pic sous la plus grosse pièce (${plus_grosse} Mo) + 150 Mo" "$dossier_pic / 1024 < $plus_grosse + 150"
tenu "temps au plus 1,5 × celui de qpdf" "$dossier_s <= 1.5 * $qpdf_s + 0.2"
mesurer "velmora-cli dossier --zip" "$cli" dossier scans.velmora "${periode[@]}" --zip --sortie scans.zip
read -r _ zip_pic < mesure
tenu "l'archive aussi sous la plus grosse pièce + 150 Mo" "$zip_pic / 1024 < $plus_grosse + 150"

echo "== 60 pièces mêlées : 20 lettres PDF, 20 photos de 12 Mpx, 20 courriels"
suivi meles.velmora 30
"$cli" journal meles.velmora --du 01/12/2026 --au 31/12/2026 --format pdf --sortie lettre.pdf > /dev/null
convert -size 4000x3000 plasma:fractal -quality 90 photo.jpg
for i in $(seq 1 20); do
  n=$(printf 'C%04d' "$i")
  cp lettre.pdf "lettre$i.pdf" && cp photo.jpg "photo$i.jpg" && printf '%s' "$i" >> "photo$i.jpg"
  printf 'From: camille@exemple.fr\r\nTo: rh@exemple.fr\r\nDate: Wed, 16 Dec 2026 09:14:00 +0100\r\nSubject: Candidature %s\r\n\r\nBonjour,\r\nci-joint mon CV.\r\n' "$i" > "envoi$i.eml"
  joindre meles.velmora "$n" "lettre$i.pdf" "photo$i.jpg" "envoi$i.eml"
done
mesurer "velmora-cli dossier" "$cli" dossier meles.velmora "${periode[@]}" --sortie meles.pdf
read -r _ meles_pic < mesure
tenu "pic sous 200 Mo" "$meles_pic / 1024 < 200"

echo "== Une bombe de 16 Mo (16 Go de zéros une fois décompressée)"
python3 "$pieces" bombe 16 bombe.pdf
suivi bombe.velmora 1
joindre bombe.velmora C0001 bombe.pdf
mesurer "velmora-cli dossier" "$cli" dossier bombe.velmora "${periode[@]}" --sortie bombe-dossier.pdf
read -r bombe_s bombe_pic < mesure
tenu "moins d'une minute et de 500 Mo" "$bombe_s < 60 && $bombe_pic / 1024 < 500"
tenu "sa page placée (le dossier a deux pages de plus que sans elle)" "$(pdfinfo bombe-dossier.pdf | awk '/^Pages:/ { print $2 }') >= 4"
exit "$manque"
