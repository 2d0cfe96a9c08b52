#!/usr/bin/env python3
"""The guide F1 opens: the README's part between <!-- guide --> and
<!-- /guide --> as one HTML page, in French, with its image beside it.

  guide.py README.md SORTIE.html

Only what the README uses is read: titles, paragraphs, lists, code blocks,
tables, bold, italics, code, links and images."""
import html
import os
import re
import shutil
import sys

STYLE = """body { font-family: "Segoe UI", "DejaVu Sans", sans-serif; max-width: 52em; margin: 2em auto; padding: 0 1em;
       line-height: 1.5; color: #1a1a1a; }
h1, h2 { color: #1f5fbf; } h2 { border-bottom: 1px solid #ccd; padding-bottom: .2em; margin-top: 1.6em; }
pre { background: #f4f5f7; padding: .8em; overflow-x: auto; font-size: .9em; }
code { font-family: Consolas, "DejaVu Sans Mono", monospace; } img { max-width: 100%; border: 1px solid #ccd; }
table { border-collapse: collapse; } td, th { border: 1px solid #bbc; padding: .3em .6em; vertical-align: top; }"""


def en_ligne(texte):
    """Bold, italics, code, links and images within a line, the rest escaped."""
    morceaux = re.split(r"(`[^`]+`)", texte)
    sortie = []
    for m in morceaux:
        if m.startswith("`") and m.endswith("`") and len(m) > 1:
            sortie.append("<code>%s</code>" % html.escape(m[1:-1]))
            continue
        m = html.escape(m, quote=False)
        m = re.sub(r"!\[([^\]]*)\]\(([^)]+)\)", lambda g: '<img alt="%s" src="%s">' % (g[1], os.path.basename(g[2])), m)
        m = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", lambda g: '<a href="%s">%s</a>' % (g[2], g[1]), m)
        m = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", m)
        m = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", m)
        sortie.append(m)
    return "".join(sortie)


def convertir(lignes):
    sortie, paragraphe, liste, i = [], [], None, 0

    def finir():
        nonlocal liste
        if paragraphe:
            sortie.append("<p>%s</p>" % en_ligne(" ".join(paragraphe)))
            paragraphe.clear()
        if liste:
            sortie.append("</%s>" % liste)
            liste = None

    while i < len(lignes):
        ligne = lignes[i].rstrip("\n")
        if ligne.startswith("```"):
            finir()
            code = []
            i += 1
            while i < len(lignes) and not lignes[i].startswith("```"):
                code.append(lignes[i].rstrip("\n"))
                i += 1
            sortie.append("<pre><code>%s</code></pre>" % html.escape("\n".join(code)))
        elif ligne.startswith("|"):
            finir()
            rangees = []
            while i < len(lignes) and lignes[i].startswith("|"):
                cellules = [c.strip() for c in lignes[i].strip().strip("|").split("|")]
                if not all(re.fullmatch(r":?-+:?", c) for c in cellules):
                    rangees.append(cellules)
                i += 1
            i -= 1
            tete, corps = rangees[0], rangees[1:]
            sortie.append("<table><tr>%s</tr>" % "".join("<th>%s</th>" % en_ligne(c) for c in tete))
            sortie.extend("<tr>%s</tr>" % "".join("<td>%s</td>" % en_ligne(c) for c in r) for r in corps)
            sortie.append("</table>")
        elif re.match(r"#{1,3} ", ligne):
            finir()
            niveau = len(ligne) - len(ligne.lstrip("#"))
            sortie.append("<h%d>%s</h%d>" % (niveau, en_ligne(ligne[niveau + 1:]), niveau))
        elif re.match(r"(- |\d+\. )", ligne):
            if paragraphe:
                sortie.append("<p>%s</p>" % en_ligne(" ".join(paragraphe)))
                paragraphe.clear()
            genre = "ul" if ligne.startswith("- ") else "ol"
            if liste != genre:
                if liste:
                    sortie.append("</%s>" % liste)
                sortie.append("<%s>" % genre)
                liste = genre
            element = [re.sub(r"^(- |\d+\. )", "", ligne)]
            while i + 1 < len(lignes) and lignes[i + 1].startswith("   ") and lignes[i + 1].strip():
                i += 1
                element.append(lignes[i].strip())
            sortie.append("<li>%s</li>" % en_ligne(" ".join(element)))
        elif not ligne.strip():
            finir()
        else:
            if liste:
                finir()
            paragraphe.append(ligne.strip())
        i += 1
    finir()
    return "\n".join(sortie)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, cible = sys.argv[1], sys.argv[2]
    texte = open(source, encoding="utf-8").read()
    debut, fin = texte.index("<!-- guide -->"), texte.index("<!-- /guide -->")
    lignes = texte[debut + len("<!-- guide -->"):fin].splitlines(keepends=True)
    page = ('<!DOCTYPE html>\n<html lang="fr">\n<head>\n<meta charset="utf-8">\n<title>Velmora : guide</title>\n'
            '<style>\n%s\n</style>\n</head>\n<body>\n<h1>Velmora : guide</h1>\n%s\n</body>\n</html>\n') % (STYLE, convertir(lignes))
    os.makedirs(os.path.dirname(os.path.abspath(cible)), exist_ok=True)
    open(cible, "w", encoding="utf-8").write(page)
    for image in re.findall(r'<img alt="[^"]*" src="([^"]+)">', page):  # beside the page, as its links say
        trouvee = os.path.join(os.path.dirname(os.path.abspath(source)), "docs", image)
        if os.path.exists(trouvee):
            shutil.copyfile(trouvee, os.path.join(os.path.dirname(os.path.abspath(cible)), image))


if __name__ == "__main__":
    main()
