#!/usr/bin/env python3
"""Pieces people really attach, to measure the control's dossier with:
  pieces-lourdes.py scan IMAGE.jpg LARGEUR HAUTEUR SORTIE.pdf [NUMERO]
      a scanned page: the JPEG as it is, on an A4 page (NUMERO in its
      Info dictionary, so that each copy has its own fingerprint);
  pieces-lourdes.py bombe MO SORTIE.pdf [FLUX]
      a one-page PDF of about MO megabytes whose content inflates to
      about a thousand times that (zeros), in FLUX content streams (1)."""
import sys
import zlib


def pdf(objets):
    f = bytearray(b"%PDF-1.4\n")
    positions = []
    for i, o in enumerate(objets):
        positions.append(len(f))
        f += b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n"
    xref = len(f)
    f += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objets) + 1)
    f += b"".join(b"%010d 00000 n \n" % p for p in positions)
    f += b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objets) + 1, len(objets), xref)
    return bytes(f)


def scan(image, largeur, hauteur, numero):
    jpeg = open(image, "rb").read()
    contenu = b"q 595 0 0 842 0 0 cm /Im0 Do Q"
    return pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
        b"<< /Length %d >>\nstream\n" % len(contenu) + contenu + b"\nendstream",
        b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        b"/Filter /DCTDecode /Length %d >>\nstream\n" % (largeur, hauteur, len(jpeg)) + jpeg + b"\nendstream",
        b"<< /Title (Attestation %s) >>" % numero.encode(),
    ])


def bombe(mo, flux=1):
    # One megabyte of zeros deflated, ended by a full flush so that every copy
    # of it is the same bytes: repeated rather than compressed again, which
    # would take minutes for gigabytes. The checksum is that of the zeros.
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    morceau = c.compress(bytes(1 << 20)) + c.flush(zlib.Z_FULL_FLUSH)
    copies = max(1, mo * (1 << 20) // len(morceau))
    fin = c.flush()
    adler = ((copies * (1 << 20)) % 65521) << 16 | 1
    corps = b"\x78\xda" + morceau * copies + fin + adler.to_bytes(4, "big")
    contenus = b" ".join(b"%d 0 R" % (4 + i) for i in range(flux))
    return pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [%s] >>" % contenus,
    ] + [b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(corps) + corps + b"\nendstream"] * flux + [
        b"<< /Title (Bombe) >>",
    ])


if __name__ == "__main__":
    a = sys.argv[1:]
    if a[:1] == ["scan"] and len(a) in (5, 6):
        donnees = scan(a[1], int(a[2]), int(a[3]), a[5] if len(a) == 6 else "1")
        sortie = a[4]
    elif a[:1] == ["bombe"] and len(a) in (3, 4):
        donnees, sortie = bombe(int(a[1]), int(a[3]) if len(a) == 4 else 1), a[2]
    else:
        sys.exit(__doc__)
    open(sortie, "wb").write(donnees)
